# What the benchmark scripts share, sourced from the repository's root: the options they all take
# and the release build they measure. A script sets its defaults first, and may define
# bench_option to take options of its own (it returns non-zero for one it does not know).
quick=0
build=1
build_dir=build/bench-release

bench_parse_options() {
    while [ $# -gt 0 ]; do
        case "$1" in
            --runs) runs=$2; shift ;;
            --quick) quick=1 ;;
            --no-build) build=0 ;;
            --build-dir) build_dir=$2; shift ;;
            *)
                if ! declare -F bench_option >/dev/null || ! bench_option "$1"; then
                    echo "unknown option: $1" >&2
                    exit 2
                fi
                ;;
        esac
        shift
    done
}

# Builds the targets named in release, in a folder of its own and without the tests, unless the
# caller said --no-build.
bench_build() {
    [ "$build" -eq 1 ] || return 0
    scripts/install-deps.sh
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMOSUAN_WERROR=ON \
        -DMOSUAN_BUILD_BENCH=ON >/dev/null
    cmake --build "$build_dir" --target "$@"
}

# Stops the script unless every program named was built.
bench_require() {
    for f in "$@"; do
        [ -x "$f" ] || { echo "not built: $f" >&2; exit 1; }
    done
}
