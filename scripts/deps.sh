# Sourced by scripts/run and scripts/test: installs the Debian packages that
# are missing, through sudo when not root. Quiet and quick when all are there.
#
# Every program a script or a test runs comes from one of the packages below
# or from Debian's base system (Essential or Priority required: bash,
# coreutils, dash, grep, dpkg, apt). When a test starts calling a new
# program, add its package here, or a fresh machine fails where a
# developer's machine passes: scripts/check-packages, run by scripts/test,
# finds such a program and names its package.

velbrisk_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages and no sudo: run as root or install ${missing[*]}" >&2
            return 1
        fi
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# To build and start the game (scripts/run), and to build everything else.
VELBRISK_BUILD_PACKAGES=(
    build-essential # gcc, g++, make
    cmake           # cmake, ctest; also runs tests/gfx/xfile/run_tool.cmake
    ninja-build     # ninja, the presets' generator
    pkg-config      # finds SDL2 and epoxy
    libsdl2-dev libepoxy-dev zlib1g-dev libstb-dev libcli11-dev nlohmann-json3-dev
    libtinygltf-dev # the glTF reader
    libimgui-dev    # Dear ImGui, the menu, with its SDL2 and OpenGL 3 backends built into libimgui.a
    librsvg2-dev    # the tool's plan pictures as PNG (brings cairo)
    libopenal-dev   # the game's sound (OpenAL Soft)
    libsndfile1-dev # sound files, read by the game and written by the asset generator
    libgtest-dev libgmock-dev libbenchmark-dev
    libgl1-mesa-dri libegl-mesa0 libegl1 # Mesa's software rasterizer, offscreen GL
    fonts-dejavu-core # DejaVu Sans, the HUD's text (read at start-up; libstb-dev bakes it)
)

# Only for scripts/test: the window test, the fuzzer and the Assimp comparison.
VELBRISK_TEST_PACKAGES=(
    xvfb                # Xvfb, the private X server of scripts/test
    x11-utils           # xdpyinfo: is the X server up
    xdotool             # xdotool: find the game's window, press keys
    jwm                 # a small window manager: fullscreen is its work (tests/e2e/display_keys.sh)
    x11-apps            # xwd: screenshots of the game's window
    mawk                # awk: columns of telemetry and sound events in the window tests
    libx11-dev          # Xlib for tests/e2e/send_close
    clang               # clang, clang++ for scripts/fuzz
    libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes
    libassimp-dev       # tests/gfx/xfile/x_reader_bench and the glTF comparison with Assimp
    assimp-testmodels   # the public glTF samples tests/gfx/gltf reads
    libxml2-utils       # xmllint: the tool's plan must be XML a parser accepts
    desktop-file-utils  # desktop-file-validate, tests/dist
    appstream           # appstreamcli validate, tests/dist
    python3             # scripts/soak's script maker and telemetry check
    time                # /usr/bin/time: scripts/soak's peak memory
)

# Only for scripts/bench: the two reference renderers it builds out of tree
# (Assimp and Irrlicht), glxinfo for the GL renderer's name, and perf for
# profiling by hand.
VELBRISK_BENCH_PACKAGES=(
    libassimp-dev    # refrender reads the .x files through Assimp
    libirrlicht-dev  # irrpeer, Irrlicht 1.8's OpenGL driver
    mesa-utils       # glxinfo: the GL renderer in the report
    xvfb x11-utils   # a private X server for the windowed runs
    linux-perf       # perf, for profiling a frame
)

# Only for scripts/test-portable: the headless tool built for Windows and for
# the browser, and run there.
VELBRISK_PORTABLE_PACKAGES=(
    g++-mingw-w64-x86-64 # the Windows build
    libz-mingw-w64-dev   # zlib for it (compressed .x files)
    wine wine64          # runs the Windows build; winepath
    emscripten           # emcc, emcmake: the WebAssembly build
    nodejs               # runs it
)

# Only for scripts/test-package: the Debian package, checked and installed.
VELBRISK_PACKAGE_PACKAGES=(
    dpkg-dev            # dpkg-shlibdeps: the package's dependencies
    help2man            # the man pages, from each program's --help
    lintian             # checks the package
    desktop-file-utils  # desktop-file-validate
    appstream           # appstreamcli validate
    xvfb x11-utils xdotool x11-apps  # the installed game in a window
)

# Everything any step of scripts/test uses (the build, the tests, the fuzzer,
# the package step), installed at its start before anything is configured:
# a test build configured without help2man, say, has no man pages, and
# scripts/check-packages checks that nothing the steps run is missing here.
VELBRISK_TEST_RUN_PACKAGES=(
    "${VELBRISK_BUILD_PACKAGES[@]}"
    "${VELBRISK_TEST_PACKAGES[@]}"
    "${VELBRISK_PACKAGE_PACKAGES[@]}"
    "${VELBRISK_PORTABLE_PACKAGES[@]}"
)
