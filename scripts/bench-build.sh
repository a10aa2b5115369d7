# Sourced by the benchmark scripts: sets `root` and `build` (build-bench, or
# BUILD_DIR), configures that folder once as a Release build with the
# benchmarks, and builds the targets given to bench_build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}

bench_build() {
    if [ ! -f "$build/CMakeCache.txt" ]; then
        local generator=()
        command -v ninja >/dev/null && generator=(-G Ninja)
        cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
            -DTESTER_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
    fi
    cmake --build "$build" --target "$@" >/dev/null
}
