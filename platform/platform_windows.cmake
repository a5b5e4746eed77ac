# What the component layer needs on Windows besides its _windows sources.
# A Windows machine has neither face nor Qt's translations: the faces the window draws with
# (tfont.cpp) and Qt's Chinese texts go into the executable (bundled_windows.cpp).
set(bundled_files
    fonts/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    fonts/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    fonts/wqy-microhei.ttc /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    translations/qtbase_zh_CN.qm /usr/share/qt6/translations/qtbase_zh_CN.qm)
set(resource_files "")
while(bundled_files)
    list(POP_FRONT bundled_files alias file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: run scripts/install-deps.sh")
    endif()
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
    list(APPEND resource_files ${file})
endwhile()
qt_add_resources(platform bundled PREFIX /bundled FILES ${resource_files}
                 OPTIONS --no-compress)
