// The tab workspace as a command-bar control: its run-time class, its strip turned with the bar's
// position and measured from the header thickness, the tooltips of its tabs and its leaving the bar.
#include "RwTest.h"
#include "CommandBarHost.h"
#include "TabStrip.h"
#include "uilib/tabs/ControlTabWorkspace.h"

namespace
{
class ControlTabWorkspaceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CWVPTabPaintManager* paint = new CWVPTabPaintManager();
        paint->SetAppearanceSet(new tabtest::FaceSet());
        tabs.SetPaintManager(paint);
        CRuntimeClass* runtimeClass = CRuntimeClass::FromName("CWVPControlTabWorkspace");
        ASSERT_NE(nullptr, runtimeClass);
        control = dynamic_cast<CWVPControlTabWorkspace*>(runtimeClass->CreateObject());
        ASSERT_NE(nullptr, control);
        host.bar->GetControls()->AddControl(control, 0);
        control->SetTabClientWnd(&tabs);
        tabs.m_pControlWorkspace = control;
        for (LPCWSTR caption : {L"holiday.mp4", L"interview.mov"})
            control->InsertItem(-1)->SetCaption(caption);
    }

    // The bar (and the control on it) goes before the tab client the control points to.
    CWVPTabClientWnd tabs;
    rwtest::CommandBarHost host;
    CWVPControlTabWorkspace* control = nullptr;
};

TEST_F(ControlTabWorkspaceTest, StripTurnsWithTheBarAndMeasuresTheHeader)
{
    EXPECT_EQ(220, control->GetWidth());
    EXPECT_EQ(DWORD(0x12), control->GetFlags());
    struct Case
    {
        int barPosition;
        int tabPosition;
        bool vertical;
    };
    const Case cases[] = {
        {wvpBarTop, wvpTabPositionTop, false},  {wvpBarBottom, wvpTabPositionBottom, false},
        {wvpBarLeft, wvpTabPositionLeft, true}, {wvpBarRight, wvpTabPositionRight, true},
        {wvpBarPopup, wvpTabPositionTop, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.barPosition);
        host.bar->SetPosition(c.barPosition);
        EXPECT_EQ(c.tabPosition, control->GetPosition());
        const int thickness = tabs.GetPaintManager()->GetAppearanceSet()->GetHeaderThickness(control);
        ASSERT_GT(thickness, 0);
        EXPECT_EQ(c.vertical ? CSize(thickness, 220) : CSize(220, thickness), control->GetSize(nullptr));
    }
    // Laid out in its rectangle: the tabs stand side by side inside it.
    host.bar->SetPosition(wvpBarTop);
    const CRect place(4, 2, 224, 2 + control->GetSize(nullptr).cy);
    control->SetRect(place);
    EXPECT_EQ(place, control->CWVPControl::GetRect());
    const CRect first = control->GetItem(0)->GetRect(), second = control->GetItem(1)->GetRect();
    EXPECT_FALSE(first.IsRectEmpty());
    EXPECT_EQ(first.right, second.left);
    EXPECT_TRUE(place.PtInRect(first.TopLeft()) && second.right <= place.right);
}

TEST_F(ControlTabWorkspaceTest, TabsGiveTheirTooltipAndTheControlLeavesTheClient)
{
    tabs.GetPaintManager()->m_nToolTipBehaviour = wvpTabToolTipAlways;
    control->SetRect(CRect(0, 0, 220, control->GetSize(nullptr).cy));
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    const CPoint at = control->GetItem(1)->GetRect().CenterPoint();
    EXPECT_EQ(1, control->OnToolHitTest(at, &info));
    EXPECT_EQ(host.bar->GetSafeHwnd(), info.hwnd);
    ASSERT_NE(nullptr, info.lpszText);
    EXPECT_EQ(CString(L"interview.mov"), CString(info.lpszText));
    ::free(info.lpszText);
    EXPECT_EQ(0, control->OnToolHitTest(CPoint(-50, -50), &info));
    // Leaving the bar, the control takes its strip out of the tab client.
    host.bar->GetControls()->Remove(control);
    EXPECT_EQ(nullptr, tabs.m_pControlWorkspace);
}
} // namespace
