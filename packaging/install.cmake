# What `cmake --install` puts where, and the Debian package CPack makes of it.
include(GNUInstallDirs)

set(APP_ID cn.baichuan.shangtong)

install(TARGETS shangtong shangtong-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${APP_ID}.desktop packaging/${APP_ID}.pos.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(packaging/${APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/shangtong.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The help page is also built into the program (its help window reads it from there); the copy
# here is for the desktop's help browsers and for reading without the program.
install(FILES resources/html/help.htm DESTINATION ${CMAKE_INSTALL_DATADIR}/help/zh_CN/shangtong RENAME index.html)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shangtong)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "柏川商通")
set(CPACK_PACKAGE_CONTACT "柏川商通 <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "柏川商通 — books of a small trading business (purchasing, sales, stock, money)")
set(CPACK_PACKAGE_DESCRIPTION "Purchasing, sales, retail, warehouse stock with four costing methods, cash and bank,\n receivables and payables, reports, printing, user rights and backup, as a Chinese-language\n desktop program (Qt 6, SQLite), with its command-line program shangtong-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # shangtong_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# The libraries the programs link are found by dpkg-shlibdeps; Qt loads its SQLite driver, the
# platform plugins and the Chinese translations at run time, so those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
