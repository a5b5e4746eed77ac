# What the component layer needs on Windows besides its _windows sources.
# A Windows machine has neither face nor Qt's translations: the faces the window draws with
# (tfont.cpp, bundled_windows.cpp) go into the window's executable, Qt's Chinese texts
# (qt_translations_windows.cpp) into both executables.
function(bundle target name)
    set(resource_files "")
    set(bundled_files ${ARGN})
    while(bundled_files)
        list(POP_FRONT bundled_files alias file)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "${file} is missing: run scripts/install-deps.sh")
        endif()
        set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
                                    QT_RESOURCE_ALIAS ${alias})
        list(APPEND resource_files ${file})
    endwhile()
    qt_add_resources(${target} ${name} PREFIX /bundled FILES ${resource_files}
                     OPTIONS --no-compress)
endfunction()
bundle(platform bundled_fonts
       fonts/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
       fonts/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
       fonts/wqy-microhei.ttc /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
bundle(platform_core bundled_translations
       translations/qtbase_zh_CN.qm /usr/share/qt6/translations/qtbase_zh_CN.qm)
