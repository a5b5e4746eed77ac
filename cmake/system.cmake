# The one place of the build that asks which system it is for. What differs is set here, under
# names that say what it means; the rest of the build reads those and never asks itself.
#
# A source file made for one system ends in _linux or _windows, or in _posix where any Unix would
# share it; mosuan_system_sources() picks it by that name. platform/ is the only library with
# such files: everything above it is the same on every system.
#
#   MOSUAN_SYSTEM                 linux or windows
#   MOSUAN_SYSTEM_FAMILY          posix or windows
#   MOSUAN_QT_SYSTEM_COMPONENTS   Qt modules this system's build cannot do without
#   MOSUAN_QT_OPTIONAL_COMPONENTS Qt modules used where found
#   MOSUAN_TESTS_UNDER_EMULATOR   tests run under Wine, with the Linux build beside them
#   MOSUAN_FONTCONFIG_DESKTOPS    the machine's faces come from fontconfig, which a test can steer
#   MOSUAN_SYSTEM_TEST_FOLDERS    the test folders of this system only

if(WIN32)
    set(MOSUAN_SYSTEM windows)
    set(MOSUAN_SYSTEM_FAMILY windows)
    # The static Qt for Windows may go without Qt SVG (the charts are then PNG only).
    set(MOSUAN_QT_SYSTEM_COMPONENTS "")
    set(MOSUAN_QT_OPTIONAL_COMPONENTS Svg)
    set(MOSUAN_FONTCONFIG_DESKTOPS OFF)
    # The executables under Wine: the window on a virtual X display, the command beside the
    # Linux build's.
    set(MOSUAN_SYSTEM_TEST_FOLDERS tests/windows)
    # Debian's MinGW zlib comes as a DLL and as a static library: the static one is linked.
    set(ZLIB_USE_STATIC_LIBS ON)
else()
    set(MOSUAN_SYSTEM linux)
    set(MOSUAN_SYSTEM_FAMILY posix)
    set(MOSUAN_QT_SYSTEM_COMPONENTS Svg)
    set(MOSUAN_QT_OPTIONAL_COMPONENTS "")
    set(MOSUAN_FONTCONFIG_DESKTOPS ON)
    set(MOSUAN_SYSTEM_TEST_FOLDERS tests/e2e tests/install tests/accessibility tests/wayland)
endif()
if(CMAKE_CROSSCOMPILING AND WIN32)
    set(MOSUAN_TESTS_UNDER_EMULATOR ON)
else()
    set(MOSUAN_TESTS_UNDER_EMULATOR OFF)
endif()

# Adds to TARGET, for each NAME, NAME_<system>.cpp, or else NAME_<family>.cpp.
function(mosuan_system_sources target)
    foreach(name IN LISTS ARGN)
        set(chosen "")
        foreach(suffix IN ITEMS ${MOSUAN_SYSTEM} ${MOSUAN_SYSTEM_FAMILY})
            if(NOT chosen AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/${name}_${suffix}.cpp)
                set(chosen ${name}_${suffix}.cpp)
            endif()
        endforeach()
        if(NOT chosen)
            message(FATAL_ERROR "${name}: neither ${name}_${MOSUAN_SYSTEM}.cpp nor "
                                "${name}_${MOSUAN_SYSTEM_FAMILY}.cpp")
        endif()
        target_sources(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/${chosen})
    endforeach()
endfunction()

# What the system's shell shows of a program of ours: on Windows its version resource, manifest
# and (ICON) icon, and with WINDOW no console beside it; on Linux the desktop entry
# (packaging/packaging.cmake) does that, and nothing is added.
#
#   mosuan_program(TARGET DESCRIPTION text [ICON file.ico] [WINDOW])
function(mosuan_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOW" "DESCRIPTION;ICON" "")
    if(NOT WIN32)
        return()
    endif()
    if(arg_WINDOW)
        set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    if(arg_ICON)
        mosuan_windows_resources(${target} DESCRIPTION "${arg_DESCRIPTION}" ICON ${arg_ICON})
    else()
        mosuan_windows_resources(${target} DESCRIPTION "${arg_DESCRIPTION}")
    endif()
endfunction()

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows-resources.cmake)
    # Every executable one file that needs nothing but Windows' own libraries (Qt, libjpeg and
    # the C++ runtime linked in), with no link time stamp, so that the same sources give the
    # same bytes, and its link map beside it, which names every library linked.
    add_link_options(-static -Wl,--no-insert-timestamp
                     -Wl,-Map=$<TARGET_FILE:$<TARGET_PROPERTY:NAME>>.map $<$<CONFIG:Release>:-s>)
endif()

# GoogleTest for the unit tests: cross-built from Debian's source package for Windows, the
# machine's own elsewhere. Sets GTest_FOUND.
macro(mosuan_find_gtest)
    if(MOSUAN_TESTS_UNDER_EMULATOR)
        include(${PROJECT_SOURCE_DIR}/tests/windows/googletest.cmake)
    else()
        find_package(GTest)
    endif()
endmacro()

# Linux desktops: the desktop entry, metainfo and icons, once the programs are made. (The Windows
# packages are made by scripts/build-windows.sh from packaging/windows.)
macro(mosuan_desktop_packaging)
    if(NOT WIN32)
        include(${PROJECT_SOURCE_DIR}/packaging/packaging.cmake)
    endif()
endmacro()

# Once every target is made. On Windows Qt is static and links each executable with its default
# plug-ins only (the Windows platform): the offscreen platform, which the tests and the command's
# charts use, is asked for.
macro(mosuan_finish_system)
    if(WIN32)
        mosuan_import_offscreen_plugin(${PROJECT_SOURCE_DIR})
    endif()
endmacro()

function(mosuan_import_offscreen_plugin directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL EXECUTABLE)
            qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
        endif()
    endforeach()
    foreach(subdirectory IN LISTS subdirectories)
        mosuan_import_offscreen_plugin(${subdirectory})
    endforeach()
endfunction()
