# Finds a program that some tests need. A machine without it still configures and builds: those
# tests are left out, and the configure step says which.
function(find_test_tool variable program tests)
    find_program(${variable} ${program})
    if(NOT ${variable})
        message(STATUS "${tests} skipped: ${program} not found")
    endif()
endfunction()
