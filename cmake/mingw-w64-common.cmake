# What both MinGW-w64 toolchain files share; PLINQ_MINGW_TRIPLET names the
# compiler. Debian's "-posix" compilers, whose libstdc++ has std::mutex
# (googletest needs it; the "-win32" ones lack it); their winpthreads is
# linked statically like libstdc++, so nothing imports it.
set(CMAKE_C_COMPILER ${PLINQ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLINQ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PLINQ_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${PLINQ_MINGW_TRIPLET}-objdump CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${PLINQ_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
