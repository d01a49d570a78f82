#!/usr/bin/env bash
# The browser build: sets up what is missing, builds build/web/ (index.html and what it loads,
# each file with its brotli and gzip copies) and serves it.
#   scripts/web.sh [build|dist] [--port N] [--host ADDRESS]
#     build            build only, serve nothing
#     dist             build, then pack build/web/ as build/web-dist/pocket-heist-web-VERSION.zip
#                      for a static host (README: the browser build)
#     --port N         serve on port N (default 8080)
#     --host ADDRESS   listen on ADDRESS (default 127.0.0.1; 0.0.0.0 to reach it from a phone)
# Bullet and Recast/Detour are compiled from source: the tarballs in $HEIST_SOURCES (checked
# against its SHA256SUMS), else Debian's source packages of the versions the native build links.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

serve=1 dist=0 port=8080 host=127.0.0.1
while (($#)); do
  case "$1" in
    build) serve=0 ;;
    dist) serve=0 dist=1 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    --host) host="${2:?--host needs an address}"; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || ((port > 65535)); then
  echo "web.sh: --port takes a number from 0 to 65535, not '$port'" >&2
  exit 2
fi

bash scripts/install-deps.sh web

deps="$root/build/web-deps"
bullet_version=3.24
recast_version=e75adf8
bullet_tar="bullet3-${bullet_version}-src.tar.gz"
recast_tar="recastnavigation-${recast_version}.tar.gz"

