# Warnings as errors are for our own presets and CI, where the compiler is
# known; a packager's or an IDE's plain configure must not stop on a warning a
# newer compiler invents.
option(VELBRISK_WERROR "Treat compiler warnings as errors" OFF)

# Every target of ours computes single-precision results the same way on every
# machine: no fused multiply-add contraction, whatever the target CPU offers.
# Replays depend on telemetry being identical byte for byte.
add_compile_options(-ffp-contract=off)

# Strict warnings on our own code only; third-party headers come in as SYSTEM.
# No -ffast-math anywhere: the car and the collision code rely on IEEE
# infinities and not-a-number propagating.
function(velbrisk_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -fno-fast-math)
  if(VELBRISK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so each area can grow its own targets without touching its parent.
function(velbrisk_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A GoogleTest executable registered with CTest.
function(velbrisk_test name)
  add_executable(${name} ${ARGN})
  velbrisk_strict(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60)
endfunction()

# One static library from every .cpp of the current folder (an interface
# library while the folder has none yet). Targets after PRIVATE are what only
# the folder's own sources use (SDL, libepoxy, zlib); the rest, listed plainly
# or after PUBLIC, are what its headers expose, and reach its users too.
function(velbrisk_folder_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  set(public ${arg_UNPARSED_ARGUMENTS} ${arg_PUBLIC})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${public} PRIVATE ${arg_PRIVATE})
    velbrisk_strict(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${public})
  endif()
endfunction()
