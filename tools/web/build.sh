#!/usr/bin/env bash
# Builds the browser version into build/web/site: installs what is missing, makes the desktop
# build's generated art and sound, the libraries from Debian's sources (tools/web/deps.sh, cached
# in build/web-deps) and the game with the `web` preset. Quiet when all goes well.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/setup.sh"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
step() {
    local what="$1"; shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "web build: $what failed" >&2
        exit 1
    fi
}
if [ ! -f "$root/build/default/CMakeCache.txt" ]; then
    step "configuring the desktop build" cmake --preset default -S "$root"
fi
step "generating the art and sound" cmake --build "$root/build/default" --target assets
step "building the libraries" "$root/tools/web/deps.sh"
cd "$root"
build_preset web
echo "$root/build/web/site"
