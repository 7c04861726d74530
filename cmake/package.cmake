# The Debian package, made by CPack from the install rules:
#   cmake --workflow --preset package   ->   build/package/velbrisk_<version>_<arch>.deb
# The package preset puts the programs in /usr/games, as Debian does with
# games; the data stays in /usr/share/velbrisk, found from there the same way.
# Its dependencies are read from the programs' own libraries (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velbrisk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELBRISK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small real-time 3D driving game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Drive a car with a tyre model through a small town under a sky dome, watch\n"
    "it through nine camera modes, or leave the car and walk with mouse look.\n"
    "The town is made of DirectX .x meshes placed by two text map files, so a\n"
    "modder can build a city with any tool that writes .x and a text editor.\n"
    "velbrisk-tool replays recorded drives and checks and draws the map files.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELBRISK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libepoxy opens the GL library itself at run time, so dpkg-shlibdeps cannot
# see it; Mesa's drivers are what draws when there is no other. The HUD reads
# DejaVu Sans from its system path. stb_truetype is compiled in, so libstb
# brings no run-time dependency.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
