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
install(FILES ${CMAKE_BINARY_DIR}/icons/scalable/shangtong.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/completion/shangtong-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages and the Debian changelog go in compressed as Debian wants them: gzip -9 without
# a name or time stamp inside, so the same sources give the same package.
set(GZIPPED)
foreach(pair "packaging/man/shangtong.1|man/shangtong.1.gz" "packaging/man/shangtong-cli.1|man/shangtong-cli.1.gz"
             "packaging/changelog.Debian|changelog.Debian.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${CMAKE_BINARY_DIR}/packaging/${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND GZIPPED ${CMAKE_BINARY_DIR}/packaging/${target})
endforeach()
add_custom_target(packaging-files ALL DEPENDS ${GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/man/shangtong.1.gz ${CMAKE_BINARY_DIR}/packaging/man/shangtong-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME shangtong)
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
# Debian's control file wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Purchasing, sales, retail, warehouse stock with four costing methods,\n cash and bank, receivables and payables, reports, printing, user rights\n and backup, as a Chinese-language desktop program (Qt 6, SQLite), with\n its command-line program shangtong-cli. Books can be shared by several\n workstations on a PostgreSQL server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # shangtong_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# The libraries the programs link are found by dpkg-shlibdeps; Qt loads its SQLite driver, the
# platform plugins and the Chinese translations at run time, so those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk")
# Shared books on a server need Qt's PostgreSQL driver and pg_dump/pg_restore; the program names
# the package when one is missing. Import from Access, SQL Server and other ODBC sources needs
# the ODBC driver manager and a driver for the source.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, postgresql-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-odbc, unixodbc, odbc-mdbtools, tdsodbc, libsqliteodbc")
# A Debian revision of its own: the package is made from the upstream release, and its
# changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
