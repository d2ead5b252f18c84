# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, and the Debian package made from it by CPack.
include(GNUInstallDirs)

# `installed-programs` builds just what is installed: packaging needs no tests or benchmarks.
add_custom_target(installed-programs)
foreach(program carrowen carrowen-tray)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_dependencies(installed-programs ${program})
  endif()
endforeach()

add_subdirectory(data)

# A Debian package of everything above. Its run-time dependencies are worked out by
# dpkg-shlibdeps from the libraries the programs link, so nothing of the build (compilers,
# -dev packages) is asked for.
set(CARROWEN_PACKAGE_MAINTAINER "Carrowen maintainers <maintainers@carrowen.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME carrowen)
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_CONTACT "${CARROWEN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hands the computer's Wi-Fi network to a travel router")
# One line each, as dpkg shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Carrowen hands the Wi-Fi network the computer is on (a hotel's, a campsite's,"
  "an office's) to a travel router, so that every device behind the router gets"
  "online through it. It speaks to GL.iNet (firmware 4 and later), OpenWrt 23.05"
  "and later with travelmate, and ASUS Go series routers."
  ""
  "The carrowen command runs a demo against a simulated router and reads Wi-Fi QR"
  "codes and the text of Wi-Fi cards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found by dpkg-shlibdeps: the tray's own SVG icons, used where
# the icon theme lacks them, need Qt's SVG image plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libqt6svg6)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
