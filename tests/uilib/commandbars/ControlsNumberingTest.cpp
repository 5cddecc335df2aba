// A bar's control list keeps every control's index and owner as controls come and go: inserting
// or removing a control renumbers only the controls from its place on, so a list filled one
// control at a time is numbered in linear time.
#include "RwTest.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/Controls.h"

#include <vector>

namespace
{
int g_parentCalls = 0;

// A button that counts how often the list hands it its parent (once per renumbering it takes part in).
class CountingButton : public CWVPControlButton
{
  public:
    void SetParent(CWVPCommandBar* pBar) override
    {
        ++g_parentCalls;
        CWVPControlButton::SetParent(pBar);
    }
};

void ExpectNumbered(CWVPControls& controls)
{
    for (int i = 0; i < controls.GetCount(); ++i)
    {
        ASSERT_EQ(i, controls.GetAt(i)->GetIndex()) << "at " << i;
        ASSERT_EQ(&controls, controls.GetAt(i)->GetControls()) << "at " << i;
    }
}

TEST(ControlsNumbering, InsertsAndRemovalsRenumberOnlyFromTheirPlace)
{
    const int count = 4000;
    CWVPControls controls;
    g_parentCalls = 0;
    for (int i = 0; i < count; ++i)
        controls.Insert(new CountingButton, -1);
    ExpectNumbered(controls);
    EXPECT_EQ(count, g_parentCalls) << "appending numbers only the new control";

    // Near the front, in the middle, at the end: the controls from the place on are renumbered.
    struct Case
    {
        const char* name;
        int at;
    } cases[] = {{"front", 1}, {"middle", count / 2}, {"end", count}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_parentCalls = 0;
        CWVPControl* added = controls.Insert(new CountingButton, c.at);
        ExpectNumbered(controls);
        EXPECT_EQ(added, controls.GetAt(c.at));
        EXPECT_EQ(controls.GetCount() - c.at, g_parentCalls);
        g_parentCalls = 0;
        controls.Remove(added);
        ExpectNumbered(controls);
        EXPECT_EQ(count, controls.GetCount());
        EXPECT_LE(g_parentCalls, controls.GetCount() - c.at + 1) << "the removed one and those after it";
    }

    // Emptied from the end, as the list empties itself: no control is renumbered twice.
    g_parentCalls = 0;
    controls.RemoveAll();
    EXPECT_EQ(0, controls.GetCount());
    EXPECT_LE(g_parentCalls, count) << "each removed control hears of its parent's end once";
}
} // namespace
