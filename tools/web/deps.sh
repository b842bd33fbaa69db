#!/usr/bin/env bash
# Builds the libraries of the browser version (SDL2, SDL2_mixer with WAV only, SDL2_image with its
# built-in PNG decoder, Box2D, pugixml) with Emscripten from Debian's own source packages, into
# build/web-deps/prefix. Emscripten's port downloads are not used.
#
# The sources come through a private apt set-up under build/web-deps/apt (source lines made from the
# machine's Debian lines, its own lists and cache), so the machine's apt configuration is left
# alone. A finished build is kept: a rerun with this script unchanged returns at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="${TUMBLEWAG_WEB_DEPS:-$root/build/web-deps}"
prefix="$work/prefix"
stamp="$prefix/.built-by"
want="$(sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then exit 0; fi

# Debian's emscripten finds acorn for its JavaScript optimizer only on this path.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
packages=(libsdl2 libsdl2-mixer libsdl2-image box2d pugixml)

apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$work/src"
# One source line per Debian release line the machine already uses (its main suite, updates and
# security), signed by the Debian archive keyring.
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' | sort -u |
    awk -v c="$codename" -v k="$keyring" '$2 == c || index($2, c "-") == 1 {
        print "deb-src [signed-by=" k "] " $1 " " $2 " " $3 }' >"$apt_dir/sources.list"
if [ ! -s "$apt_dir/sources.list" ]; then
    echo "web deps: the machine's apt set-up names no Debian $codename release to take sources from" >&2
    exit 1
fi
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/parts"
          -o "Dir::State=$apt_dir" -o "Dir::State::lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::State::status=/var/lib/dpkg/status" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" -qq update
# Only what is not unpacked yet (a rerun after a failed build fetches nothing).
(
    cd "$work/src"
    for p in "${packages[@]}"; do
        version="$(apt-cache "${apt_opts[@]}" showsrc "$p" | awk '/^Version:/ {print $2; exit}')"
        upstream="${version#*:}"
        upstream="${upstream%-*}"
        dir="$(ls -d "$p-$upstream" 2>/dev/null || true)"
        [ -n "$dir" ] || apt-get "${apt_opts[@]}" -qq source "$p=$version" >"$work/src/$p.log" 2>&1 ||
            { cat "$work/src/$p.log" >&2; exit 1; }
    done
)
src_of() { ls -d "$work/src/$1"-[0-9]*/ | grep -v '\.orig' | head -1; }

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
build() {
    local name="$1" src="$2"; shift 2
    local log="$work/build/$name.log"
    mkdir -p "$work/build"
    if ! { emcmake cmake -S "$src" -B "$work/build/$name" "${common[@]}" "$@" &&
           cmake --build "$work/build/$name" && cmake --install "$work/build/$name"; } >"$log" 2>&1; then
        tail -40 "$log" >&2
        echo "web deps: building $name failed (log: $log)" >&2
        return 1
    fi
}

# SDL2's configure runs hundreds of compile checks, each an Emscripten link: it is the long pole, so
# Box2D and pugixml build beside it. No threads: the game runs on the browser's main loop.
build sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF &
sdl=$!
build box2d "$(src_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF &
b2=$!
build pugixml "$(src_of pugixml)" -DPUGIXML_BUILD_TESTS=OFF &
px=$!
fail=0
wait $sdl || fail=1
wait $b2 || fail=1
wait $px || fail=1
[ $fail -eq 0 ] || exit 1

mixer_off=()
for f in CMD FLAC MOD MP3 MIDI OPUS; do mixer_off+=("-DSDL2MIXER_$f=OFF"); done
build sdl2_mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    "${mixer_off[@]}" -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON &
mx=$!
image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do image_off+=("-DSDL2IMAGE_$f=OFF"); done
build sdl2_image "$(src_of libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON "${image_off[@]}" -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON &
im=$!
wait $mx || fail=1
wait $im || fail=1
[ $fail -eq 0 ] || exit 1
echo "$want" >"$stamp"
