# What a desktop needs to list the calculator in its menu and a software centre needs to describe
# it, and the Debian package (`cpack -G DEB` in the build tree) that carries them with the program.
include(GNUInstallDirs)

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
# Debian wants the licence of every package at this path.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(MOSUAN_PACKAGE_MAINTAINER "The Mosuan developers <mosuan@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosuan)
set(CPACK_PACKAGE_VENDOR "The Mosuan developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "banker digit calculator for three-digit lottery draws")
# Lines of the extended description, kept under 80 columns as Debian asks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "墨算金银胆 (Mosuan) takes the previous and the current draw of a lottery"
       "whose draw is three decimal digits and shows three predictions for the next"
       "draw: the gold banker digit, the silver banker digit and the two auxiliary"
       "digits beside the gold one. Its window is in Chinese."
       "The numbers are a pastime, not a promise.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MOSUAN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from the binary; the font is loaded at run time, so nothing would find it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wqy-microhei)
include(CPack)
