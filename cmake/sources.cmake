# Source lists. Each folder's CMakeLists.txt names its own files, one list
# per target they go into, each group of a list in alphabetical order (the
# configure stops on one out of order):
#
#   plinq_sources(TARGET file... [WINDOWS file...] [LINUX file...] [IF VAR file...])
#
# The files before any keyword go into TARGET in every build, those after
# WINDOWS only in the Windows builds, after LINUX only in the others, after
# IF VAR only where the variable VAR is true. The files are added where the
# build has TARGET (the tests, the benchmarks and the window are not in
# every build); named they are all the same.
#
#   plinq_source_list(VAR file... [WINDOWS ...] [LINUX ...] [IF VAR ...])
#
# The same, but sets VAR, in the caller's scope, to the files this build
# takes (full paths), for folders that make one target per file.
#
# Every file named is recorded, and plinq_check_sources() at the end of the
# configure makes a .c or .cpp file in the tree that no list names an
# error: a file added to a folder is built, or said to be left out.

function(plinq_source_list out)
  set(taken)
  set(take ON)
  set(expect_var OFF)
  set(previous "")
  foreach(arg ${ARGN})
    if(expect_var)
      if(${arg})
        set(take ON)
      else()
        set(take OFF)
      endif()
      set(expect_var OFF)
      set(previous "")
    elseif(arg STREQUAL "WINDOWS")
      set(take ${WIN32})
      set(previous "")
    elseif(arg STREQUAL "LINUX")
      if(WIN32)
        set(take OFF)
      else()
        set(take ON)
      endif()
      set(previous "")
    elseif(arg STREQUAL "IF")
      set(expect_var ON)
    else()
      set(file ${CMAKE_CURRENT_SOURCE_DIR}/${arg})
      if(NOT EXISTS ${file})
        message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: names ${arg}, which is not there")
      endif()
      if(previous AND NOT previous STRLESS arg)
        message(FATAL_ERROR
          "${CMAKE_CURRENT_LIST_FILE}: ${arg} after ${previous}: keep each list in alphabetical order")
      endif()
      set(previous ${arg})
      set_property(GLOBAL APPEND PROPERTY PLINQ_LISTED_SOURCES ${file})
      if(take)
        list(APPEND taken ${file})
      endif()
    endif()
  endforeach()
  # In one order, whatever the keywords: the order objects are linked in.
  list(SORT taken)
  set(${out} ${taken} PARENT_SCOPE)
endfunction()

function(plinq_sources target)
  plinq_source_list(files ${ARGN})
  if(files AND TARGET ${target})
    target_sources(${target} PRIVATE ${files})
  endif()
endfunction()

# Every .c and .cpp file below the given folders of the source tree must be
# named by some list; the trees below tests/fixtures that scripts read as
# text (check-layers' examples) are no sources.
function(plinq_check_sources)
  set(found)
  foreach(dir ${ARGN})
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE root)
    string(REGEX REPLACE "/$" "" root ${root})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${root}/*.c ${root}/*.cpp)
    list(APPEND found ${files})
  endforeach()
  list(FILTER found EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/fixtures/[^/]+/")
  get_property(listed GLOBAL PROPERTY PLINQ_LISTED_SOURCES)
  set(missing)
  foreach(file ${found})
    if(NOT file IN_LIST listed)
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
      list(APPEND missing ${name})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "No source list names these files (add each to its folder's CMakeLists.txt):\n  ${text}")
  endif()
endfunction()
