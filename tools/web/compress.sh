#!/usr/bin/env bash
# compress.sh SITE: a .gz beside every file of the page that gzip makes smaller, for servers to
# send with Content-Encoding: gzip. Only files newer than their copy are redone.
set -euo pipefail
site="$1"
find "$site" -type f ! -name '*.gz' -printf '%P\n' | while read -r f; do
    [ "$site/$f.gz" -nt "$site/$f" ] && continue
    gzip -9 -n -c "$site/$f" >"$site/$f.gz.tmp"
    if [ "$(stat -c %s "$site/$f.gz.tmp")" -lt "$(stat -c %s "$site/$f")" ]; then
        mv "$site/$f.gz.tmp" "$site/$f.gz"
    else
        rm -f "$site/$f.gz.tmp" "$site/$f.gz"
    fi
done
