#!/usr/bin/env bash
# Shared set-up for ./play, ./run-tests and .ci/run: install missing Debian packages,
# then configure and build the given CMake preset (only $BUILD_TARGETS when set). Quiet when all
# is present.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing() {
  local wanted missing=()
  mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$root/tools/deps.txt")
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build_preset() {
  local preset="$1"; shift
  local log
  log="$(mktemp)"
  if ! cmake --preset "$preset" -S "$root" "$@" >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"
    echo "configuring ($preset) failed" >&2
    return 1
  fi
  # Keep the console quiet on success; show everything when the build breaks.
  if ! cmake --build --preset "$preset" ${BUILD_TARGETS:+--target $BUILD_TARGETS} >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"
    echo "building ($preset) failed" >&2
    return 1
  fi
  rm -f "$log"
}

install_missing
