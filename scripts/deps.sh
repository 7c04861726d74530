# Sourced by scripts/run and scripts/test: installs the Debian packages that
# are missing, through sudo when not root. Quiet and quick when all are there.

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
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

VELBRISK_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libepoxy-dev zlib1g-dev libstb-dev libcli11-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libgl1-mesa-dri libegl-mesa0 libegl1
)

VELBRISK_TEST_PACKAGES=(
    xvfb xauth xdotool x11-utils
    clang libclang-rt-14-dev
    libassimp-dev
)
