# What a desktop needs to list the calculator in its menu and a software centre needs to describe
# it. The Debian package that carries them with the program is built from debian/.
include(GNUInstallDirs)

# The home page, bug tracker and screenshots' address come from project.conf unless given with -D.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/project.conf)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/project.conf project_settings REGEX "^MOSUAN_[A-Z_]+=")
foreach(setting IN LISTS project_settings)
    string(REGEX MATCH "^([A-Z_]+)=(.*)$" _ "${setting}")
    if(NOT DEFINED ${CMAKE_MATCH_1})
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()
if(NOT MOSUAN_SCREENSHOTS_URL AND MOSUAN_HOMEPAGE)
    set(MOSUAN_SCREENSHOTS_URL ${MOSUAN_HOMEPAGE}/docs/screenshots)
endif()

function(xml_escape variable text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Only what is configured goes into the metainfo.
set(MOSUAN_METAINFO_LINKS "")
if(MOSUAN_HOMEPAGE)
    xml_escape(url "${MOSUAN_HOMEPAGE}")
    string(APPEND MOSUAN_METAINFO_LINKS "  <url type=\"homepage\">${url}</url>\n")
endif()
if(MOSUAN_BUG_TRACKER)
    xml_escape(url "${MOSUAN_BUG_TRACKER}")
    string(APPEND MOSUAN_METAINFO_LINKS "  <url type=\"bugtracker\">${url}</url>\n")
endif()
set(MOSUAN_METAINFO_SCREENSHOTS "")
if(MOSUAN_SCREENSHOTS_URL)
    xml_escape(SCREENSHOTS_URL "${MOSUAN_SCREENSHOTS_URL}")
    file(READ ${CMAKE_CURRENT_LIST_DIR}/screenshots.xml.in screenshots)
    string(CONFIGURE "${screenshots}" MOSUAN_METAINFO_SCREENSHOTS @ONLY)
endif()

set(MOSUAN_DESKTOP_FILE ${CMAKE_CURRENT_LIST_DIR}/${MOSUAN_APP_ID}.desktop)
set(MOSUAN_METAINFO_FILE ${PROJECT_BINARY_DIR}/packaging/${MOSUAN_APP_ID}.metainfo.xml)
# The release listed in the metainfo is always the project's version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/${MOSUAN_APP_ID}.metainfo.xml.in ${MOSUAN_METAINFO_FILE}
               @ONLY)

install(FILES ${MOSUAN_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MOSUAN_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon's sizes in the desktop's icon theme are listed once, beside the icons, for this install
# loop, the tests and the script that draws them.
set(MOSUAN_ICON_SIZES_FILE ${PROJECT_SOURCE_DIR}/window/resources/icons/theme-sizes.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MOSUAN_ICON_SIZES_FILE})
file(STRINGS ${MOSUAN_ICON_SIZES_FILE} MOSUAN_ICON_SIZES REGEX "^[0-9]+$")
if(NOT MOSUAN_ICON_SIZES)
    message(FATAL_ERROR "${MOSUAN_ICON_SIZES_FILE} lists no icon size")
endif()
foreach(size IN LISTS MOSUAN_ICON_SIZES)
    install(FILES ${PROJECT_SOURCE_DIR}/window/resources/icons/calculator-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${MOSUAN_APP_ID}.png)
endforeach()
