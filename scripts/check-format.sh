#!/usr/bin/env bash
# Fails when a tracked C++ source or header is not laid out as .clang-format says, naming the
# files and the command that formats them. The tree is formatted with clang-format 14, the
# version Debian 12 ships; another version may lay out a few constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
fix="git ls-files '*.cpp' '*.h' | xargs clang-format -i"
if ! command -v clang-format > /dev/null; then
  echo "clang-format is missing: bash scripts/deps.sh installs it." >&2
  exit 1
fi
if ! report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror 2>&1); then
  files=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<< "$report" |
    cut -d: -f1 | sort -u || true)
  if [ -z "$files" ]; then
    # Not a layout difference: clang-format could not do its work (a file it could not read).
    echo "$report" >&2
    exit 1
  fi
  echo "These files are not formatted as .clang-format says:" >&2
  sed 's/^/  /' <<< "$files" >&2
  version=$(clang-format --version)
  case $version in
    *"version 14."*) ;;
    *) echo "This clang-format is not version 14 ($version): its layout may differ." >&2 ;;
  esac
  echo "Format them with:  $fix" >&2
  exit 1
fi
