#!/usr/bin/env bash
# pack-data.sh HOST_DATA OUT: the desktop build's generated data made small enough to download.
# Pictures become palette PNGs (pngquant; the original is kept where that would cost visible
# quality or save nothing); the music is mixed down to mono, which halves it and costs little (its
# stereo side is 14 dB below its middle), at the same 44,100 Hz as the sound effects, so no clip is
# resampled when it loads; sound effects and everything else are copied as they are. Only files
# newer than their packed copy are redone.
set -euo pipefail
src="$(cd "$1" && pwd)"
out="$2"
# A changed recipe redoes everything.
recipe="$(sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)"
if [ "$(cat "$out/.recipe" 2>/dev/null)" != "$recipe" ]; then rm -rf "$out"; fi
mkdir -p "$out"
echo "$recipe" >"$out/.recipe"

# What the desktop data no longer has goes from the packed copy too.
(cd "$out" && find . -type f ! -name .recipe) | while read -r f; do
    [ -e "$src/$f" ] || rm -f "$out/$f"
done

pack_one() {
    local src="$1" out="$2" f="$3"
    local from="$src/$f" to="$out/$f"
    [ "$to" -nt "$from" ] && return 0
    mkdir -p "$(dirname "$to")"
    case "$f" in
    *.png)
        rm -f "$to.tmp"
        # Exit 98/99: no smaller file, or not within the quality floor; keep the original then.
        if pngquant --quality 70-95 --speed 3 --skip-if-larger --strip --output "$to.tmp" -- "$from" 2>/dev/null; then
            mv "$to.tmp" "$to"
        else
            rm -f "$to.tmp"
            cp "$from" "$to"
        fi
        ;;
    music/*.wav)
        sox -q "$from" -c 1 -b 16 "$to.tmp.wav"
        mv "$to.tmp.wav" "$to"
        ;;
    *)
        cp "$from" "$to"
        ;;
    esac
}
export -f pack_one
(cd "$src" && find . -type f -printf '%P\n') |
    xargs -P "$(nproc)" -I{} bash -c 'pack_one "$@"' _ "$src" "$out" {}
