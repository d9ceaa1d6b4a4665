#pragma once

// The measures that the benchmarks share: the CPU time of this thread, reference copies
// interleaved with the measured case, and the resident memory of the process.

#include "platform/picture.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

// The CPU time of this thread: the machine that measures may be shared, and a wall clock would
// count the time other programs took.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The resident memory of this process in megabytes, or 0 where the system does not tell.
inline double ResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0.0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0.0;
}

// Plain copies of a picture of the measured size, the floor that no render can beat, taken in
// turn with the runs of the measured case, so that both meet the same load: on a shared machine
// one copy varies by a third from run to run. The copy is timed with its pictures in the caches,
// as the fastest it can be (a first copy untimed puts them there); the case runs as it comes,
// after the copies. Each figure is the median over the runs of the case's time over the time of
// the copy just before it.
class CopyReference {
public:
    CopyReference(int width, int height) : source(width, height, 0x336699), target(width, height) {}

    // The time of a copy right after another.
    double CopySeconds() {
        target.DrawPicture(source, 0, 0);
        const double start = ThreadSeconds();
        target.DrawPicture(source, 0, 0);
        return ThreadSeconds() - start;
    }

    // measure() runs the case once and returns the seconds it measured; count is the number of
    // cases it ran. Reports x_copy and copy_ms; the iteration's time is the case's.
    template <typename Measure>
    void Run(benchmark::State& state, Measure measure, double count = 1.0) {
        std::vector<double> ratios, copies;
        for (auto _ : state) {
            const double copy = CopySeconds();
            const double seconds = measure();
            ratios.push_back(seconds / count / copy);
            copies.push_back(copy);
            state.SetIterationTime(seconds);
        }
        state.counters["x_copy"] = Median(ratios);
        state.counters["copy_ms"] = Median(copies) * 1e3;
    }

private:
    Picture source;
    Picture target;
};
