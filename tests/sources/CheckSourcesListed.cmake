# Fails when a C++ file of src/, tests/ or tools/ is compiled by no target. The sources are named
# one by one in the CMake lists, so a file left out of its list is never built: a test file's
# tests would simply never run. Read from the build's compile_commands.json.
#
#   cmake -DSOURCE_DIR=<repo> -DBUILD_DIR=<build> [-DSOME_BUILDS=a;b] [-DEXTRA_FILE=path] -P CheckSourcesListed.cmake
#
# SOME_BUILDS: files only some builds compile (the sanitizer's, the fuzzer's). EXTRA_FILE adds a
# file to the tree by name only, so the suite can show that a file in no list is caught.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT BUILD_DIR)
  message(FATAL_ERROR "CheckSourcesListed: SOURCE_DIR and BUILD_DIR are required")
endif()
set(commands "${BUILD_DIR}/compile_commands.json")
if(NOT EXISTS "${commands}")
  message(FATAL_ERROR "CheckSourcesListed: ${commands} is missing (CMAKE_EXPORT_COMPILE_COMMANDS)")
endif()

file(STRINGS "${commands}" lines REGEX "^  \"file\": ")
set(compiled "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^  \"file\": \"(.*)\"$" "\\1" path "${line}")
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
  list(APPEND compiled "${rel}")
endforeach()
if(NOT compiled)
  message(FATAL_ERROR "CheckSourcesListed: no compiled file found in ${commands}")
endif()

file(GLOB_RECURSE tree RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/tools/*.cpp")
if(EXTRA_FILE)
  list(APPEND tree "${EXTRA_FILE}")
endif()
set(missing "")
foreach(file IN LISTS tree)
  if(NOT file IN_LIST compiled AND NOT file IN_LIST SOME_BUILDS)
    list(APPEND missing "${file}")
  endif()
endforeach()
list(REMOVE_DUPLICATES compiled)
list(LENGTH compiled count)
if(missing)
  string(REPLACE ";" "\n  " text "${missing}")
  message(FATAL_ERROR "CheckSourcesListed: compiled by no target:\n  ${text}\n"
    "Name each in the add_library, add_executable or mt_add_test list of the folder it belongs to.")
endif()
message(STATUS "CheckSourcesListed: every C++ file of the tree is compiled (${count} files)")
