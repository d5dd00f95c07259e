# Included by the pattern layer, whose fonts the glyphs are.
# The glyphs of the running text, read at build time by fontgen, a host program of ours:
# the 8x8 one from a Debian console font (package console-setup-linux), the narrow 5x8 one
# from Debian's misc-fixed X11 fonts (package xfonts-base).
set(LEDTERM_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH "The gzipped 8x8 PSF font of the running text")
if(NOT EXISTS ${LEDTERM_FONT})
    message(FATAL_ERROR "The font ${LEDTERM_FONT} is missing: install the Debian package console-setup-linux")
endif()
set(LEDTERM_NARROW_FONT /usr/share/fonts/X11/misc/5x8.pcf.gz CACHE FILEPATH "The 5x8 PCF font of the running text")
if(NOT EXISTS ${LEDTERM_NARROW_FONT})
    message(FATAL_ERROR "The font ${LEDTERM_NARROW_FONT} is missing: install the Debian package xfonts-base")
endif()
find_program(GZIP gzip REQUIRED)

# The PSF reader is a library of its own, so that its test reads hand-made fonts with it.
add_library(psf_reader STATIC ${PROJECT_SOURCE_DIR}/tools/fontgen/psffont.cpp ${PROJECT_SOURCE_DIR}/tools/fontgen/psffont.h)
target_include_directories(psf_reader PUBLIC ${PROJECT_SOURCE_DIR}/tools/fontgen)
target_link_libraries(psf_reader PUBLIC Qt6::Core)

if(CMAKE_CROSSCOMPILING)
    # A Windows build cannot run its own fontgen: it takes the one of a host build.
    set(LEDTERM_HOST_FONTGEN "" CACHE FILEPATH "fontgen of a host build, for a cross build")
    if(NOT EXISTS "${LEDTERM_HOST_FONTGEN}")
        message(FATAL_ERROR "A cross build needs LEDTERM_HOST_FONTGEN, the fontgen of a host build")
    endif()
    set(fontgen_command ${LEDTERM_HOST_FONTGEN})
else()
    find_package(Freetype REQUIRED)
    # The X11 font reader is a library too: the running text reads users' own PCF and BDF
    # fonts with it, as the build reads the narrow one.
    add_library(pcf_reader STATIC ${PROJECT_SOURCE_DIR}/tools/fontgen/pcffont.cpp ${PROJECT_SOURCE_DIR}/tools/fontgen/pcffont.h)
    target_include_directories(pcf_reader PUBLIC ${PROJECT_SOURCE_DIR}/tools/fontgen)
    target_link_libraries(pcf_reader PUBLIC psf_reader PRIVATE Freetype::Freetype)
    add_executable(fontgen ${PROJECT_SOURCE_DIR}/tools/fontgen/main.cpp ${PROJECT_SOURCE_DIR}/src/monitor/codepage1250.cpp
                   ${PROJECT_SOURCE_DIR}/src/monitor/codepage1250.h)
    target_include_directories(fontgen PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(fontgen PRIVATE psf_reader pcf_reader)
    set(fontgen_command fontgen)
endif()

get_filename_component(unpacked_font ${LEDTERM_FONT} NAME_WLE)
set(unpacked_font ${CMAKE_CURRENT_BINARY_DIR}/${unpacked_font})
set(ledterm_font_glyphs ${CMAKE_CURRENT_BINARY_DIR}/font8x8glyphs.cpp ${CMAKE_CURRENT_BINARY_DIR}/font5x8glyphs.cpp)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/font8x8glyphs.cpp
    COMMAND ${GZIP} -dc ${LEDTERM_FONT} > ${unpacked_font}
    COMMAND ${fontgen_command} ${unpacked_font} ${CMAKE_CURRENT_BINARY_DIR}/font8x8glyphs.cpp font8x8
    DEPENDS ${LEDTERM_FONT} ${fontgen_command}
    COMMENT "Reading the 8x8 glyphs out of ${LEDTERM_FONT}"
    VERBATIM)
# FreeType reads the gzipped font as it is.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/font5x8glyphs.cpp
    COMMAND ${fontgen_command} ${LEDTERM_NARROW_FONT} ${CMAKE_CURRENT_BINARY_DIR}/font5x8glyphs.cpp font5x8
    DEPENDS ${LEDTERM_NARROW_FONT} ${fontgen_command}
    COMMENT "Reading the 5x8 glyphs out of ${LEDTERM_NARROW_FONT}"
    VERBATIM)
