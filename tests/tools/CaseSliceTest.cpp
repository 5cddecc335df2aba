// The case slices of a split table test (tests/support/CaseSlice.h): the Kth of N slices takes
// every Nth case from the Kth on, no setting takes every case, and a slice that takes no case of
// its table, or a setting that is no slice, fails the test.
#include "RwTest.h"

#include <gtest/gtest-spi.h>

#include "CaseSlice.h"

#include <string>
#include <vector>

namespace
{
// Sets RW_CASE_SLICE (or clears it, for null) while it lives.
class SliceSetting
{
  public:
    explicit SliceSetting(const char* value)
    {
        char old[64] = "";
        const DWORD length = ::GetEnvironmentVariableA("RW_CASE_SLICE", old, sizeof old);
        m_had = length > 0 && length < sizeof old;
        m_old = old;
        ::SetEnvironmentVariableA("RW_CASE_SLICE", value);
    }
    ~SliceSetting()
    {
        ::SetEnvironmentVariableA("RW_CASE_SLICE", m_had ? m_old.c_str() : nullptr);
    }
    SliceSetting(const SliceSetting&) = delete;
    SliceSetting& operator=(const SliceSetting&) = delete;

  private:
    bool m_had = false;
    std::string m_old;
};

// The indexes of a table of `count` cases that a slice takes under the setting.
std::vector<size_t> Taken(size_t count)
{
    rwtest::CaseSlice slice;
    std::vector<size_t> taken;
    for (size_t index = 0; index < count; ++index)
        if (slice.Takes(index))
            taken.push_back(index);
    return taken;
}
} // namespace

TEST(CaseSlice, EachSliceTakesEveryNthCase)
{
    const struct
    {
        const char* setting;
        std::vector<size_t> taken;
    } cases[] = {
        {nullptr, {0, 1, 2, 3, 4, 5, 6}},
        {"1/1", {0, 1, 2, 3, 4, 5, 6}},
        {"1/3", {0, 3, 6}},
        {"2/3", {1, 4}},
        {"3/3", {2, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting ? c.setting : "no setting");
        SliceSetting setting(c.setting);
        EXPECT_EQ(c.taken, Taken(7));
    }
}

// A slice beyond the table's last case runs no case: the part would pass having tested nothing.
TEST(CaseSlice, ASliceThatTakesNoCaseFails)
{
    SliceSetting setting("5/5");
    std::vector<size_t> taken;
    EXPECT_NONFATAL_FAILURE(taken = Taken(3), "RW_CASE_SLICE=5/5 took no case of the table");
    EXPECT_TRUE(taken.empty());
}

// A setting that names no slice fails, and every case runs.
TEST(CaseSlice, ASettingThatIsNoSliceFailsAndTakesEveryCase)
{
    for (const char* value : {"0/3", "4/3", "1/0", "2", "1/3x"})
    {
        SCOPED_TRACE(value);
        SliceSetting setting(value);
        std::vector<size_t> taken;
        EXPECT_NONFATAL_FAILURE(taken = Taken(3), "not K/N");
        EXPECT_EQ(std::vector<size_t>({0, 1, 2}), taken);
    }
}
