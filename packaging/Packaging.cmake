# Installing Vantrel II as a desktop program, and its Debian package (CPack).
include(GNUInstallDirs)

# Placeholder until the project has a public home; the metainfo's screenshot lives under it.
set(VANTREL_HOMEPAGE "https://vantrel.example.org" CACHE STRING "The project's home page")
set(VANTREL_RELEASE_DATE 2026-12-15)  # of the release in project(VERSION)

# gsc goes beside vantrel2 in bin/: INDI's CCD simulator runs it from its PATH.
install(TARGETS vantrel2 vantrel_gsc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
configure_file(${PACKAGING_DIR}/vantrel2.1.in ${CMAKE_BINARY_DIR}/packaging/vantrel2.1 @ONLY)
configure_file(${PACKAGING_DIR}/com.corvane.vantrel2.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/com.corvane.vantrel2.metainfo.xml @ONLY)
install(FILES ${PACKAGING_DIR}/vantrel2.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/com.corvane.vantrel2.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Man pages are installed compressed.
file(ARCHIVE_CREATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/vantrel2.1.gz PATHS ${CMAKE_BINARY_DIR}/packaging/vantrel2.1
     FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9 MTIME 0)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vantrel2.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PACKAGING_DIR}/icons/vantrel2.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${PACKAGING_DIR}/icons/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "*.png")
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The Debian package, by scripts/package. Installing (and so cpack) builds only
# what is installed, not the tests and benchmarks too.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel2)
set(CPACK_PACKAGE_VENDOR Corvane)
set(CPACK_PACKAGE_CONTACT "Corvane <vantrel@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build a telescope pointing model unattended")
set(CPACK_PACKAGE_DESCRIPTION
    "For every position of a point list Vantrel II checks the horizon limits, slews the mount, waits
for mount and dome to settle, takes an exposure, plate-solves it with astrometry.net and adds the
point to the mount's pointing model. It runs on a built-in simulated observatory or drives real
devices through an INDI server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTREL_HOMEPAGE})
# Depends: from the libraries the programs load.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "astrometry.net, astrometry-data-tycho2-10-19")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "indi-bin, astrometry-data-tycho2-08")
include(CPack)
