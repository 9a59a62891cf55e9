#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
# Quiet when everything is already there. Runs apt-get as root directly, otherwise with sudo.
set -euo pipefail
case "${1:-}" in
    -h | --help) echo "usage: scripts/setup.sh   (installs the missing build and test packages)"; exit 0 ;;
    ?*) echo "usage: scripts/setup.sh" >&2; exit 2 ;;
esac

packages=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-serialport-dev
    xvfb xauth poppler-utils fonts-dejavu-core groff-base mandoc desktop-file-utils dbus
    openbox xdotool x11-utils faketime at-spi2-core python3-pyatspi cups
    clang libclang-rt-14-dev clang-format
    libical-dev calcurse khal radicale vdirsyncer curl
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
