# Installation and the Debian package.
#   cmake --install build [--prefix DIR]   the program, its desktop entry and icons
#   cpack --config build/CPackConfig.cmake  velto_<version>_<arch>.deb
# The help is a Qt resource inside the program: nothing to install for it.
include(GNUInstallDirs)

# The icons exist as drawing code only; a small tool paints them into PNGs.
add_executable(velto_icons packaging/WriteIcons.cpp)
target_link_libraries(velto_icons PRIVATE velto_ui)
velto_strict_warnings(velto_icons)
set(VELTO_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${VELTO_ICON_DIR}/16x16/apps/velto.png ${VELTO_ICON_DIR}/32x32/apps/velto.png
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
            $<TARGET_FILE:velto_icons> ${VELTO_ICON_DIR}
    DEPENDS velto_icons
    COMMENT "Painting the icons for the hicolor theme")
add_custom_target(velto_icon_files ALL
    DEPENDS ${VELTO_ICON_DIR}/16x16/apps/velto.png ${VELTO_ICON_DIR}/32x32/apps/velto.png)

install(TARGETS velto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velto_wave LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velto)
install(FILES packaging/velto.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${VELTO_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "velto developers <velto@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serverless chat for the local network")
set(CPACK_PACKAGE_DESCRIPTION "velto is a chat program for a local network that needs no server:\n\
every instance joins one IP multicast group and exchanges small datagrams\n\
with the others. Rooms, away replies, love call, sync across routers,\n\
conversation log, tray residence.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries it links are found by dpkg-shlibdeps. Qt's Japanese texts
# are needed as well: without them Qt's choosers and questions are English in
# a Japanese program. What Qt loads at run time (the Wayland platform) and
# the Japanese font only help.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-cjk | fonts-ipafont-gothic")
include(CPack)
