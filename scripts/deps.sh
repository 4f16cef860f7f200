#!/usr/bin/env bash
# Installs what building, running and testing LEXIVORN needs on Debian 12, if it is missing
# (xvfb, dbus, at-spi2-core and python3-pyatspi: the check of what screen readers read;
# libxml2-utils, chromium, libreoffice-calc-nogui and puppeteer-core: the checks of the exports;
# qt6-base-private-dev: switching accessibility on in a test, as a screen reader does;
# pkgconf and libxcb1-dev: the start bench, which watches the X server for the main window;
# libicu-dev: the alphabetical order; dict-freedict-fra-eng: a real UTF-8 glossary for the
# tests; fonts-noto-core and fonts-noto-cjk: fonts for every script).
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-qpa-plugins fonts-liberation2 poppler-utils
  libicu-dev pkg-config desktop-file-utils appstream lintian dpkg-dev file git clang-format
  xvfb dbus at-spi2-core python3-pyatspi qt6-base-private-dev
  libxml2-utils chromium libreoffice-calc-nogui
  pkgconf libxcb1-dev
  dict-freedict-fra-eng fonts-noto-core fonts-noto-cjk)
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

# The exported web page is tested in Chromium through puppeteer-core (which downloads no
# browser), pinned in tests/web/package.json and installed there, not globally. Node.js may
# come from Debian or from elsewhere (NodeSource, which brings its own npm).
if ! command -v npm >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends nodejs npm
fi
web="$(cd "$(dirname "$0")/../tests/web" && pwd)"
if [ ! -d "$web/node_modules/puppeteer-core" ]; then
  (cd "$web" && npm ci --no-audit --no-fund)
fi
