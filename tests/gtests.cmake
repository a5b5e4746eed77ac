# Registers a GoogleTest program's cases with CTest. Natively each case is a test of its own,
# named PREFIX and the case. Cross-built, each process starts under Wine, which takes seconds, so
# there the program runs whole as the one test NAME, and its output names every case that failed.
function(mosuan_add_gtests target prefix name)
    if(MOSUAN_TESTS_UNDER_EMULATOR)
        add_test(NAME ${name} COMMAND ${target})
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 TEST_PREFIX "${prefix}")
    endif()
endfunction()
