# Sourced by scripts/setup-windows and scripts/setup-linux-deps, which build libraries from
# their Debian sources into a prefix outside the clone. The prefix is named after the versions
# it is built from, so it is built once per set of versions and shared by every clone.
# ZELK_CACHE_DIR moves the cache (default /var/cache/zelk). The functions share their results
# through these variables: versions, cache, prefix, work, stage.

log() { echo "$(basename "$0"): $*" >&2; }
source_version() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }

# deps_locate NAME RECIPE PACKAGE...: sets versions (the recipe's number and the source version
# of each installed PACKAGE) and prefix, the cache's NAME-<digest of versions>.
deps_locate() {
  local name=$1 recipe=$2
  shift 2
  versions=$(
    echo "recipe=$recipe"
    for p in "$@"; do
      source_version "$p"
      echo
    done
  )
  cache=${ZELK_CACHE_DIR:-/var/cache/zelk}
  prefix=$cache/$name-$(sha256sum <<<"$versions" | cut -c1-16)
}

# deps_begin NAME: makes the work directory (removed on exit), whose prefix/ is where the
# libraries are installed until deps_finish moves it into place.
deps_begin() {
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/$1-build.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  stage=$work/prefix
  mkdir -p "$work/src"
}

# deps_fetch_sources PACKAGE...: unpacks the source package of each installed PACKAGE, at its
# installed version, into $work/src. Source packages come through a source list of our own,
# made from the machine's apt sources with deb-src in place of deb, and their own package
# lists, so the system's lists stay untouched.
deps_fetch_sources() {
  local apt_dir=$work/apt f p
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb /deb-src /p' "$f"
  done >"$apt_dir/sources/deb-src.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources/$(basename "$f")"
  done
  local apt_src=(apt-get -qq -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_dir/sources" -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root)
  "${apt_src[@]}" update >&2
  for p in "$@"; do
    (cd "$work/src" && "${apt_src[@]}" source "$(source_version "$p")" >&2)
  done
}

# source_dir NAME: the unpacked source tree of source package NAME.
source_dir() { find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

# deps_build SOURCE CMAKE_ARGUMENT...: builds a CMake project as static libraries, optimised,
# and installs it into the stage.
deps_build() {
  local source=$1
  shift
  cmake -S "$source" -B "$source/build-deps" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$source/build-deps" -j"$(nproc)" >&2
  cmake --install "$source/build-deps" >&2
}

# deps_finish: moves the stage into place as the prefix. Package files name the directory they
# were installed to; they must name where they end up.
deps_finish() {
  grep -rlF --include="*.pc" --include="*.cmake" "$stage" "$stage" | xargs -r sed -i "s|$stage|$prefix|g"
  echo "$versions" >"$stage/VERSIONS"
  mv -T "$stage" "$prefix"
  log "done"
}
