# Installs tarvika in the standard folders, and packs it as a Debian package (scripts/package).
include(GNUInstallDirs)

set(TARVIKA_SCREENSHOT_URL "https://tarvika.example/screenshot.png" CACHE STRING
  "Where software centres fetch the screenshot (docs/screenshot.png) from")
set(TARVIKA_MAINTAINER "tarvika developers <maintainers@tarvika.example>" CACHE STRING
  "The package's maintainer")

# Debian wants 0755 folders, whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(data ${CMAKE_SOURCE_DIR}/data)
set(generated ${CMAKE_BINARY_DIR}/data)
configure_file(${data}/tarvika.metainfo.xml.in ${generated}/${TARVIKA_APP_ID}.metainfo.xml @ONLY)
configure_file(${data}/tarvika.1.in ${generated}/tarvika.1.in @ONLY)
# The settings and the environment come from the table in the code, so the page cannot drift from it.
add_custom_command(OUTPUT ${generated}/tarvika.1
  COMMAND tarvika_settings_doc manual ${generated}/tarvika.1.in ${generated}/tarvika.1
  DEPENDS tarvika_settings_doc ${generated}/tarvika.1.in VERBATIM)

# Debian's changelog of a package built from the source tree: the version and the day it was packed
# (SOURCE_DATE_EPOCH, when set, fixes the day).
string(TIMESTAMP packed "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${generated}/changelog
  "tarvika (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Built from the tarvika source tree, version ${PROJECT_VERSION}.\n\n"
  " -- ${TARVIKA_MAINTAINER}  ${packed}\n")

# Manual pages and Debian changelogs are installed compressed, without a time stamp in the archive.
function(tarvika_gzip source output)
  add_custom_command(OUTPUT ${output} DEPENDS ${source}
    COMMAND gzip -9nc ${source} > ${output} VERBATIM)
endfunction()
tarvika_gzip(${generated}/tarvika.1 ${generated}/tarvika.1.gz)
tarvika_gzip(${generated}/changelog ${generated}/changelog.gz)
add_custom_target(tarvika_compressed_docs ALL DEPENDS ${generated}/tarvika.1.gz ${generated}/changelog.gz)

install(TARGETS tarvika RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${data}/tarvika.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  RENAME ${TARVIKA_APP_ID}.desktop)
install(FILES ${data}/tarvika.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${generated}/${TARVIKA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/tarvika.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${data}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tarvika)
set(CPACK_PACKAGE_VENDOR "tarvika developers")
set(CPACK_PACKAGE_CONTACT "${TARVIKA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "broadcast automation for radio stations")
# Lines of at most 80 characters, as Debian wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "An operator builds a playlist of media files and runs the broadcast from one"
  "window: start the list, stop, pause, skip, play a chosen row, or let the song"
  "on air finish and stop. tarvika plays through its embedded engine (libmpv) or"
  "drives a Music Player Daemon, locally or on the station's playout server.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tarvika)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the linker cannot see: Qt's display and SVG plugins (the window, its icon), and Arial's metrics.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mpd, pulseaudio")
include(CPack)
