#!/bin/sh
# Installs what building, running and testing need, when it is missing. Fast when all is there.
# Usage: install-deps.sh [bench|lint]
set -eu

debian_packages="build-essential cmake ninja-build pkg-config openssl python3
  libgtk-4-dev libwebkitgtk-6.0-dev nlohmann-json3-dev libgtest-dev
  xvfb openbox x11-utils xdotool wmctrl imagemagick procps sway grim wtype
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  clang libxml2-utils libc6-dev-arm64-cross
  desktop-file-utils appstream dpkg-dev file tesseract-ocr tesseract-ocr-eng
  gstreamer1.0-plugins-bad gstreamer1.0-libav"
# sway, grim and wtype are the headless Wayland compositor the end-to-end tests also run the app
# under, its screenshots and its keyboard. `file` is what CPack reads the executable's kind with for its dependencies. The last two are
# media plugins the engine recommends, so a user's `apt install` of the package brings them;
# without them the engine cannot record (MediaRecorder is unsupported).
brew_packages="cmake ninja pkg-config python nlohmann-json googletest llvm openssl@3"
# `install-deps.sh bench` adds what only the benchmarks need: the browser they compare with and
# the chart's plotter.
if [ "${1:-}" = "bench" ]; then
  debian_packages="$debian_packages chromium gnuplot-nox"
fi
# `install-deps.sh lint` adds the formatter and the linter.
if [ "${1:-}" = "lint" ]; then
  debian_packages="$debian_packages clang-format clang-tidy"
fi

# Names that differ between Debian releases: the sanitizers' runtime of the release's clang and the
# arm64 C++ headers of its default compiler (for the macOS gate).
debian_release_packages() {
  # shellcheck disable=SC1091 # the running system's file
  release=$(. /etc/os-release && echo "${ID:-}-${VERSION_ID:-}")
  case "$release" in
    debian-12) echo "libclang-rt-14-dev libstdc++-12-dev-arm64-cross" ;;
    debian-13) echo "libclang-rt-19-dev libstdc++-14-dev-arm64-cross" ;;
    *)
      echo "unsupported system: $release (Debian 12 or 13 is needed)" >&2
      return 1
      ;;
  esac
}

case "$(uname -s)" in
  Linux)
    debian_packages="$debian_packages $(debian_release_packages)"
    missing=""
    for package in $debian_packages; do
      if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
      fi
    done
    if [ -n "$missing" ]; then
      echo "installing:$missing"
      sudo=""
      if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "run as root, or install sudo, to install:$missing" >&2; exit 1; }
        sudo="sudo"
      fi
      $sudo apt-get update -qq
      # shellcheck disable=SC2086 # the list is meant to split into words
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
    fi
    ;;
  Darwin)
    command -v brew >/dev/null || { echo "Homebrew is needed: https://brew.sh" >&2; exit 1; }
    for package in $brew_packages; do
      brew list --versions "$package" >/dev/null || brew install "$package"
    done
    ;;
  *)
    echo "unsupported system: $(uname -s)" >&2
    exit 1
    ;;
esac
