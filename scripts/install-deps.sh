#!/usr/bin/env bash
# Installs the Debian packages the project needs and that are not installed yet: what
# debian/control declares (the package's build dependencies, with build-essential, and the
# packages it depends on and recommends) and what only development and the tests need
# (packages.txt). With --check it installs nothing and only fails, naming what is missing. Either
# way it looks before anything else, so with everything there it never runs sudo nor asks for a
# password.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source=$(dirname "$here")

# The literal package names of one field of debian/control's binary package (the first of a
# set of alternatives; versions, architectures and substitution variables left out).
control_field() {
    awk -v field="$1" '
        /^Package:/ { binary = 1 }
        binary && /^[^ \t#]/ { on = (index($0, field ":") == 1); sub("^" field ":", "") }
        binary && on && !/^#/ { print }
    ' "$source/debian/control" | tr ',' '\n' | sed -e 's/|.*//' -e 's/[[(<].*//' -e 's/\s//g' |
        grep -Ev '^(\$\{.*\})?$' || true
}

mapfile -t wanted < <(grep -Ev '^\s*(#|$)' "$here/packages.txt"; control_field Depends;
                      control_field Recommends)
missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
# dpkg-checkbuilddeps (dpkg-dev) reads Build-Depends as dpkg-buildpackage will, build-essential
# included; without it, the build dependencies count as missing.
build_deps_met=false
if command -v dpkg-checkbuilddeps > /dev/null &&
    (cd "$source" && dpkg-checkbuilddeps) > /dev/null 2>&1; then
    build_deps_met=true
fi
[ ${#missing[@]} -eq 0 ] && $build_deps_met && exit 0
if [ "${1:-}" = --check ]; then
    $build_deps_met || missing+=("the build dependencies of debian/control")
    echo "Missing: ${missing[*]}"
    exit 1
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y --no-install-recommends)
echo "Installing: ${missing[*]}${missing[*]:+ }$($build_deps_met || echo "and the build dependencies of debian/control")"
"${sudo[@]}" apt-get update
# apt reads the same Build-Depends, and adds build-essential, as dpkg-checkbuilddeps expects.
$build_deps_met || "${apt[@]}" build-dep "$source"
[ ${#missing[@]} -eq 0 ] || "${apt[@]}" install "${missing[@]}"
