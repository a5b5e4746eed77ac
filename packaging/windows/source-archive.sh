#!/usr/bin/env bash
# Writes the corresponding source of the Windows packages: our source at the packaged revision
# (git archive) and the exact Debian source packages of what the executables link statically
# (Qt, and Qt SVG where it was built, and libjpeg-turbo), as build-info.txt of the tool chain
# names them.
#
#   source-archive.sh SOURCE_DIR BUILD_INFO VERSION OUT_FILE
#
# OUT_FILE is a .tar.xz holding mosuan-VERSION-source/mosuan/ (our tree) and
# mosuan-VERSION-source/debian/ (each package's .dsc, .orig and .debian files). The Debian files
# are fetched once per machine, into ${XDG_CACHE_HOME:-$HOME/.cache}/mosuan/debian-sources,
# through a private apt configuration whose deb-src entries mirror the machine's deb entries, as
# scripts/windows-toolchain.sh fetches them; the machine's apt sources are left as they are.
# The same inputs give the same bytes.
set -euo pipefail
if [ $# -ne 4 ]; then
    echo "usage: $0 SOURCE_DIR BUILD_INFO VERSION OUT_FILE" >&2
    exit 2
fi
source_dir=$1
build_info=$2
version=$3
out=$4

# "sources: qt6-base=V qt6-svg=V libjpeg-turbo=V", and whether Qt SVG was built.
read -r -a packages <<< "$(sed -n 's/^sources: //p' "$build_info")"
[ ${#packages[@]} -gt 0 ] || { echo "source-archive: no sources in $build_info" >&2; exit 1; }
if ! grep -q '^Qt SVG: built' "$build_info"; then
    mapfile -t packages < <(printf '%s\n' "${packages[@]}" | grep -v '^qt6-svg=')
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/mosuan/debian-sources
mkdir -p "$cache"
exec 9> "$cache/.lock"
flock 9
# Each package's files, as its .dsc lists them; fetched where any is missing.
files_of() {
    local package=${1%%=*} upstream=${1#*=} dsc
    upstream=${upstream#*:}
    dsc=$cache/${package}_${upstream}.dsc
    [ -f "$dsc" ] || return 1
    echo "$dsc"
    sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* \(.*\)$/\1/p' "$dsc" |
        while read -r name; do
            [ -f "$cache/$name" ] || return 1
            echo "$cache/$name"
        done
}
missing=()
for package in "${packages[@]}"; do
    files_of "$package" > /dev/null || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt=$cache/.apt
    rm -rf "$apt"
    source "$source_dir/scripts/deb-src-apt.sh"
    private_deb_src "$apt"
    if ! { "${private_apt[@]}" update && (cd "$cache" && "${private_apt[@]}" source --download-only \
            "${missing[@]}"); } > "$apt/log" 2>&1; then
        tail -n 20 "$apt/log" >&2
        echo "source-archive: could not fetch the Debian sources of ${missing[*]}" >&2
        exit 1
    fi
    rm -rf "$apt"
fi
debian_files=()
for package in "${packages[@]}"; do
    listed=$(files_of "$package") ||
        { echo "source-archive: the files of $package are incomplete in $cache" >&2; exit 1; }
    mapfile -t found <<< "$listed"
    debian_files+=("${found[@]}")
done

top=mosuan-$version-source
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The archive is two xz streams one after the other, which xz and tar read as one: first the
# Debian files, compressed once per machine and kept (they make up nearly all of it and are
# compressed already), as tar members without the end-of-archive blocks; then our tree, as git
# archive writes it.
part=$cache/$(printf '%s\n' "$top" "${debian_files[@]##*/}" | sha256sum | cut -c1-16).tar.xz
if [ ! -f "$part" ]; then
    # Without a time of ours (the epoch), so that the part is the same for every revision.
    /usr/bin/python3 - "$part.tmp" "$top/debian" "${debian_files[@]}" <<'PY'
import lzma, os, sys, tarfile
out, folder, files = sys.argv[1], sys.argv[2], sorted(sys.argv[3:])
with lzma.open(out, "wb", preset=1) as stream:
    archive = tarfile.open(fileobj=stream, mode="w", format=tarfile.GNU_FORMAT)
    for path in files:
        info = tarfile.TarInfo(f"{folder}/{os.path.basename(path)}")
        info.size, info.mtime, info.mode = os.path.getsize(path), 0, 0o644
        with open(path, "rb") as f:
            archive.addfile(info, f)
    # Left unclosed: tarfile would end the archive here, before our tree.
PY
    mv "$part.tmp" "$part"
fi
# Our files carry the commit's time, as git archive gives them.
git -C "$source_dir" archive --format=tar --prefix="$top/mosuan/" HEAD | xz -T1 -6 > "$work/ours.xz"
cat "$part" "$work/ours.xz" > "$out.tmp"
mv "$out.tmp" "$out"
