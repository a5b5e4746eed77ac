# What a Windows executable carries besides its code: the version resource Explorer shows, the
# manifest (Windows 10 and 11, per-monitor DPI awareness, UTF-8 as the process's code page, so
# that file names and arguments reach the program whole) and, for the window, its icon.
#
#   mosuan_windows_resources(TARGET DESCRIPTION text [ICON file.ico])
function(mosuan_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;ICON" "")
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    set(description "${arg_DESCRIPTION}")
    set(version4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    string(REPLACE "." "," version_commas "${version4}")
    file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright" LIMIT_COUNT 1)
    string(APPEND copyright ", MIT License")
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/app.manifest.in ${manifest} @ONLY)
    set(icon_line "")
    if(arg_ICON)
        # The name Windows' shell and Qt's Windows plug-in look the program's icon up by.
        set(icon_line "MAINICON ICON \"${arg_ICON}\"")
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/app.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${manifest} ${arg_ICON})
endfunction()
