# Shared by ./run, ./test and ./bench: the Debian packages each needs (only what is missing is
# installed) and the two kinds of build tree.
#
#   build/dev        ./test: -O2 with asserts, no link-time optimisation, no profile; everything,
#                    tests and benchmarks included.
#   build/release    ./run and ./bench: -O3, link-time optimisation and a profile trained by short
#                    benchmark workloads (benchmarks/kova_train, built in build/pgo-train).
# KOVA_BUILD_DIR moves the folder that holds the trees (default: build).

# Building and running the program (python3: the build's unity grouping; python3-distributed: the
# client of a Dask cluster that runs a search's trials).
KOVA_PACKAGES_BUILD=(
  g++ cmake ninja-build pkg-config ccache git lld python3
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libzip-dev libfreexl-dev
  python3-distributed
  fonts-wqy-microhei fonts-dejavu-core qt6-translations-l10n
)
# The tests (the benchmarks are compiled by ./test too, so they do not rot).
# Xvfb: the tests that drive the windows on the xcb platform; openssl: the certificates of the
# TLS cluster's test; locales: the character map localedef builds a comma-decimal locale with.
KOVA_PACKAGES_TEST=(libgtest-dev libgmock-dev googletest libbenchmark-dev python3 xvfb xauth openssl locales)
# Running the benchmarks against their references, and the file readers' fuzz targets
# (benchmarks/fuzz: clang with libFuzzer and the sanitizers' run-time).
KOVA_PACKAGES_BENCH=(libbenchmark-dev lua5.4 python3 python3-simpy3 clang libclang-rt-14-dev)

# kova_missing_packages PACKAGE...: prints those not installed, one a line. One query for the
# whole list: a CI run checks it three times, and a query per package took 27 starts of
# dpkg-query each time. dpkg-query fails when it knows a package not at all (a fresh machine):
# that is an answer, not an error.
kova_missing_packages() {
  local installed p
  installed=" $( { dpkg-query -W -f='${Status} ${Package}\n' "$@" 2>/dev/null || true; } |
    sed -n 's/^install ok installed //p' | tr '\n' ' ') "
  for p in "$@"; do
    if [[ "$installed" != *" $p "* ]]; then
      echo "$p"
    fi
  done
}

