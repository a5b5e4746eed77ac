# The Wine prefix and settings every run of the Windows build shares (sourced): one prefix kept
# with the Windows tool chain's cache; Wine's own debug messages and its offers to install Mono
# and Gecko are turned off.
export WINEPREFIX="${MOSUAN_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/mosuan/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
