#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace wd::bench {

// Median wall time of `runs` calls of `work`, in seconds.
inline double medianSeconds(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// WD_BENCH_RUNS=n times each side n times instead (1 under a profiler).
inline int runsWanted(int runs)
{
    const char *given = std::getenv("WD_BENCH_RUNS");
    const int n = given ? std::atoi(given) : 0;
    return n > 0 ? n : runs;
}

// Times ours and the reference in turn (ABAB...) so a drifting machine hits both,
// then prints the one line every benchmark prints.
inline void compare(const std::string &name, int runs, const std::function<void()> &ours,
                    const std::function<void()> &reference, const std::string &details = {})
{
    runs = runsWanted(runs);
    // WD_BENCH_SIDE=ours or reference times that side alone (to profile or
    // count the system calls of one side); no ratio is printed.
    if (const char *side = std::getenv("WD_BENCH_SIDE")) {
        const bool oursOnly = std::string(side) == "ours";
        const double took = medianSeconds(runs, oursOnly ? ours : reference);
        std::printf("BENCH %s side=%s median=%.6fs runs=%d\n", name.c_str(), oursOnly ? "ours" : "reference", took,
                    runs);
        std::fflush(stdout);
        return;
    }
    ours();
    reference(); // warm-up
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(medianSeconds(1, ours));
        b.push_back(medianSeconds(1, reference));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double oursMedian = a[a.size() / 2];
    const double refMedian = b[b.size() / 2];
    std::printf("BENCH %s ratio=%.3f ours=%.6fs reference=%.6fs runs=%d%s%s\n", name.c_str(),
                refMedian > 0 ? oursMedian / refMedian : 0.0, oursMedian, refMedian, runs,
                details.empty() ? "" : " ", details.c_str());
    std::fflush(stdout);
}

} // namespace wd::bench
