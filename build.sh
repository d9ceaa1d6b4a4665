#!/usr/bin/env bash
# ./build.sh run    installs what is missing, builds and starts Saeculora
# ./build.sh test   installs what is missing, builds with the sanitizers and runs every test
# ./build.sh bench  builds the release benchmarks and runs them
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation2 libsqlite3-dev)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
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
case "${1:-}" in
run)
    install_missing
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSAECULORA_TESTS=OFF
    cmake --build build -j "$jobs" --target saeculora
    exec ./build/saeculora
    ;;
test)
    install_missing
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSAECULORA_SANITIZE=ON
    cmake --build build-asan -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    export UBSAN_OPTIONS=print_stacktrace=1
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
bench)
    install_missing
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSAECULORA_TESTS=OFF -DSAECULORA_BENCH=ON
    cmake --build build-bench -j "$jobs" --target saeculora_bench saeculora_startup_bench
    ./build-bench/bench/saeculora_bench
    exec ./build-bench/bench/saeculora_startup_bench
    ;;
*)
    echo "usage: ./build.sh run | test | bench" >&2
    exit 2
    ;;
esac
