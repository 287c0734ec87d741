# The Windows builds (presets win64 and win32, MinGW-w64), included by the
# root CMakeLists.txt after the module. They add the Windows hostsim (every
# verb but the window and the validator, and no PNG files), the module
# tests that drive the module file, and the checks: the module file's
# boundary, and under Wine (both widths, where Wine runs the build's
# programs) hostsim and the tests, and the comparison with the Linux build.

# -- FreeType for the Windows hostsim. Panel sizes come from text widths, so
# it must measure exactly as the Linux build does: the same FreeType,
# Debian's own source of the version the Linux build links (scripts/install-
# deps unpacks it), built here with the cross compiler. Only the font
# drivers are needed; no compressed fonts, no shaping.
set(PLINQ_FREETYPE_SOURCE /usr/local/src/plinq/freetype CACHE PATH
    "Debian's FreeType source tree, for the Windows hostsim")
if(NOT EXISTS ${PLINQ_FREETYPE_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No FreeType source in ${PLINQ_FREETYPE_SOURCE}: run scripts/install-deps")
endif()
foreach(option ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${option} ON CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${PLINQ_FREETYPE_SOURCE} ${CMAKE_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)  # not our code to tidy

# Every file the Windows programs open is binary: MinGW's binmode.o sets
# the C runtime's default file mode before main, so text scene files end
# their lines with "\n" alone, as on Linux (the standard streams: see
# hostsim/cli/binary_streams_windows.cpp).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=binmode.o
  OUTPUT_VARIABLE PLINQ_BINMODE_OBJECT OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS ${PLINQ_BINMODE_OBJECT})
  message(FATAL_ERROR "The MinGW C runtime has no binmode.o")
endif()

# -- hostsim: the library and the program, as in the Linux build, less the
# parts that need what Windows has not here (the validator forks, the window
# needs SDL2, PNG needs libpng, rigs need Assimp); those verbs answer that
# they are missing.
file(GLOB HOSTSIM_SOURCES CONFIGURE_DEPENDS hostsim/*/*.cpp)
list(FILTER HOSTSIM_SOURCES EXCLUDE REGEX "/hostsim/(view|validate)/")
list(FILTER HOSTSIM_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
list(REMOVE_ITEM HOSTSIM_SOURCES
  ${CMAKE_SOURCE_DIR}/hostsim/cli/main.cpp
  ${CMAKE_SOURCE_DIR}/hostsim/cli/cli_view.cpp
  ${CMAKE_SOURCE_DIR}/hostsim/cli/cli_validate.cpp
  ${CMAKE_SOURCE_DIR}/hostsim/cli/cli_import.cpp
  ${CMAKE_SOURCE_DIR}/hostsim/rig/rig_assimp.cpp
  ${CMAKE_SOURCE_DIR}/hostsim/picture/png_writer.cpp)
list(FILTER HOSTSIM_SOURCES EXCLUDE REGEX "/hostsim/cli/(cli_linux_only|binary_streams)_windows\\.cpp$")
list(FILTER HOSTSIM_SOURCES EXCLUDE REGEX "/hostsim/rig/rig_pass_[a-z]+\\.cpp$")
add_library(hostsim_lib STATIC ${HOSTSIM_SOURCES})
target_include_directories(hostsim_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hostsim_lib PUBLIC freetype)
# The font is looked for beside hostsim.exe first (the zip carries it
# there); this is where it is looked for after that, the build machine's
# copy as Wine sees it (Z: is Wine's drive for the Unix root).
set(PLINQ_WINDOWS_FONT "Z:${PLINQ_FONT}" CACHE STRING
    "The font file of the Windows hostsim when none is beside it")
target_compile_definitions(hostsim_lib PUBLIC
  HOSTSIM_FONT_NAME="${PLINQ_FONT_NAME}" HOSTSIM_SYSTEM_FONT="${PLINQ_WINDOWS_FONT}")

add_executable(hostsim hostsim/cli/main.cpp hostsim/cli/cli_linux_only_windows.cpp
  hostsim/cli/binary_streams_windows.cpp)
target_link_libraries(hostsim PRIVATE hostsim_lib ${PLINQ_BINMODE_OBJECT})
target_link_options(hostsim PRIVATE -static)
set_target_properties(hostsim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set_target_properties(icon_header PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(icon_header PRIVATE -static)

# -- checks
enable_testing()

# The module tests that drive the module file in-process through hostsim's
# library, built for Windows with googletest from Debian's source. (The
# others start hostsim programs, need the window's libraries or replace
# glibc's allocator.)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(WINDOWS_MODULE_TESTS activation_test binding_module_test gizmo_module_test)
list(TRANSFORM WINDOWS_MODULE_TESTS PREPEND tests/module/)
list(TRANSFORM WINDOWS_MODULE_TESTS APPEND .cpp)
add_executable(module_tests ${WINDOWS_MODULE_TESTS})
target_link_libraries(module_tests PRIVATE hostsim_lib GTest::gtest_main ${PLINQ_BINMODE_OBJECT})
target_link_options(module_tests PRIVATE -static)
add_dependencies(module_tests plinq_module)
target_compile_definitions(module_tests PRIVATE
  PLINQ_MODULE_PATH="$<TARGET_FILE:plinq_module>"
  PLINQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PLINQ_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_include_directories(module_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
set_target_properties(module_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# What a host sees of the DLL: one export, its imports, its machine.
add_test(NAME module_boundary
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-dll-boundary $<TARGET_FILE:plinq_module> ${PLINQ_BITS}
    ${CMAKE_OBJDUMP})
# The same for the programs: nothing needed beyond the system and the C
# runtime, so the archive's hostsim.exe runs on any Windows.
add_test(NAME program_imports
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-dll-boundary $<TARGET_FILE:hostsim> ${PLINQ_BITS}
    ${CMAKE_OBJDUMP} program)

# Under Wine, in both widths: hostsim, the module tests and the comparison
# with the Linux build of the same width. Wine's 64-bit loader starts a
# 32-bit program through its 32-bit one (Debian's wine32:i386), which runs
# only where the machine executes i386 code; so whether this build's
# programs run is tried once, as Wine's prefix is made: a program that only
# exits 0 must run, or every Wine test is skipped with the reason.
set(PLINQ_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
add_executable(wine_probe cmake/wine_probe.c)
target_link_options(wine_probe PRIVATE -static)
set_target_properties(wine_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Wine's first start makes its prefix (its C: drive and registry): once per
# run, as a fixture every Wine test waits for.
add_test(NAME wine_prefix COMMAND ${PLINQ_WINE_RUN} --make-prefix $<TARGET_FILE:wine_probe>)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine SKIP_RETURN_CODE 77)
set(PLINQ_WINE_TESTS)

add_test(NAME hostsim_info_wine
  COMMAND ${PLINQ_WINE_RUN} $<TARGET_FILE:hostsim> info $<TARGET_FILE:plinq_module>)
set_tests_properties(hostsim_info_wine PROPERTIES
  PASS_REGULAR_EXPRESSION "MasterHandler[^\n]*\n  activation result 0 \\(ok\\)\nserver MasterInterface[^\n]*\n  activation result 0 \\(ok\\)\nserver MasterGizmo[^\n]*\n  activation result 0 \\(ok\\)\n")
list(APPEND PLINQ_WINE_TESTS hostsim_info_wine)

# Rigs need Assimp, which this build has not: the import verb and a rig
# given to any verb answer so, in one line.
add_test(NAME hostsim_import_wine
  COMMAND ${PLINQ_WINE_RUN} $<TARGET_FILE:hostsim> import walk.bvh --save walk.scene)
set_tests_properties(hostsim_import_wine PROPERTIES
  PASS_REGULAR_EXPRESSION "hostsim import: not part of the Windows build")
add_test(NAME hostsim_rig_scene_wine
  COMMAND ${PLINQ_WINE_RUN} $<TARGET_FILE:hostsim> scene walk.bvh --module $<TARGET_FILE:plinq_module>)
set_tests_properties(hostsim_rig_scene_wine PROPERTIES
  PASS_REGULAR_EXPRESSION "walk.bvh: importing rigs is not part of this build")
list(APPEND PLINQ_WINE_TESTS hostsim_import_wine hostsim_rig_scene_wine)

add_test(NAME module_tests_wine COMMAND ${PLINQ_WINE_RUN} $<TARGET_FILE:module_tests>)
list(APPEND PLINQ_WINE_TESTS module_tests_wine)

# Reports and saved files byte for byte the same as the Linux build's of
# the same width, the x64 preset's or the x86 one's (skipped when it is not
# built): the 32-bit outputs' reference is the Linux i386 build.
if(PLINQ_BITS EQUAL 64)
  set(PLINQ_LINUX_PRESET x64)
else()
  set(PLINQ_LINUX_PRESET x86)
endif()
set(PLINQ_LINUX_BUILD "${CMAKE_SOURCE_DIR}/build/${PLINQ_LINUX_PRESET}" CACHE PATH
    "The Linux build of the same width the Windows one is compared with")
add_test(NAME same_as_linux
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/compare-windows ${CMAKE_SOURCE_DIR}
    ${PLINQ_LINUX_BUILD}/hostsim ${PLINQ_LINUX_BUILD}/plinq_Vorelith_${PLINQ_BITS}.so
    "${CMAKE_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix"
    $<TARGET_FILE:hostsim> $<TARGET_FILE:plinq_module>
    ${CMAKE_BINARY_DIR}/same_as_linux)
list(APPEND PLINQ_WINE_TESTS same_as_linux)

set_tests_properties(${PLINQ_WINE_TESTS} PROPERTIES FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77)
