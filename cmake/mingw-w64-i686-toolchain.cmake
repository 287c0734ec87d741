# 32-bit Windows build with Debian's MinGW-w64 cross compiler. Its programs
# run under Wine where the machine executes i386 code (Wine's 32-bit loader
# is an i386 program); elsewhere its Wine tests are skipped and the static
# checks remain (cmake/windows.cmake). Double arithmetic in SSE2
# registers, as in the Linux i386 build, so that no x87 extended precision
# makes a 32-bit result differ from the 64-bit one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PLINQ_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
