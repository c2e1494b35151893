# Shared set-up of ./run.sh and ./test.sh: installs the Debian packages the build and the
# tests need (only those missing), then configures and builds into ./build.
# shellcheck shell=bash

ORV_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config clang-format
    qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev qt6-pdf-dev libqt6opengl6-dev libgl-dev
    qt6-webengine-dev qt6-svg-dev
    libssl-dev openssl libre2-dev libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdg-utils xdotool x11-xserver-utils
    fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji fonts-liberation2
    dovecot-pop3d python3-aiosmtpd
    nlohmann-json3-dev libpugixml-dev libxxhash-dev
    qtkeychain-qt6-dev libsecret-1-dev gnome-keyring dbus-daemon
    locales
    dpkg-dev desktop-file-utils appstream man-db bash-completion
)

orv_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

orv_install_packages() {
    local missing=()
    for package in "${ORV_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        orv_as_root apt-get update -q
        orv_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            "${missing[@]}"
    fi
    # One locale with a decimal comma, so the number formatting is tested in it too.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        orv_as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
    fi
}

# Configures once (a later run reuses the build) and builds. ORV_WARNINGS_AS_ERRORS=ON in the
# environment turns warnings into errors, also for a build folder configured before.
orv_build() {
    local build_dir="$1"
    shift
    local strict="-DORV_WARNINGS_AS_ERRORS=${ORV_WARNINGS_AS_ERRORS:-OFF}"
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$strict" "$@"
    elif [ -n "${ORV_WARNINGS_AS_ERRORS:-}" ]; then
        cmake -S . -B "$build_dir" "$strict" >/dev/null
    fi
    cmake --build "$build_dir" -j2
}
