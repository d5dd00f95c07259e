# The icon, the manifest and the version resource of a Windows program, from
# program.rc.in: Explorer shows the icon and the version, Windows reads the manifest.
function(ledterm_windows_resources target description)
    set(LEDTERM_RC_NAME ${target})
    set(LEDTERM_RC_DESCRIPTION "${description}")
    set(LEDTERM_RC_ICON ${PROJECT_SOURCE_DIR}/resources/led-matrix-terminal.ico)
    set(LEDTERM_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
    set(LEDTERM_RC_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
    set(LEDTERM_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/led-matrix-terminal.manifest ${LEDTERM_RC_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
                                OBJECT_DEPENDS "${LEDTERM_RC_MANIFEST};${LEDTERM_RC_ICON}")
endfunction()
