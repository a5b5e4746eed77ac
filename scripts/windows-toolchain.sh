#!/usr/bin/env bash
# Builds, once per machine, what the Windows build links: a static Qt (qtbase and qtsvg) and
# libjpeg-turbo for 64-bit Windows, from Debian's own source packages of the same versions as the
# host's Qt tools, with Debian's MinGW-w64. The result is cached outside the clone under
# ${XDG_CACHE_HOME:-$HOME/.cache}/mosuan/, in a folder named by a key of the source versions, the
# compiler and this build's configuration, so that only a fresh machine (or a changed
# configuration) pays for it. Prints the prefix to build against as its last line.
#
# The sources come through a private apt configuration whose deb-src entries mirror the
# machine's own deb entries; the machine's apt sources are left as they are.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$here")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/mosuan
jobs=$(nproc)

source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
qtbase=$(source_of qt6-base-dev)
qtsvg=$(source_of qt6-svg-dev)
libjpeg=$(source_of libjpeg62-turbo-dev)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
# Only what the program and its tests use. Debian's repack has no wintab, so no tablet events;
# without OpenGL, dynamic OpenGL goes too (the window draws in software). Without Direct2D, Qt
# 6.4 leaves its DirectWrite font database out of Qt GUI but not out of the Windows plug-in, so
# DirectWrite 3 goes as well: text is drawn by Windows' GDI, Qt's default on Windows. Qt's own copies of
# zlib, libpng, FreeType, HarfBuzz, PCRE2 and double-conversion are linked, so the executables
# import nothing but Windows' own libraries. Qt's JPEG plugin is left out: the background is
# decoded with libjpeg directly.
qtbase_options=(-DBUILD_SHARED_LIBS=OFF
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF)
libjpeg_options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF)
# Bump when what lands in the prefix changes without a change of the options above.
layout=1
key=$(printf '%s\n' "$qtbase" "$qtsvg" "$libjpeg" "$compiler" "${qtbase_options[@]}" \
    "${libjpeg_options[@]}" "$layout" | cat - "$source_dir/cmake/mingw-w64.cmake" |
    sha256sum | cut -c1-16)
prefix=$cache/windows-$key

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
exec 9> "$cache/windows.lock"
flock 9
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }
echo "Building Qt and libjpeg for Windows into $prefix (once per machine)" >&2
started=$(date +%s)
work=$cache/work-$key
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/src"
# Qt records the tool chain file's path in its package files, so it is kept beside the result.
cp "$source_dir/cmake/mingw-w64.cmake" "$prefix/mingw-w64.cmake"
toolchain=$prefix/mingw-w64.cmake

source "$here/deb-src-apt.sh"
private_deb_src "$work/apt"
log=$work/build.log
run() {
    if ! "$@" >> "$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "windows-toolchain: failed: $*" >&2
        exit 1
    fi
}
run "${private_apt[@]}" update
(cd "$work/src" && run "${private_apt[@]}" source "$qtbase" "$libjpeg")
# Qt SVG only writes the .svg charts; where its source is not to be had, the build goes on
# without it (the .exe files then write .png charts only) and says so.
have_svg=true
(cd "$work/src" && "${private_apt[@]}" source "$qtsvg" >> "$log" 2>&1) || {
    have_svg=false
    echo "windows-toolchain: the source of $qtsvg could not be fetched; building without Qt SVG" >&2
}

step() { echo "windows-toolchain: $1 ($(( $(date +%s) - started )) s)" >&2; }

step "libjpeg-turbo"
run cmake -G Ninja -S "$work/src/libjpeg-turbo-"*/ -B "$work/libjpeg" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${libjpeg_options[@]}"
run cmake --build "$work/libjpeg" -j "$jobs"
run cmake --install "$work/libjpeg"

step "qtbase"
run cmake -G Ninja -S "$work/src/qt6-base-"*/ -B "$work/qtbase" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${qtbase_options[@]}"
cp "$work/qtbase/config.summary" "$prefix/qtbase-config.summary"
run cmake --build "$work/qtbase" -j "$jobs"
run cmake --install "$work/qtbase"

if $have_svg; then
    step "qtsvg"
    run cmake -G Ninja -S "$work/src/qt6-svg-"*/ -B "$work/qtsvg" \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    run cmake --build "$work/qtsvg" -j "$jobs"
    run cmake --install "$work/qtsvg"
fi

# The licence texts and attributions of what the executables link, for the Windows packages
# (packaging/windows/licenses.tsv says which of them each linked library needs). Qt keeps its own
# licences in LICENSES/, PCRE2 spells LICENCE, FreeType's are *-LICENSE.txt and docs/FTL.TXT.
for package in "$work/src/"*/; do
    name=$(basename "$package")
    mkdir -p "$prefix/sources/$name"
    (cd "$package" && find . -path ./debian/patches -prune -o \( -name copyright -path './debian/*' \
        -o -name 'qt_attribution.json' -o -name 'LICENSE*' -o -name 'LICENCE*' -o -name 'COPYING*' \
        -o -name '*-LICENSE.txt' -o -name 'FTL.TXT' -o -path './LICENSES/*' \
        -o -name 'README.ijg' \) -type f -print | grep -v '/tests/\|/examples/' |
        xargs -d '\n' cp --parents -p -t "$prefix/sources/$name")
done

seconds=$(( $(date +%s) - started ))
printf 'sources: %s %s %s\nQt SVG: %s\ncompiler: %s\nbuild seconds: %s\nsize: %s\n' \
    "$qtbase" "$qtsvg" "$libjpeg" "$($have_svg && echo built || echo "not built (no source)")" \
    "$compiler" "$seconds" "$(du -sh "$prefix" | cut -f1)" \
    > "$prefix/build-info.txt"
cat "$prefix/build-info.txt" >&2
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
