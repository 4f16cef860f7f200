#!/usr/bin/env bash
# Builds the Debian package of LEXIVORN, build/lexivorn_VERSION_amd64.deb, and checks it
# with lintian (an error fails the run). Install it with: apt-get install ./build/lexivorn_*.deb
# (Debian 12, as root; installs what is missing). LEXI_BUILD_DIR chooses another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${LEXI_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target lexivorn lexi_install_docs
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/lexivorn_*_amd64.deb | head -n 1)
lintian --fail-on error "$deb"
echo "Built $deb"
