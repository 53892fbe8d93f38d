#!/usr/bin/env bash
# Installs from Debian's packages everything the builds and tests need, and fetches LAME's source.
# Quick when everything is already present.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  wine wine64 xvfb x11-utils imagemagick xdotool
  fonts-liberation fonts-dejavu-core fonts-wine
  googletest mpg123 lame dpkg-dev file xxd
  dosfstools mtools openssl python3 clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# LAME's source package, from the same Debian archive apt already uses.
src="$here/.cache/lame-src"
if [ ! -d "$src" ] || [ -z "$(ls -d "$src"/lame-*/ 2>/dev/null)" ]; then
  if ! grep -rqs '^Types: .*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > /etc/apt/sources.list.d/velmora-src.sources
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/velmora-src.list
    fi
    apt-get update -qq
  fi
  mkdir -p "$src"
  (cd "$src" && apt-get source -qq lame >/dev/null 2>&1 || (cd "$src" && apt-get source lame))
fi
echo "setup: ready"
