// Which cases of a long table test this run takes. Such a test runs as several ctest tests side by
// side (rw_split_cases in cmake/Reelwright.cmake), each given RW_CASE_SLICE=K/N: the Kth takes the
// cases whose index leaves K - 1 divided by N. Without the setting every case runs.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>

#include "RwTest.h"

namespace rwtest
{
inline bool InCaseSlice(size_t index)
{
    char value[32] = "";
    const DWORD length = ::GetEnvironmentVariableA("RW_CASE_SLICE", value, sizeof value);
    if (length == 0)
        return true;
    int slice = 0, slices = 0;
    char rest = 0;
    if (length >= sizeof value || std::sscanf(value, "%d/%d%c", &slice, &slices, &rest) != 2 || slices < 1 ||
        slice < 1 || slice > slices)
    {
        ADD_FAILURE() << "RW_CASE_SLICE is " << value << ", not K/N with K from 1 to N: every case runs";
        return true;
    }
    return index % size_t(slices) == size_t(slice - 1);
}
} // namespace rwtest
