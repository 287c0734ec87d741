# 64-bit Windows build with Debian's MinGW-w64 cross compiler. The programs
# it makes run under Wine's 64-bit loader when Wine is there; the build
# itself never runs them (see PLINQ_WINE in the root CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PLINQ_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
