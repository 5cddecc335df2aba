// Which cases of a long table test this run takes. Such a test runs as several ctest tests side by
// side (rw_split_cases in cmake/Reelwright.cmake), each given RW_CASE_SLICE=K/N: the Kth takes the
// cases whose index leaves K - 1 divided by N. Without the setting every case runs. A slice that
// took no case by the test's end tested nothing, and fails, as a part whose filter names no test
// does.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "RwTest.h"

namespace rwtest
{
class CaseSlice
{
  public:
    CaseSlice()
    {
        char value[32] = "";
        const DWORD length = ::GetEnvironmentVariableA("RW_CASE_SLICE", value, sizeof value);
        if (length == 0)
            return;
        char rest = 0;
        if (length >= sizeof value || std::sscanf(value, "%d/%d%c", &m_slice, &m_slices, &rest) != 2 || m_slices < 1 ||
            m_slice < 1 || m_slice > m_slices)
        {
            ADD_FAILURE() << "RW_CASE_SLICE is " << value << ", not K/N with K from 1 to N: every case runs";
            m_slices = 0;
            return;
        }
        m_setting = value;
    }
    ~CaseSlice()
    {
        if (m_slices > 0 && m_taken == 0)
            ADD_FAILURE() << "RW_CASE_SLICE=" << m_setting << " took no case of the table: this part tests nothing";
    }
    CaseSlice(const CaseSlice&) = delete;
    CaseSlice& operator=(const CaseSlice&) = delete;

    // Whether this run takes the case of the index.
    bool Takes(size_t index)
    {
        const bool taken = m_slices == 0 || index % size_t(m_slices) == size_t(m_slice - 1);
        m_taken += taken ? 1 : 0;
        return taken;
    }

  private:
    int m_slice = 0;
    int m_slices = 0; // 0: every case
    std::string m_setting;
    size_t m_taken = 0;
};
} // namespace rwtest
