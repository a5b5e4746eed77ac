#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as .clang-format says. Versions of clang-format
# format the same file differently, so the check uses one: this one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
version=14

# clang-format-14, or a plain clang-format that is version 14.
format=
for candidate in "clang-format-$version" clang-format; do
    if command -v "$candidate" > /dev/null &&
        [[ "$("$candidate" --version)" =~ version\ $version\. ]]; then
        format=$candidate
        break
    fi
done
if [ -z "$format" ]; then
    echo "The format check needs clang-format $version (Debian package clang-format-$version)" >&2
    exit 1
fi

mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
"$format" --dry-run --Werror "${files[@]}"
echo "Formatting: ${#files[@]} files checked with $format"
