# The desktop game as it installs: the binary, a desktop entry, an icon, a manual page and the
# package's documents; `cpack -G DEB` in a build folder makes the .deb of it.
#   cmake --preset game && cmake --build --preset game && cmake --install build/game --prefix /usr
include(GNUInstallDirs)
# Debian keeps games in games/ (/usr/games and /usr/local/games are on its users' PATH), and the
# documents under the package's own name.
set(HEIST_GAMESDIR games CACHE STRING "Where the game's binary installs, under the prefix")
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pocket-heist)

set(HEIST_VERSION 1.0.0)
set(HEIST_MAINTAINER "Pocket Heist maintainers <maintainers@users.noreply.c-seed-9f50ca23.example>")
set(PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS pocket-heist RUNTIME DESTINATION ${HEIST_GAMESDIR})
install(FILES ${PACKAGING}/pocket-heist.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is the page's, drawn at build time (the standard library's python3 only).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(ICONS ${CMAKE_BINARY_DIR}/icons)
  add_custom_command(OUTPUT ${ICONS}/icon-512.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICONS}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/make_icon.py ${ICONS}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/make_icon.py)
  add_custom_target(heist_icon ALL DEPENDS ${ICONS}/icon-512.png)
  install(FILES ${ICONS}/icon-512.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps
          RENAME pocket-heist.png)
else()
  message(STATUS "no python3: the installed game has no icon")
endif()

# Debian wants its documents compressed, reproducibly (no name or time in the gzip header).
find_program(GZIP gzip REQUIRED)
set(DOCS ${CMAKE_BINARY_DIR}/package-docs)
add_custom_command(OUTPUT ${DOCS}/pocket-heist.6.gz ${DOCS}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DOCS}
  COMMAND ${GZIP} -9n -c ${PACKAGING}/pocket-heist.6 > ${DOCS}/pocket-heist.6.gz
  COMMAND ${GZIP} -9n -c ${PACKAGING}/changelog > ${DOCS}/changelog.gz
  DEPENDS ${PACKAGING}/pocket-heist.6 ${PACKAGING}/changelog)
add_custom_target(heist_package_docs ALL DEPENDS ${DOCS}/pocket-heist.6.gz ${DOCS}/changelog.gz)
install(FILES ${DOCS}/pocket-heist.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGING}/copyright ${DOCS}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(HEIST_BUILD_TESTS)
  add_test(NAME Install.IntoDestdir
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/install_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_BINARY_DIR}/install-test)
  set_tests_properties(Install.IntoDestdir PROPERTIES TIMEOUT 120)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pocket-heist)
set(CPACK_PACKAGE_VERSION ${HEIST_VERSION})
set(CPACK_PACKAGE_CONTACT ${HEIST_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade party game of short timed heists")
set(CPACK_PACKAGE_DESCRIPTION "You and up to five bots run through a hub of shop rooms, grab items
and rob one another on collision: whoever carries less is stunned and drops
part of the load. Coins, a rank and the level carry over between rounds.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps; the font is opened by path, so it is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# A window needs a GL driver; a headless run does not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
