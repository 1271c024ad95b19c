# Install rules and the Debian package. Included by the top-level CMakeLists.txt after the
# quintavo target; QUINTAVO_APP_ID and QUINTAVO_INSTALL_DATA_DIR are set there.
#
#   cmake --install build --prefix /some/where   # bin/, share/quintavo, share/applications, ...
#   (cd build && cpack -G DEB)                   # quintavo_<version>_<arch>.deb

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(QUINTAVO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QUINTAVO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quintavo)

install(TARGETS quintavo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The score server beside the game it verifies with, and its systemd unit (a user of its own).
install(TARGETS quintavo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUINTAVO_PACKAGING_DIR}/linux/quintavo-server.service DESTINATION /lib/systemd/system)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/server/README.server DESTINATION ${QUINTAVO_DOC_DIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Resources/ DESTINATION ${QUINTAVO_INSTALL_DATA_DIR})
install(FILES ${QUINTAVO_PACKAGING_DIR}/linux/${QUINTAVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUINTAVO_PACKAGING_DIR}/linux/${QUINTAVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon at each hicolor size, made by tools/assets/icons.py: icons/<N>x<N>/apps/<id>.png.
install(DIRECTORY ${QUINTAVO_PACKAGING_DIR}/linux/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# Debian wants the copyright file and a compressed changelog (without a time stamp, so the
# package's bytes do not depend on when it was built) in /usr/share/doc/<package>.
find_program(QUINTAVO_GZIP gzip)
if(QUINTAVO_GZIP)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${QUINTAVO_GZIP} -9 -n -c ${QUINTAVO_PACKAGING_DIR}/debian/changelog
            > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DEPENDS ${QUINTAVO_PACKAGING_DIR}/debian/changelog)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/quintavo.6.gz
    COMMAND ${QUINTAVO_GZIP} -9 -n -c ${QUINTAVO_PACKAGING_DIR}/debian/quintavo.6
            > ${CMAKE_CURRENT_BINARY_DIR}/quintavo.6.gz
    DEPENDS ${QUINTAVO_PACKAGING_DIR}/debian/quintavo.6)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/quintavo-server.8.gz
    COMMAND ${QUINTAVO_GZIP} -9 -n -c ${QUINTAVO_PACKAGING_DIR}/debian/quintavo-server.8
            > ${CMAKE_CURRENT_BINARY_DIR}/quintavo-server.8.gz
    DEPENDS ${QUINTAVO_PACKAGING_DIR}/debian/quintavo-server.8)
  add_custom_target(quintavo_docs ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
                                              ${CMAKE_CURRENT_BINARY_DIR}/quintavo.6.gz
                                              ${CMAKE_CURRENT_BINARY_DIR}/quintavo-server.8.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${QUINTAVO_DOC_DIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quintavo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quintavo-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
endif()
install(FILES ${QUINTAVO_PACKAGING_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quintavo)
install(FILES ${QUINTAVO_PACKAGING_DIR}/debian/copyright DESTINATION ${QUINTAVO_DOC_DIR})

set(CPACK_PACKAGE_NAME quintavo)
set(CPACK_PACKAGE_VENDOR "The Quintavo developers")
set(CPACK_PACKAGE_CONTACT "The Quintavo developers <quintavo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual puzzle game of item chains")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quintavo is a portrait-format casual puzzle game. Drag through neighbouring\n"
    "items of one kind on a board of seven by seven and lift to eat a chain of\n"
    "three or more. Chains of four or more make super items with area effects,\n"
    "and a full mana gauge starts a fever that doubles the points. Levels gained\n"
    "through experience unlock the super items one kind at a time.\n"
    "The package also holds quintavo-server, the score server of the online\n"
    "boards, which verifies every score by replaying the game (a systemd unit).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (SDL2, GLES, libstdc++, ...) with the versions the build linked
# against, as dpkg-shlibdeps reads them from the executable; SDL2_image, SDL2_ttf and
# SDL2_mixer, opened when first used rather than linked, at least as new as the headers built
# against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-image-2.0-0 (>= ${SDL2_IMAGE_VERSION}), libsdl2-ttf-2.0-0 (>= ${SDL2_TTF_VERSION}), libsdl2-mixer-2.0-0 (>= ${SDL2_MIXER_VERSION})")
# Mesa's drivers: the GL libraries above only dispatch to a driver, and without one no
# window opens.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
