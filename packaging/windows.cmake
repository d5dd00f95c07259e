# What `cmake --install` puts into the Windows folder that ./package-windows zips: the
# program (the window's and the console's) with the Qt DLLs, plugins and Czech Qt texts
# beside it, and MinGW's run-time DLLs, so that it runs from the unpacked folder with
# nothing installed.
install(TARGETS led-matrix-terminal led-matrix-terminal-cli RUNTIME DESTINATION .)

set(qt_prefix ${QT6_INSTALL_PREFIX})
foreach(module Core Gui Widgets)
    install(FILES ${qt_prefix}/bin/Qt6${module}.dll DESTINATION .)
endforeach()
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
# The native look of buttons and boxes, and the picture formats the importer reads (PNG,
# the window's icon among them, is in Qt itself).
file(GLOB style_plugins ${qt_prefix}/plugins/styles/*.dll)
install(FILES ${style_plugins} DESTINATION styles)
file(GLOB image_plugins ${qt_prefix}/plugins/imageformats/*.dll)
install(FILES ${image_plugins} DESTINATION imageformats)

# Qt's Czech dialog texts: Debian's qt6-translations-l10n, the same files on every system.
install(FILES /usr/share/qt6/translations/qtbase_cs.qm DESTINATION translations)
# Qt looks beside the program for its plugins and texts.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)

foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
        find_file(runtime_path ${runtime} PATHS /usr/${LEDTERM_MINGW_TRIPLE}/lib NO_DEFAULT_PATH NO_CACHE)
    endif()
    if(NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "MinGW run-time DLL ${runtime} not found")
    endif()
    install(FILES ${runtime_path} DESTINATION .)
    unset(runtime_path)
endforeach()
