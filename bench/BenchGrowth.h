// The benchmarks' growth mark: a path whose time grew faster than its input between a small and a
// large run is flagged in its row.
#pragma once

// Times under this at the large input are left unflagged: the clock and the machine's load weigh
// more than the path there.
const double kBenchGrowthFloorSeconds = 0.02;
// A time ratio this many times the input ratio (or more) is growth faster than the input; below it
// lie linear growth and the noise of a shared machine.
const double kBenchGrowthSlack = 1.5;

// The row's mark: "FASTER" where the time grew faster than the input, "" otherwise.
inline const char* BenchGrowthMark(double inputRatio, double timeRatio, double largeSeconds)
{
    return largeSeconds >= kBenchGrowthFloorSeconds && timeRatio > inputRatio * kBenchGrowthSlack ? "FASTER" : "";
}
