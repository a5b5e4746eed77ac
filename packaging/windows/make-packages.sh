#!/usr/bin/env bash
# Makes the Windows packages from a Windows build tree:
#   OUT_DIR/mosuan-VERSION-windows-x64.zip    unzip and run
#   OUT_DIR/mosuan-VERSION-setup-x64.exe      per-user installer (no administrator rights)
#   OUT_DIR/mosuan-VERSION-source.tar.xz      the corresponding source (source-archive.sh)
# Both carry the two executables, a read-me, the sample history, our licence, the licence texts
# of everything the link maps say was linked (packaging/windows/licenses.tsv; a library without
# an entry there stops this script) and of what the window carries, and what relinking with
# another Qt needs. The same inputs give the same bytes: every time inside is SOURCE_DATE_EPOCH
# (by default the date of the last commit).
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "usage: $0 BUILD_DIR TOOLCHAIN_PREFIX OUT_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
prefix=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
python=/usr/bin/python3
packages=("$python" "$here/packages.py")

for exe in app/mosuan.exe backtest/mosuan-backtest.exe; do
    for file in "$build/$exe" "$build/$exe.map"; do
        [ -f "$file" ] || { echo "make-packages: $file is missing" >&2; exit 1; }
    done
done
for file in qtbase-config.summary build-info.txt; do
    [ -f "$prefix/$file" ] || { echo "make-packages: $prefix/$file is missing" >&2; exit 1; }
done

version=$("${packages[@]}" version "$build" "$source_dir")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
    { echo "make-packages: no version of the form X.Y.Z found: '$version'" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
    [ -n "$SOURCE_DATE_EPOCH" ] ||
        { echo "make-packages: no git history: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
revision=$(git -C "$source_dir" rev-parse HEAD 2>/dev/null || echo "unknown (not a git checkout)")
if [ "${revision:0:7}" != unknown ] && [ -n "$(git -C "$source_dir" status --porcelain)" ]; then
    revision="$revision, with local changes"
fi
qt_version=$(sed -n 's/.*qt6-base=\([0-9.]*\).*/\1/p' "$prefix/build-info.txt")
[ -n "$qt_version" ] || qt_version=6

# The project's addresses: only what packaging/project.conf sets.
conf_value() { sed -n "s/^$1=//p" "$source_dir/packaging/project.conf" | tail -n1; }
homepage=${MOSUAN_HOMEPAGE:-$(conf_value MOSUAN_HOMEPAGE)}
publisher=${MOSUAN_PUBLISHER:-$(conf_value MOSUAN_PUBLISHER)}
bug_tracker=${MOSUAN_BUG_TRACKER:-$(conf_value MOSUAN_BUG_TRACKER)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
mkdir -p "$stage/licenses" "$stage/relinking"

crlf() { sed 's/$/\r/'; }
# The corresponding source, beside the packages, and the Debian source packages it holds.
source_archive=mosuan-$version-source.tar.xz
debian_sources=$(sed -n 's/^sources: //p' "$prefix/build-info.txt" | tr ' ' '\n' |
    { grep -q '^Qt SVG: built' "$prefix/build-info.txt" && cat || grep -v '^qt6-svg='; } |
    sed 's/=/ /' | paste -sd, - | sed 's/,/, /g')
fill() {
    sed -e "s|@VERSION@|$version|g" -e "s|@QT_VERSION@|$qt_version|g" \
        -e "s|@REVISION@|$revision|g" -e "s|@SOURCE_ARCHIVE@|$source_archive|g" \
        -e "s|@DEBIAN_SOURCES@|$debian_sources|g" "$1" | crlf
}
install -m 0755 "$build/app/mosuan.exe" "$build/backtest/mosuan-backtest.exe" "$stage/"
# UTF-8 with a byte order mark, which every Notepad reads as UTF-8.
{ printf '\xef\xbb\xbf'; fill "$here/README.txt.in"; } > "$stage/README.txt"
{ printf '\xef\xbb\xbf'; fill "$here/RELINKING.txt.in"; } > "$stage/RELINKING.txt"
crlf < "$source_dir/LICENSE" > "$stage/LICENSE.txt"
cp "$source_dir/backtest/samples/sample-history.csv" "$stage/"
cp "$prefix/qtbase-config.summary" "$prefix/build-info.txt" "$stage/relinking/"
"${packages[@]}" licenses "$build" "$prefix" "$source_dir" "$stage/licenses"
find "$stage" -type d -exec chmod 0755 {} + -o -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/*.exe
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

zip=$out/mosuan-$version-windows-x64.zip
setup=$out/mosuan-$version-setup-x64.exe
"${packages[@]}" zip "$stage" "mosuan-$version" "$zip.tmp" "$SOURCE_DATE_EPOCH"
mv "$zip.tmp" "$zip"

"${packages[@]}" nsis-lists "$stage" "$work/install.nsh" "$work/uninstall.nsh"
# The installer's licence page: what the licences mean for the user, in Chinese first, and our
# licence; UTF-16 with its byte order mark, which NSIS shows as it is.
{ fill "$here/license-page.txt.in"; cat "$stage/LICENSE.txt"; } |
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } > "$work/license-page.txt"
size_kb=$(find "$stage" -type f -printf '%s\n' | awk '{ sum += $1 } END { print int((sum + 1023) / 1024) }')
# NSIS's messages only where it fails.
nsis() {
    if ! makensis -V2 -INPUTCHARSET UTF8 "$@" > "$work/makensis.log" 2>&1; then
        cat "$work/makensis.log" >&2
        echo "make-packages: makensis failed" >&2
        exit 1
    fi
}
icon=$source_dir/window/resources/calculator.ico
# The uninstaller first: the installer carries it as uninstall.exe.
nsis -DVERSION="$version" -DOUTFILE="$work/uninstall.exe" -DUNINSTALL_LIST="$work/uninstall.nsh" \
    -DICON="$icon" "$here/uninstaller.nsi"
touch -d "@$SOURCE_DATE_EPOCH" "$work/uninstall.exe"
defines=(-DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup.tmp" -DSIZE_KB="$size_kb"
    -DINSTALL_LIST="$work/install.nsh" -DUNINSTALLER="$work/uninstall.exe"
    -DLICENSE_PAGE="$work/license-page.txt" -DICON="$icon")
[ -z "$publisher" ] || defines+=(-DPUBLISHER="$publisher")
[ -z "$homepage" ] || defines+=(-DHOMEPAGE="$homepage")
[ -z "$bug_tracker" ] || defines+=(-DBUG_TRACKER="$bug_tracker")
nsis "${defines[@]}" "$here/installer.nsi"
mv "$setup.tmp" "$setup"
"$here/source-archive.sh" "$source_dir" "$prefix/build-info.txt" "$version" \
    "$out/$source_archive"
echo "$zip"
echo "$setup"
echo "$out/$source_archive"
