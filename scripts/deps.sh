#!/usr/bin/env bash
# Installs what building, running and testing LEXIVORN needs on Debian 12, if it is missing
# (xvfb, dbus, at-spi2-core and python3-pyatspi: the check of what screen readers read;
# qt6-base-private-dev: switching accessibility on in a test, as a screen reader does).
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-qpa-plugins fonts-liberation2 poppler-utils
  desktop-file-utils appstream lintian dpkg-dev file git clang-format
  xvfb dbus at-spi2-core python3-pyatspi qt6-base-private-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
