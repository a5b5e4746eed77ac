#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage in a copy of the source tree, so that the
# checkout stays clean, and leaves the .deb files (with their .buildinfo and .changes) in OUT_DIR.
# Usage: scripts/build-package.sh [OUT_DIR]   (default: build/package)
# The build dependencies are those of debian/control: `sudo apt-get build-dep ./` installs them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out_dir=$(mkdir -p "${1:-build/package}" && cd "${1:-build/package}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What git tracks and what it would track, as it is in the working tree, so that a change is
# packaged before it is committed; outside a git checkout, everything but the build trees. The
# copies are dated now, as in a fresh clone: nothing in the package may depend on those dates.
mkdir "$work/mosuan"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar -c --null -T - | tar -x --touch -C "$work/mosuan"
else
    tar -c --exclude=./build --exclude='./obj-*' . | tar -x --touch -C "$work/mosuan"
fi

(cd "$work/mosuan" && dpkg-buildpackage -us -uc -b)

rm -f "$out_dir"/mosuan*_*.deb "$out_dir"/mosuan_*.buildinfo "$out_dir"/mosuan_*.changes
mv "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out_dir"/
ls "$out_dir"/*.deb
