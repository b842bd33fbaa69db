#!/usr/bin/env bash
# Shared set-up for ./play and ./run-tests: install missing Debian packages,
# then configure and build the given CMake preset. Quiet when all is present.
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
  cmake --preset "$preset" -S "$root" "$@" >/dev/null
  cmake --build --preset "$preset" -- --quiet 2>&1 | grep -v '^ninja: no work to do' || true
  test "${PIPESTATUS[0]}" -eq 0
}

install_missing
