# Installs the Debian packages the build, the tests and the program need (only what is missing).
KOVA_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libzip-dev libfreexl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  lua5.4 python3 python3-simpy3
  fonts-wqy-microhei fonts-dejavu-core
)

kova_install_deps() {
  local missing=()
  local p
  for p in "${KOVA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

kova_configure() {
  local build="$1"; shift
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

# kova_build BUILD TARGET [cmake options...]: the release build, optimised by a profile of
# training runs (see KOVA_PGO in CMakeLists.txt). The training tree BUILD/pgo-train is built
# without link-time optimisation and runs the tests and the benchmarks; its counts are taken again
# only when one of its programs changed. KOVA_NO_PGO=1 builds without a profile.
kova_compiler_is_gcc() {
  local macros
  macros="$(c++ -dM -E -x c++ /dev/null 2>/dev/null)" || return 1
  grep -q "__GNUC__" <<<"$macros" && ! grep -q "__clang__" <<<"$macros"
}

kova_build() {
  local build="$1" target="$2"; shift 2
  if [ -n "${KOVA_NO_PGO:-}" ] || ! kova_compiler_is_gcc; then
    kova_configure "$build" -DKOVA_PGO= "$@"
    cmake --build "$build" -j"$(nproc)" --target "$target"
    return
  fi
  mkdir -p "$build"
  local root train profile stamp
  root="$(cd "$build" && pwd)"
  train="$root/pgo-train"
  profile="$root/pgo-profile"
  stamp="$root/pgo-profile.stamp"
  kova_configure "$train" -DKOVA_PGO=generate -DKOVA_PGO_DIR="$profile" -DKOVA_LTO=OFF -DKOVA_WERROR=OFF
  cmake --build "$train" -j"$(nproc)"
  if [ ! -f "$stamp" ] || [ -n "$(find "$train/bin" -type f -newer "$stamp" -print -quit)" ]; then
    echo "Training runs for the optimiser's profile"
    rm -rf "$profile"
    # Failures here are the real test run's to report.
    (cd "$train" && ctest -j"$(nproc)" --timeout 600 >/dev/null 2>&1) || true
    (cd "$train/bin" && KOVA_BENCH_NO_SIMPY=1 ./bench_production --benchmark_repetitions=1 >/dev/null 2>&1) || true
    (cd "$train/bin" && ./bench_vbscript --benchmark_min_time=0.3 >/dev/null 2>&1) || true
    (cd "$train/bin" && ./bench_calendar --benchmark_min_time=0.05 >/dev/null 2>&1) || true
    (cd "$train/bin" && ./bench_variant --benchmark_min_time=0.05 >/dev/null 2>&1) || true
    touch "$stamp"
  fi
  kova_configure "$build" -DKOVA_PGO=use -DKOVA_PGO_DIR="$profile" "$@"
  cmake --build "$build" -j"$(nproc)" --target "$target"
}
