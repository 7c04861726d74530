# -DVELBRISK_HEADLESS=ON: velbrisk-tool alone, with `replay --no-render`,
# `check` and `mesh`, and no SDL, OpenGL, OpenAL or libsndfile. It builds with
# any C++20 compiler and C library (MinGW-w64, emscripten), so the same
# fixed-step drive can be replayed on each and its telemetry compared.
#
# The header-only libraries (CLI11, nlohmann/json, stb, tinygltf) come from
# the system's include folder, or, for a cross build whose own include folder
# lacks them, from VELBRISK_HEADER_ONLY_INCLUDE: a folder that holds them alone.
# zlib is optional: without it compressed .x files are refused.

set(VELBRISK_HEADER_ONLY_INCLUDE "" CACHE PATH
    "A folder holding CLI/, nlohmann/, stb/ and tiny_gltf.h, for cross builds")

add_compile_definitions(VELBRISK_HEADLESS=1)
find_package(ZLIB QUIET)
if(NOT ZLIB_FOUND)
  message(STATUS "zlib not found: compressed .x files will be refused")
  add_compile_definitions(VELBRISK_NO_ZLIB=1)
endif()

set(src ${PROJECT_SOURCE_DIR})
file(GLOB headless_sources CONFIGURE_DEPENDS
     ${src}/gfx/math/*.cpp ${src}/gfx/files/*.cpp ${src}/gfx/image/*.cpp ${src}/gfx/xfile/*.cpp
     ${src}/gfx/gltf/*.cpp ${src}/gfx/mesh_file/*.cpp ${src}/gfx/headless/*.cpp
     ${src}/report/*.cpp ${src}/collision/*.cpp ${src}/sim/*.cpp ${src}/render/*.cpp
     ${src}/map/*.cpp ${src}/trial/*.cpp ${src}/input/*.cpp ${src}/app/*.cpp)
# What needs a window system, sound, the menu's toolkit or a second thread
# stays out: the game's own front, its sound, its screenshots and the display
# keys behind them, the menu and its settings file (g_menu stays null:
# nothing is ever paused).
list(REMOVE_ITEM headless_sources
     ${src}/app/main.cpp ${src}/app/game_sound.cpp ${src}/app/screenshot_saver.cpp
     ${src}/app/display_keys.cpp ${src}/app/pad_rumble.cpp ${src}/app/game_menu.cpp
     ${src}/app/menu_trials_page.cpp ${src}/app/settings.cpp ${src}/app/settings_file.cpp)
list(APPEND headless_sources
     ${src}/gfx/gl/graphics_factory.cpp
     ${src}/platform/input_script.cpp ${src}/platform/no_window_system/program_folder_without_sdl.cpp
     ${src}/platform/scripted_platform.cpp ${src}/platform/no_window_system/window_absent.cpp
     ${src}/tools/velbrisk-tool/main.cpp ${src}/tools/velbrisk-tool/mesh_command.cpp
     ${src}/tools/velbrisk-tool/mesh_report.cpp ${src}/tools/velbrisk-tool/replay_command.cpp
     ${src}/tools/velbrisk-tool/replay_figures.cpp
     ${src}/tools/velbrisk-tool/replay_observers.cpp
     ${src}/tools/velbrisk-tool/data_folder_scope.cpp ${src}/tools/velbrisk-tool/map_check.cpp
     ${src}/tools/velbrisk-tool/check_command.cpp ${src}/tools/velbrisk-tool/trial_command.cpp)

add_executable(velbrisk-tool ${headless_sources})
target_include_directories(velbrisk-tool PRIVATE ${src})
if(VELBRISK_HEADER_ONLY_INCLUDE)
  target_include_directories(velbrisk-tool SYSTEM PRIVATE ${VELBRISK_HEADER_ONLY_INCLUDE})
endif()
target_compile_definitions(velbrisk-tool PRIVATE
  VELBRISK_VERSION="${PROJECT_VERSION}"
  VELBRISK_SOURCE_DATA_DIR="${VELBRISK_SOURCE_DATA_DIR}"
  VELBRISK_DATA_BESIDE_PROGRAM="${VELBRISK_DATA_BESIDE_PROGRAM}"
  VELBRISK_BUILD_TREE="${CMAKE_BINARY_DIR}")
if(ZLIB_FOUND)
  target_link_libraries(velbrisk-tool PRIVATE ZLIB::ZLIB)
endif()
velbrisk_strict(velbrisk-tool)
set_source_files_properties(${src}/gfx/image/image_file.cpp PROPERTIES COMPILE_OPTIONS
                            -Wno-maybe-uninitialized)
install(TARGETS velbrisk-tool)
