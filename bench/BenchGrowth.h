// The benchmarks' growth mark: a path whose time grew faster than its input between a atSmall and a
// atLarge run is flagged in its row. Times are CPU seconds (BenchCpuNow), which a busy machine leaves
// as they are, and a flagged row is measured again until it settles.
#pragma once

#include "BenchClock.h"

#include <malloc.h>

#include <algorithm>
#include <functional>

// Times under this at the atLarge input are left unflagged: the clock and the machine's load weigh
// more than the path there.
const double kBenchGrowthFloorSeconds = 0.02;
// A time ratio this many times the input ratio (or more) is growth faster than the input; below it
// lie linear growth and the noise of a shared machine.
const double kBenchGrowthSlack = 1.5;
// The rounds a row is measured at most: a flag that stays after this many is growth.
const int kBenchGrowthRounds = 3;

// Keeps the memory the process once had: by default the C library hands blocks over 128 KB (and
// then over the largest one freed) back to the kernel as they are freed and trims the heap's top,
// so that a path on a large input meets fresh pages at every run, each a page fault (with the
// processors' address caches flushed as the block is unmapped), while a path on a small input reuses
// the pages of its earlier runs. Call it first thing: then both inputs run on reused memory, as a
// program that has been running does.
inline void BenchKeepMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest it takes
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// The row's mark: "FASTER" where the time grew faster than the input, "" otherwise.
inline const char* BenchGrowthMark(double inputRatio, double timeRatio, double largeSeconds)
{
    return largeSeconds >= kBenchGrowthFloorSeconds && timeRatio > inputRatio * kBenchGrowthSlack ? "FASTER" : "";
}

// A row's times at its small and large input (the least of its rounds, CPU and wall apart), the
// ratios of inputs and of CPU times, and its mark.
struct BenchGrowthRow
{
    BenchTime atSmall;
    BenchTime atLarge;
    double inputs;
    double times;
    const char* mark;
};

// What a row measures: a path of ours, or the window system alone doing the same work, printed
// beside it for reference.
enum BenchGrowthKind
{
    kBenchOurPath,
    kBenchReference,
};

// Runs a path at a small and a large input; while the row is flagged, another round (up to
// kBenchGrowthRounds). The times shown are the least of each input's; the ratio judged is the least
// of the rounds' own, each of a small and a large run one after the other: a neighbour that took
// the caches or the server for a while weighs on one round, growth on every one. The least times
// of different rounds set a small run of a quiet moment against a large run of a busy one: a
// loaded run flagged x8.3 for x5 where the row alone gave x4.9 and x5.5. A reference row runs one
// round and is marked "ref." whatever its growth: the window system's growth is what ours is read
// against, not a fault to flag, and its rounds (Wine's MDI client closing and cascading thousands
// of children) took most of a loaded run's time.
inline BenchGrowthRow BenchMeasureGrowth(int lower, int upper, const std::function<BenchTime(int)>& run,
                                         BenchGrowthKind kind = kBenchOurPath)
{
    BenchGrowthRow row{run(lower), run(upper), double(upper) / lower, 0, ""};
    auto ratio = [](const BenchTime& atSmall, const BenchTime& atLarge) {
        return atSmall.cpu > 0 ? atLarge.cpu / atSmall.cpu : 0.0;
    };
    row.times = ratio(row.atSmall, row.atLarge);
    for (int round = 1;; ++round)
    {
        if (kind == kBenchReference)
        {
            row.mark = "ref.";
            return row;
        }
        row.mark = BenchGrowthMark(row.inputs, row.times, row.atLarge.cpu);
        if (!*row.mark || round >= kBenchGrowthRounds)
            return row;
        const BenchTime low = run(lower), high = run(upper);
        row.times = std::min(row.times, ratio(low, high));
        row.atSmall = BenchTime{std::min(row.atSmall.cpu, low.cpu), std::min(row.atSmall.wall, low.wall)};
        row.atLarge = BenchTime{std::min(row.atLarge.cpu, high.cpu), std::min(row.atLarge.wall, high.wall)};
    }
}

// The table's heading and a row, as every growth bench prints them: the small input with its CPU
// and wall seconds, the large one alike, the ratios of inputs and of CPU times, and the mark.
inline void BenchGrowthHeading(int nameWidth)
{
    printf("%-*s %-7s %8s %8s %8s %8s %8s %8s %7s %7s\n", nameWidth, "path", "unit", "small", "cpu s", "wall s",
           "large", "cpu s", "wall s", "x input", "x cpu");
}

inline void BenchGrowthPrint(int nameWidth, const char* name, const char* unit, int lower, int upper,
                             const BenchGrowthRow& row)
{
    printf("%-*s %-7s %8d %8.4f %8.4f %8d %8.4f %8.4f %7.1f %7.1f %s\n", nameWidth, name, unit, lower, row.atSmall.cpu,
           row.atSmall.wall, upper, row.atLarge.cpu, row.atLarge.wall, row.inputs, row.times, row.mark);
    fflush(stdout);
}