# Unpacks a tarball's single top folder as $deps/NAME.
unpack() {
  local tarball="$1" name="$2" tmp
  tmp="$(mktemp -d "$deps/unpack.XXXXXX")"
  tar -xzf "$tarball" -C "$tmp"
  rm -rf "${deps:?}/$name"
  mv "$tmp"/*/ "$deps/$name"
  rm -rf "$tmp"
}

# Debian's source packages, through an apt configuration of our own: the system's sources and
# lists stay as they are. apt checks the downloads against the signed release files.
debian_sources() {
  local apt="$deps/apt" conf
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/get"
  . /etc/os-release
  echo "deb-src http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" >"$apt/sources.list"
  conf=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/none"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  apt-get "${conf[@]}" update -qq
  local bullet_pkg recast_pkg
  bullet_pkg="$(dpkg-query -W -f='${source:Package}=${source:Version}' libbullet-dev)"
  recast_pkg="$(dpkg-query -W -f='${source:Package}=${source:Version}' librecast-dev)"
  rm -rf "$apt/get" "$deps/bullet" "$deps/recast"
  local pkg name
  for pkg in "$bullet_pkg" "$recast_pkg"; do
    name="${pkg%%=*}"
    mkdir -p "$apt/get/$name"
    if ! (cd "$apt/get/$name" && apt-get "${conf[@]}" source -qq "$pkg"); then
      echo "web.sh: Debian's source package $pkg cannot be had here; point HEIST_SOURCES at a folder" \
           "holding $bullet_tar and $recast_tar with their SHA256SUMS" >&2
      exit 1
    fi
  done
  mv "$(find "$apt/get/${bullet_pkg%%=*}" -mindepth 1 -maxdepth 1 -type d | head -1)" "$deps/bullet"
  mv "$(find "$apt/get/${recast_pkg%%=*}" -mindepth 1 -maxdepth 1 -type d | head -1)" "$deps/recast"
  echo "Debian source packages $bullet_pkg $recast_pkg" >"$deps/ORIGIN"
}

# Both libraries unpacked where the build looks, from the origin ORIGIN records.
prepared() {
  [ -f "$deps/ORIGIN" ] && [ -f "$deps/bullet/src/btBulletDynamicsCommon.h" ] &&
    [ -f "$deps/recast/Recast/Include/Recast.h" ] && [ "$(cat "$deps/ORIGIN")" = "$1" ]
}

prepare_sources() {
  mkdir -p "$deps"
  local want
  # Where the project is checked out beside the shared sources (as in CI), they serve by default.
  if [ -z "${HEIST_SOURCES:-}" ] && [ -f "$root/../shared/sources/SHA256SUMS" ]; then
    HEIST_SOURCES="$root/../shared/sources"
  fi
  if [ -n "${HEIST_SOURCES:-}" ] && [ -d "$HEIST_SOURCES" ]; then
    want="$(cd "$HEIST_SOURCES" && grep -E " \*?($bullet_tar|$recast_tar)\$" SHA256SUMS)"
    if prepared "tarballs from $HEIST_SOURCES: $want"; then return; fi
    rm -f "$deps/ORIGIN"
    if [ "$(wc -l <<<"$want")" -ne 2 ]; then
      echo "web.sh: $HEIST_SOURCES/SHA256SUMS does not list $bullet_tar and $recast_tar" >&2
      exit 1
    fi
    (cd "$HEIST_SOURCES" && sha256sum --quiet -c - <<<"$want") || {
      echo "web.sh: the tarballs in $HEIST_SOURCES do not match its SHA256SUMS" >&2
      exit 1
    }
    unpack "$HEIST_SOURCES/$bullet_tar" bullet
    unpack "$HEIST_SOURCES/$recast_tar" recast
    echo "tarballs from $HEIST_SOURCES: $want" >"$deps/ORIGIN"
  elif [ -f "$deps/ORIGIN" ] && grep -q '^Debian source packages' "$deps/ORIGIN" && prepared "$(cat "$deps/ORIGIN")"; then
    return
  else
    echo "web.sh: no HEIST_SOURCES folder; taking Debian's source packages" >&2
    rm -f "$deps/ORIGIN"
    debian_sources
  fi
}
prepare_sources

# Debian's emscripten keeps a read-only, frozen cache of its libraries under /usr/share: ours
# starts from a copy of it and may add to it.
export EM_CACHE="$root/build/em-cache" EM_FROZEN_CACHE=""
if [ ! -f "$EM_CACHE/sysroot_install.stamp" ]; then
  system_cache=/usr/share/emscripten/cache
  rm -rf "$EM_CACHE" && mkdir -p "$EM_CACHE/sysroot/lib/wasm32-emscripten"
  cp -a "$system_cache/sysroot/include" "$system_cache/sysroot/bin" "$EM_CACHE/sysroot/"
  cp -a "$system_cache"/sysroot/lib/wasm32-emscripten/*.{a,o,json} "$EM_CACHE/sysroot/lib/wasm32-emscripten/"
  cp -a "$system_cache/sysroot_install.stamp" "$EM_CACHE/"
fi
# emcc's JavaScript tools need Debian's node modules (acorn), which a node from elsewhere does
# not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# emcc writes into the build's own folder; bundle.py makes the page's folder from it: names of
# the content's hash, and the compressed copies.
out="$root/build/web"
built="$root/build/web-cmake/page"
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHEIST_WEB_DEPS="$deps" -DHEIST_WEB_OUT="$built" >/dev/null
cmake --build build/web-cmake -j "${HEIST_JOBS:-$(nproc)}"
python3 web/bundle.py "$built" "$out"
cp "$deps/ORIGIN" "$out/SOURCES.txt"
python3 web/cache_list.py "$out"
echo "web.sh: built $out ($(cat "$deps/ORIGIN" | head -c 60)...)" >&2

if ((dist)); then
  version="$(git describe --tags --always --dirty 2>/dev/null || echo unversioned)"
  zip_file="$root/build/web-dist/pocket-heist-web-$version.zip"
  mkdir -p "$root/build/web-dist"
  rm -f "$zip_file"
  # -X: no owners or extra times; the copies keep their times, so the server's rule still holds.
  (cd "$out" && zip -q -X -r "$zip_file" .)
  echo "web.sh: packed $zip_file ($(stat -c %s "$zip_file") bytes)" >&2
  echo "$zip_file"
fi

if ((serve)); then
  exec python3 scripts/web_server.py --host "$host" --port "$port" "$out"
fi
