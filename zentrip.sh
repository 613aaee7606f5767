#!/usr/bin/env bash
# One entry point for players and developers:
#   ./zentrip.sh run     install what is missing, build Release, play in a window
#   ./zentrip.sh test    install, build Debug with sanitizers and the fuzz tree, run every test
#   ./zentrip.sh bench   build Release with benchmarks and print the figures
#   ./zentrip.sh deb     build the Debian package (Release, hardened, stripped); prints its path last
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=${ZENTRIP_JOBS:-$(( $(nproc) > 4 ? 4 : $(nproc) ))}

say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

install_packages() {
  mapfile -t wanted < <(grep -v '^\s*#' deploy/apt-packages.txt | sed '/^\s*$/d')
  missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "Installing: ${missing[*]}"
  local SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then SUDO=(sudo -n); else
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get install -y -q "${missing[@]}" || {
    "${SUDO[@]}" apt-get update -q && "${SUDO[@]}" apt-get install -y -q "${missing[@]}"
  }
}

configure_build() {  # dir, then extra cmake arguments
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

cmd_run() {
  install_packages
  say "Building Release"
  configure_build build/release -DCMAKE_BUILD_TYPE=Release -DZENTRIP_TESTS=OFF
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    shot="$ROOT/build/release/demo.png"
    say "No display: playing a short autoplay demo headless"
    build/release/src/app/zentrip --headless --autoplay --seconds 20 --screenshot 1800:"$shot"
    echo "A frame of the demo is in $shot"
    echo "For a window, run this on a desktop session (or under Xvfb: xvfb-run ./zentrip.sh run)."
    return 0
  fi
  exec build/release/src/app/zentrip "$@"
}

cmd_test() {
  install_packages
  say "Building Debug with AddressSanitizer and UndefinedBehaviorSanitizer"
  configure_build build/debug -DCMAKE_BUILD_TYPE=Debug -DZENTRIP_SANITIZE=ON
  say "Building the parsers' fuzz targets with clang and libFuzzer"
  CC=clang CXX=clang++ configure_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRIP_FUZZ_ONLY=ON
  say "Running the tests"
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  export LSAN_OPTIONS="suppressions=$ROOT/cmake/lsan.supp"
  ctest --test-dir build/debug --output-on-failure -j "$JOBS" --timeout 600
  ctest --test-dir build/fuzz --output-on-failure --timeout 600
}

cmd_bench() {
  install_packages
  say "Building Release with benchmarks"
  configure_build build/bench -DCMAKE_BUILD_TYPE=Release -DZENTRIP_BENCH=ON -DZENTRIP_TESTS=OFF
  ZENTRIP_PAK=build/bench/zentrip.pak build/bench/bench/zentrip_bench
  say "Gacha and roulette odds over a million draws each"
  build/bench/bench/zentrip_collection_odds
  build/bench/src/app/zentrip --headless --autoplay --seconds 600 --bench
}

cmd_deb() {
  install_packages
  say "Building Release with Debian's hardening flags"
  # Debian's own flags (fortify, stack protector, full RELRO); -g would only be stripped again.
  local flags=(DEB_BUILD_MAINT_OPTIONS=hardening=+all)
  local cxxflags cppflags ldflags
  cxxflags=$(env "${flags[@]}" dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')
  cppflags=$(env "${flags[@]}" dpkg-buildflags --get CPPFLAGS)
  ldflags=$(env "${flags[@]}" dpkg-buildflags --get LDFLAGS)
  configure_build build/deb -DCMAKE_BUILD_TYPE=Release -DZENTRIP_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags $cppflags" -DCMAKE_C_FLAGS="$cxxflags $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
  say "Packaging"
  rm -rf build/deb/pkg
  cpack --config build/deb/CPackConfig.cmake -B "$ROOT/build/deb/pkg" >build/deb/cpack.log ||
    { cat build/deb/cpack.log >&2; exit 1; }
  local debs=("$ROOT"/build/deb/pkg/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single .deb" >&2; exit 1; }
  echo "${debs[0]}"
}

case "${1:-}" in
  run) shift; cmd_run "$@" ;;
  test) shift; cmd_test "$@" ;;
  bench) shift; cmd_bench "$@" ;;
  deb) shift; cmd_deb "$@" ;;
  *) echo "usage: ./zentrip.sh run|test|bench|deb" >&2; exit 2 ;;
esac
