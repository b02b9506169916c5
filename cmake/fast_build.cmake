# Build-time measures that leave the compiled code as it is: what is built is
# the same, it is compiled in fewer, larger pieces.
#
#   sprinkle_fast_build(TARGET [HEADERS header...] [ALONE file...])
#
# - A precompiled header of what nearly every file of the game parses anyway
#   (the JSON reader, fmt and the standard library), plus HEADERS for this
#   target (the tests' gtest), which then has a header of its own. Most of a
#   file's compile time was those headers.
# - A unity build: the target's files compiled a few at a time in one unit, so
#   that each batch parses the shared headers once. Batches stay small enough
#   that two cores are kept busy by one target. ALONE names files compiled on
#   their own: ones whose file-local names are those of another file of the
#   target (the sibling recipes' tables). A new clash fails the build with a
#   "redefinition" in a Unity/ file: list the file under ALONE. Configuring
#   with SPRINKLE_UNITY_BATCH=0 (each target in one unit) shows every clash.
#
# SPRINKLE_FAST_BUILD=OFF compiles each file alone with no precompiled header,
# e.g. to check that every file includes what it uses.
option(SPRINKLE_FAST_BUILD "Precompiled headers and unity builds for the game's targets" ON)
set(SPRINKLE_UNITY_BATCH 8 CACHE STRING "Files of a target compiled together in one unit")

set(SPRINKLE_PCH_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <sstream> <string> <string_view>
  <unordered_map> <variant> <vector>
  <fmt/format.h> <nlohmann/json.hpp>)

function(sprinkle_fast_build target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;ALONE")
  if(NOT SPRINKLE_FAST_BUILD)
    return()
  endif()
  if(arg_HEADERS)
    target_precompile_headers(${target} PRIVATE ${SPRINKLE_PCH_HEADERS} ${arg_HEADERS})
  else()
    # One header made once for every target that adds none of its own: each
    # target's own copy cost as much as compiling a few of its files.
    if(NOT TARGET sprinkle_pch)
      set(unit ${CMAKE_BINARY_DIR}/generated/pch/pch.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "// Compiles the shared precompiled header.\n")
      add_library(sprinkle_pch OBJECT ${unit})
      target_compile_options(sprinkle_pch PRIVATE ${SPRINKLE_WARNINGS})
      target_link_libraries(sprinkle_pch PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
      target_precompile_headers(sprinkle_pch PRIVATE ${SPRINKLE_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} REUSE_FROM sprinkle_pch)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SPRINKLE_UNITY_BATCH})
  # GCC warns of a class holding a type of an anonymous namespace unless the class
  # is in the file being compiled, as it would be in a header included twice; in a
  # unity unit every file is included, and none is twice.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(arg_ALONE)
    set_source_files_properties(${arg_ALONE} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
