# Sourced by the scripts that fetch Debian source packages. private_deb_src DIR writes into DIR
# an apt configuration whose deb-src entries mirror the machine's own deb entries (one-line and
# deb822 files alike) and sets private_apt to the apt-get command that uses it; the machine's
# apt sources are left as they are.
private_deb_src() {
    local dir=$1 list sources
    mkdir -p "$dir/lists/partial" "$dir/sources.list.d"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^\s*deb\s/deb-src /p' "$list"
    done > "$dir/sources.list"
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -f "$sources" ] || continue
        sed -E 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$sources" > "$dir/sources.list.d/$(basename "$sources")"
    done
    private_apt=(apt-get -q -o "Dir::Etc::SourceList=$dir/sources.list"
        -o "Dir::Etc::SourceParts=$dir/sources.list.d" -o "Dir::State::Lists=$dir/lists"
        -o "Dir::Cache=$dir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
}
