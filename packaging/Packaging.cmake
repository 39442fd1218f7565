# Installation and the Debian package.
#   cmake --install build [--prefix DIR]   the program, its desktop entry, AppStream
#                                          description, icons, manual page and copyright
#   cpack --config build/CPackConfig.cmake  velto_<version>-1_<arch>.deb
# The help is a Qt resource inside the program: nothing to install for it.
include(GNUInstallDirs)

# The icons exist as drawing code only; a small tool paints them into PNGs
# at every size of the hicolor theme that panels and application grids ask
# for.
add_executable(velto_icons packaging/WriteIcons.cpp)
target_link_libraries(velto_icons PRIVATE velto_ui)
velto_strict_warnings(velto_icons)
set(VELTO_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(VELTO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VELTO_ICON_FILES)
foreach(size IN LISTS VELTO_ICON_SIZES)
    foreach(name velto velto-unread)
        list(APPEND VELTO_ICON_FILES ${VELTO_ICON_DIR}/${size}x${size}/apps/${name}.png)
    endforeach()
endforeach()
add_custom_command(OUTPUT ${VELTO_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
            $<TARGET_FILE:velto_icons> ${VELTO_ICON_DIR}
    DEPENDS velto_icons
    COMMENT "Painting the icons for the hicolor theme")

# The manual pages (English and Japanese) and the package's change log are installed compressed, as
# Debian wants them; -n keeps the file's name and time out, so that two
# builds give the same bytes.
find_program(VELTO_GZIP gzip REQUIRED)
set(VELTO_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${VELTO_DOC_DIR}/velto.1.gz ${VELTO_DOC_DIR}/ja/velto.1.gz
                          ${VELTO_DOC_DIR}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTO_DOC_DIR}/ja
    COMMAND ${VELTO_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/velto.1 > ${VELTO_DOC_DIR}/velto.1.gz
    COMMAND ${VELTO_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/velto.ja.1 >
            ${VELTO_DOC_DIR}/ja/velto.1.gz
    COMMAND ${VELTO_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog.Debian >
            ${VELTO_DOC_DIR}/changelog.Debian.gz
    DEPENDS packaging/velto.1 packaging/velto.ja.1 packaging/changelog.Debian
    COMMENT "Compressing the manual page and the change log")
add_custom_target(velto_install_files ALL
    DEPENDS ${VELTO_ICON_FILES} ${VELTO_DOC_DIR}/velto.1.gz ${VELTO_DOC_DIR}/ja/velto.1.gz
            ${VELTO_DOC_DIR}/changelog.Debian.gz)

set(VELTO_APP_ID jp.nubelic.velto)
install(TARGETS velto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velto_wave LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velto)
# The program of the uses without a window, which velto execs (see main.cpp).
install(TARGETS velto_headless RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velto)
# The user unit of the headless run; systemd looks for the units of the
# package's users under lib/systemd/user of the prefix.
install(FILES packaging/velto-headless.service DESTINATION lib/systemd/user)
install(FILES packaging/${VELTO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VELTO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VELTO_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${VELTO_DOC_DIR}/velto.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELTO_DOC_DIR}/ja/velto.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES packaging/copyright ${VELTO_DOC_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian says of the package and why it is so, each with its reason.
install(FILES packaging/velto.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME velto)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package's own revision (packaging/changelog.Debian names it): with
# one, the package is no native Debian package and its change log is
# changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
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
