# The Windows packages (zip and installer) made from this build tree, checked under Wine in a
# private prefix. Included from the Windows test tree; needs the link maps the executables' links
# write beside them (-Wl,-Map=<exe>.map) and MOSUAN_WINDOWS_PREFIX, the Qt they were built with.
add_test(NAME windows.packages
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/packages_test.py
            $<TARGET_FILE_DIR:mosuan>/.. ${MOSUAN_WINDOWS_PREFIX} ${PROJECT_SOURCE_DIR}
            $<TARGET_FILE:dialog_driver>)
set_tests_properties(windows.packages PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
