# i386 build on an x86-64 machine: -m32, Debian's i386 multiarch libraries,
# and what the build produces (tests, the icon tool) run natively where the
# machine executes i386 code, through qemu-i386 where it does not.
#
# Floating point in SSE2 registers, as the 64-bit build does: the x87 unit
# keeps intermediates in 80 bits where it pleases, so the same drag would
# key a value one bit apart and the two modules would save different files.
#
# 64-bit file offsets and inode numbers (_FILE_OFFSET_BITS=64) for every
# file of the build: without them readdir and stat fail (EOVERFLOW) on a
# file system with large inode numbers or 64-bit directory offsets, as
# qemu-i386 on a 64-bit file system hands them out.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/lib/i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Native or emulated: a small -m32 program is built and run, once per build
# folder (the answer is cached). Where it runs, the build's programs run as
# they are, 10 to 30 times faster than under qemu-i386. Setting
# -DPLINQ_I386_FORCE_EMULATOR=ON takes qemu-i386 all the same, as on a
# machine without native i386. (Every try_compile reads this file again in
# a project of its own; none runs what it builds, so none probes.)
if(NOT CMAKE_IN_TRY_COMPILE)
  set(PLINQ_I386_FORCE_EMULATOR OFF CACHE BOOL
      "Run the i386 programs through qemu-i386 even where they run natively")
  if(NOT DEFINED CACHE{PLINQ_I386_RUNS})
    set(runs OFF)
    set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/i386_probe)
    file(MAKE_DIRECTORY ${probe_dir})
    file(WRITE ${probe_dir}/probe.c "int main(void) { return sizeof(void *) == 4 ? 0 : 1; }\n")
    execute_process(COMMAND ${CMAKE_C_COMPILER} -m32 -o ${probe_dir}/probe ${probe_dir}/probe.c
      RESULT_VARIABLE built OUTPUT_QUIET ERROR_QUIET)
    if(built EQUAL 0)
      execute_process(COMMAND ${probe_dir}/probe RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET)
      if(ran EQUAL 0)
        set(runs ON)
      endif()
    endif()
    set(PLINQ_I386_RUNS ${runs} CACHE INTERNAL "A -m32 program runs natively on this machine")
  endif()
  if(PLINQ_I386_RUNS AND NOT PLINQ_I386_FORCE_EMULATOR)
    set(PLINQ_I386_EMULATOR "" CACHE INTERNAL "What runs the i386 programs (empty: they run as they are)")
  else()
    find_program(QEMU_I386 qemu-i386 REQUIRED)
    set(PLINQ_I386_EMULATOR ${QEMU_I386} CACHE INTERNAL
        "What runs the i386 programs (empty: they run as they are)")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386})
  endif()
endif()