# kova_install_deps PACKAGE...: installs those not installed yet.
kova_install_deps() {
  local missing=()
  mapfile -t missing < <(kova_missing_packages "$@")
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

# KOVA_JOBS caps the build's parallel jobs (default: one per core), for machines shared by builds.
kova_jobs() {
  echo "${KOVA_JOBS:-$(nproc)}"
}

kova_root() {
  echo "${KOVA_BUILD_DIR:-build}"
}

kova_configure() {
  local build="$1"; shift
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

kova_compiler_is_gcc() {
  local macros
  macros="$(c++ -dM -E -x c++ /dev/null 2>/dev/null)" || return 1
  grep -q "__GNUC__" <<<"$macros" && ! grep -q "__clang__" <<<"$macros"
}

# kova_check_warnings TREE: fails, showing them, when the compiler warned about any object the tree
# builds now (cmake/compile.sh keeps what it said in OBJECT.diag; objects of sources that are gone
# are not in compile_commands.json and do not count).
kova_check_warnings() {
  local tree="$1" obj found=0
  while IFS= read -r obj; do
    if [ -s "$tree/$obj.diag" ]; then
      cat "$tree/$obj.diag"
      found=$((found + 1))
    fi
  done < <(sed -n 's/^ *"command": ".* -o \([^ ]*\) .*/\1/p' "$tree/compile_commands.json")
  if [ "$found" -gt 0 ]; then
    echo "The compiler warned about $found object(s); warnings are errors in CI."
    return 1
  fi
}

# kova_dev_build [cmake options...]: the dev tree, everything in it.
kova_dev_build() {
  local build
  build="$(kova_root)/dev"
  kova_configure "$build" -DKOVA_TREE=dev -DKOVA_PGO= "$@"
  cmake --build "$build" -j"$(kova_jobs)"
}

# kova_asan_build: the sanitizer tree (build/asan): AddressSanitizer over the script engine, the
# libraries it links and vbsrun, nothing else (benchmarks/fuzz/asan_vbs.sh runs the conformance
# files through it).
kova_asan_build() {
  local build
  build="$(kova_root)/asan"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_TREE=dev -DKOVA_SANITIZE=address \
    -DKOVA_BUILD_TESTS=ON -DKOVA_BUILD_BENCH=OFF -DKOVA_BUILD_TRAINING=OFF -DKOVA_PCH=OFF >/dev/null
  cmake --build "$build" -j"$(kova_jobs)" --target vbsrun
}

# kova_asan_run [FILE.vbs...]: every script conformance file (or those given) through the sanitizer
# tree's vbsrun, side by side, once kova_asan_build has built it: a read or write through freed
# storage, a buffer overrun or a leak fails the run even where the output happens to match.
kova_asan_run() {
  local files=("$@") report failed
  if [ ${#files[@]} -eq 0 ]; then files=(tests/vbscript/*.vbs); fi
  report="$(printf '%s\0' "${files[@]}" |
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0" \
    QT_QPA_PLATFORM=offscreen xargs -0 -n 1 -P "$(kova_jobs)" bash -c '
      # One file: "ok" or "FAILED" and the head of what went wrong.
      if out="$(cmake -DVBSRUN="$0" -DSCRIPT="$1" -P cmake/RunVbs.cmake 2>&1)"; then
        echo "ok      $1"
      else
        printf "FAILED  %s\n%s\n" "$1" "$(echo "$out" | head -40)"
      fi' "$(kova_root)/asan/bin/vbsrun")"
  echo "$report"
  failed="$(grep -c '^FAILED' <<<"$report" || true)"
  echo "$(( ${#files[@]} - failed )) of ${#files[@]} script files ran clean under AddressSanitizer"
  [ "$failed" -eq 0 ]
}

# The key of a profile: every source and build file the release tree is made from, the compiler
# and the options. A profile is used only by the tree built from the same key.
kova_profile_key() {
  {
    find platform datatables engine persistence drawing planning optimisation workbook shell \
      ui app benchmarks cmake tools -type f 2>/dev/null | LC_ALL=C sort | xargs -r sha256sum
    sha256sum CMakeLists.txt scripts/deps.sh
    c++ --version | head -1
    cmake --version | head -1
    echo "$*"
  } | sha256sum | cut -d' ' -f1
}

# kova_release_build TARGET [cmake options...]: the release tree. When the key changed since the
# tree was built, the profile is trained again and the tree is built from clean, so the program
# never depends on the history of edits.
kova_release_build() {
  local target="$1"; shift
  local root release train profile key
  root="$(kova_root)"
  release="$root/release"
  train="$root/pgo-train"
  if ! kova_compiler_is_gcc; then
    kova_configure "$release" -DKOVA_TREE=release -DKOVA_PGO= -DKOVA_BUILD_TESTS=OFF "$@"
    cmake --build "$release" -j"$(kova_jobs)" --target "$target"
    return
  fi
  key="$(kova_profile_key)"
  profile="$(mkdir -p "$release" && cd "$release" && pwd)/pgo-profile"
  if [ "$(cat "$release/pgo.key" 2>/dev/null)" != "$key" ]; then
    echo "The sources changed since the release tree was built: training the profile, then a clean build"
    rm -rf "$release"
    mkdir -p "$release"
    kova_configure "$train" -DKOVA_TREE=release -DKOVA_PGO=generate -DKOVA_PGO_DIR="$profile" \
      -DKOVA_LTO=OFF -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_BENCH=OFF -DKOVA_BUILD_TRAINING=ON
    cmake --build "$train" -j"$(kova_jobs)" --target kova_train
    (cd "$train/bin" && ./kova_train >/dev/null)
  fi
  kova_configure "$release" -DKOVA_TREE=release -DKOVA_PGO=use -DKOVA_PGO_DIR="$profile" \
    -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_TRAINING=OFF "$@"
  cmake --build "$release" -j"$(kova_jobs)" --target "$target"
  echo "$key" >"$release/pgo.key"
}
