#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Idempotent and non-interactive; safe to run on a machine that already has them.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-multimedia-dev libqt6opengl6-dev libgl-dev
  libplist-dev libtinyxml2-dev qtkeychain-qt6-dev libudev-dev umockdev libumockdev-dev
  mobile-broadband-provider-info fonts-dejavu-core
  dbus dbus-x11 gnome-keyring libsecret-tools python3-dbus python3-gi
  xvfb xauth socat
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
