#!/usr/bin/env bash
# Builds the Windows packages from a clean clone on Debian 12, in one command:
#   dist/mosuan-VERSION-windows-x64.zip     unzip and run
#   dist/mosuan-VERSION-setup-x64.exe       per-user installer
# It installs the missing Debian packages, builds Qt and libjpeg for Windows once per machine
# (scripts/windows-toolchain.sh, cached under ~/.cache/mosuan), cross-builds the release build
# into build/windows, makes both packages and lists them with their sizes and SHA-256 (also
# written to dist/SHA256SUMS, to publish beside them).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$(dirname "$here")"

scripts/install-deps.sh
prefix=$(scripts/windows-toolchain.sh | tail -n1)
export MOSUAN_WINDOWS_PREFIX=$prefix
cmake --preset windows
cmake --build --preset windows
mkdir -p dist
packaging/windows/make-packages.sh build/windows "$prefix" dist > dist/.made
mapfile -t made < dist/.made
rm dist/.made

(cd dist && sha256sum -- "${made[@]##*/}" > SHA256SUMS)
echo
echo "Windows packages:"
for file in "${made[@]}"; do
    printf '  %-40s %8s  sha256 %s\n' "dist/${file##*/}" \
        "$(numfmt --to=iec --suffix=B --format='%.1f' "$(stat -c %s "$file")")" \
        "$(sha256sum < "$file" | cut -d' ' -f1)"
done
echo "  dist/SHA256SUMS"
