# What `cmake --install` puts where a Linux desktop looks for it, and the Debian package
# that CPack makes of it (`./package`).
include(GNUInstallDirs)

set(LEDTERM_APP_ID io.github.ledterm.ledmatrixterminal)

install(TARGETS led-matrix-terminal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Looked for there by led-matrix-terminal, relative to its own folder; no command of its own.
install(TARGETS led-matrix-terminal-headless RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/led-matrix-terminal)

if(UNIX AND NOT APPLE)
    # The device emulator comes along, for work without the board. Its target is made in
    # tools/emulator, after this file is read, so it is installed once the project is known.
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                   CALL install TARGETS led-matrix-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    install(FILES resources/${LEDTERM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES resources/${LEDTERM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 16 32 48 256)
        install(FILES resources/icons/${size}x${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME led-matrix-terminal.png)
    endforeach()

    # Debian ships manual pages and changelogs compressed, and reproducibly (-n: no time stamp).
    find_program(GZIP gzip REQUIRED)
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/packed)
    add_custom_command(
        OUTPUT ${packed}/led-matrix-terminal.1.gz ${packed}/led-matrix-emulator.1.gz ${packed}/changelog.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packed}
        COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/led-matrix-terminal.1 > ${packed}/led-matrix-terminal.1.gz
        COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/led-matrix-emulator.1 > ${packed}/led-matrix-emulator.1.gz
        COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${packed}/changelog.gz
        DEPENDS docs/led-matrix-terminal.1 docs/led-matrix-emulator.1 packaging/changelog
        VERBATIM)
    add_custom_target(packed_docs ALL
                      DEPENDS ${packed}/led-matrix-terminal.1.gz ${packed}/led-matrix-emulator.1.gz ${packed}/changelog.gz)
    install(FILES ${packed}/led-matrix-terminal.1.gz ${packed}/led-matrix-emulator.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${packed}/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/led-matrix-terminal)
endif()

set(CPACK_PACKAGE_NAME led-matrix-terminal)
set(CPACK_PACKAGE_VENDOR "led-matrix-terminal developers")
set(CPACK_PACKAGE_CONTACT "led-matrix-terminal developers <maintainers@users.noreply.c-seed-fc6e9316.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drive an 8x8 LED matrix (PICAXE and MAX7219) over a serial line")
set(CPACK_PACKAGE_DESCRIPTION "A bench tool with one window (Czech captions) that opens a
serial port, switches a MAX7219-driven 8x8 LED matrix on and off, sends bytes
typed into its value entry box, and shows what the PICAXE microcontroller
sends back. Patterns drawn in its grid go to the matrix column by column, or
live as they change, and are shifted, turned, mirrored, copied, saved and
undone step by step. An animation window plays frames on the matrix, makes
the frames of a running text, and takes animated GIFs; pictures of any
format are scaled to 8x8. The module's wiring and orientation are found out
once and sent for. A lost USB adapter is opened again when it comes back and
the display restored. A session log shows every byte sent and received and
what the MAX7219 makes of it. It comes with led-matrix-emulator, a virtual
PICAXE, MAX7219 and matrix on a pseudo-terminal, for work without the board.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's captions are set in Arial, and Liberation Sans has the same metrics; without
# Qt's platform plugins (xcb, Wayland) the program cannot open its window. Qt's own Czech
# texts (menus, file dialogs, message boxes) come with qt6-translations-l10n. Liberation has
# no glyph for U+FFFD, which stands for a byte code page 1250 lacks (wrong-baud garbage):
# DejaVu draws it, so the receive box shows it. giflib (libgif7), which writes the
# animations saved as GIF, is a shared library the shlibdeps step finds and adds, as it
# does Qt's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
