// The benchmarks' clock: seconds from the performance counter.
#pragma once

#include <windows.h>

inline double BenchNow()
{
    LARGE_INTEGER count, frequency;
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}
