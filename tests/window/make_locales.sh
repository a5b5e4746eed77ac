#!/bin/sh
# Compiles the UTF-8 locales named after DIR into DIR, for tests run with LOCPATH=DIR, unless they
# are there already; the machine's own locales stay as they are.
set -eu
dir=$1
shift
mkdir -p "$dir"
for locale in "$@"; do
    [ -d "$dir/$locale.UTF-8" ] || localedef -i "$locale" -f UTF-8 "$dir/$locale.UTF-8"
done
