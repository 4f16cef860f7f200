#!/usr/bin/env bash
# Builds LEXIVORN and starts it on its default glossary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target lexivorn
exec ./build/lexivorn/lexivorn "$@"
