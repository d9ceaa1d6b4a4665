#!/usr/bin/env bash
# ./build.sh run    installs what is missing, builds and starts Saeculora
# ./build.sh test   installs what is missing, builds with the sanitizers and runs every test
# ./build.sh bench  builds the release benchmarks and runs them
# ./build.sh fuzz [SECONDS]  builds the fuzz targets with clang and runs each for SECONDS (600)
# ./build.sh helpshots  builds the program and takes the help page's screenshots (tools/helpshots.sh)
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation2 libsqlite3-dev qt6-translations-l10n libpng-dev)
fuzz_packages=(clang libclang-rt-14-dev)
shot_packages=(xvfb xdotool imagemagick x11-utils)
fuzz_targets=(fuzz_numbers fuzz_atlasfile fuzz_chain fuzz_settings fuzz_page fuzz_linkcommand
              fuzz_pagelinks fuzz_windows)

install_missing() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

jobs=$(nproc)

# Builds the fuzz targets with clang, libFuzzer and the sanitizers and runs each for the given
# number of seconds; a finding fails the run. Each reads the corpus kept in tests/fuzz/corpus/, the
# seeds made from the atlases, and what earlier runs here found (build-fuzz/corpus/, where new
# inputs go and which is kept from run to run).
fuzz() {
    local seconds=$1
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSAECULORA_SANITIZE=ON -DSAECULORA_FUZZ=ON -DSAECULORA_TESTS=OFF
    cmake --build build-fuzz -j "$jobs" --target "${fuzz_targets[@]}"
    rm -rf build-fuzz/seeds && tests/fuzz/seedcorpus.sh build-fuzz/seeds
    export QT_QPA_PLATFORM=offscreen
    export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp
    export UBSAN_OPTIONS=print_stacktrace=1
    mkdir -p build-fuzz/findings
    for target in "${fuzz_targets[@]}"; do
        echo "fuzzing $target for $seconds s"
        mkdir -p "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target"
        local status=0
        # No purge of the allocator's free memory: libFuzzer purges it every second once a
        # process holds half its memory limit, which the atlas targets reach within half an hour,
        # and then spend most of their time giving memory back and faulting it in again.
        (cd build-fuzz/findings && ../tests/fuzz/$target -max_total_time="$seconds" \
            -purge_allocator_interval=-1 -dict=../../tests/fuzz/atlas.dict -print_final_stats=1 \
            "../corpus/$target" "../../tests/fuzz/corpus/$target" "../seeds/$target" \
            >"../$target.log" 2>&1) || status=$?
        grep -E '^(stat::(number_of_executed_units|average_exec_per_sec|new_units_added)|#[0-9]+ +DONE)' \
            "build-fuzz/$target.log" || true
        if ((status)); then
            grep -v -E '^(#|INFO|\")' "build-fuzz/$target.log" | tail -n 60
            echo "fuzzing $target found a defect (input in build-fuzz/findings)" >&2
            return 1
        fi
    done
}

case "${1:-}" in
run)
    install_missing
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSAECULORA_TESTS=OFF
    cmake --build build -j "$jobs" --target saeculora
    exec ./build/saeculora
    ;;
test)
    install_missing "${fuzz_packages[@]}"
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSAECULORA_SANITIZE=ON
    cmake --build build-asan -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    export UBSAN_OPTIONS=print_stacktrace=1
    (fuzz 30)  # briefly: a reader that regresses fails the run
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
bench)
    install_missing
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSAECULORA_TESTS=OFF -DSAECULORA_BENCH=ON
    cmake --build build-bench -j "$jobs" --target saeculora_bench saeculora_startup_bench
    ./build-bench/bench/saeculora_bench
    exec ./build-bench/bench/saeculora_startup_bench
    ;;
fuzz)
    install_missing "${fuzz_packages[@]}"
    fuzz "${2:-600}"
    ;;
helpshots)
    install_missing "${shot_packages[@]}"
    cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DSAECULORA_TESTS=OFF
    cmake --build build-rel -j "$jobs" --target saeculora
    tools/helpshots.sh build-rel
    cmake --build build-rel -j "$jobs" --target saeculora
    ;;
*)
    echo "usage: ./build.sh run | test | bench | fuzz [SECONDS] | helpshots" >&2
    exit 2
    ;;
esac
