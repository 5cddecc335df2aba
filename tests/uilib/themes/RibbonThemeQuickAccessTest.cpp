// The ribbon theme's drawing of the quick access bar, read back over the probe image set (whose
// flat colours name the part and the state): its two buttons by state, the band behind its
// commands in the caption, its own row below the groups, and the more popup's frame.
#include "DibCanvas.h"
#include "RwTest.h"

#include "Office2007Probe.h"
#include "RibbonFrame.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBarMorePopupToolBar.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/themes/RibbonTheme.h"

using rwtest::Probe;
using rwtest::ProbeSet;

namespace
{
const COLORREF kQuickAccessCanvas = RGB(1, 2, 3);

// A popup button that shows as open without a popup bar.
class OpenablePopup : public CWVPControlPopup
{
  public:
    void SetOpen(BOOL open)
    {
        m_bPopuped = open;
    }
};

// The ribbon theme over the probe set, and a ribbon with three quick access commands.
struct ThemedQuickAccess
{
    ThemedQuickAccess()
    {
        CWVPPaintManager::SetTheme(wvpThemeRibbon);
        theme = CWVPRibbonTheme::FromPaintManager(CWVPPaintManager::GetInstance());
        frame = new ribbontest::Frame(700, 400);
        frame->AddGroup(frame->ribbon->AddTab(L"&Home"), L"Clipboard", 3, 1);
        for (int i = 0; i < 3; ++i)
        {
            CWVPControl* command = frame->ribbon->GetQuickAccessControls()->Add(new ribbontest::SizedButton);
            command->SetID(8100 + i);
            command->SetStyle(wvpButtonIcon);
        }
        frame->Relayout();
    }
    ~ThemedQuickAccess()
    {
        delete frame;
        CWVPPaintManager::SetTheme(wvpThemeDefault);
    }
    ThemedQuickAccess(const ThemedQuickAccess&) = delete;
    ThemedQuickAccess& operator=(const ThemedQuickAccess&) = delete;

    // The ribbon as it prints itself, laid out afresh.
    void Print(DibCanvas& canvas)
    {
        frame->Relayout();
        canvas.Fill(kQuickAccessCanvas);
        ::SendMessageW(frame->ribbon->m_hWnd, WM_PRINTCLIENT, WPARAM(canvas.dc()), PRF_CLIENT);
        ::GdiFlush();
    }

    ProbeSet probe;
    CWVPRibbonTheme* theme = nullptr;
    ribbontest::Frame* frame = nullptr;
};
} // namespace

// Both buttons: state 2 while open, 1 while hot, else 0, over the whole control rectangle.
TEST(RibbonThemeQuickAccess, ButtonsByState)
{
    ProbeSet probe;
    CWVPRibbonTheme theme;
    DibCanvas canvas(60, 30, kQuickAccessCanvas);
    CDC* dc = CDC::FromHandle(canvas.dc());
    OpenablePopup button;
    const struct
    {
        int selected;
        BOOL open;
        int state;
    } cases[] = {{0, FALSE, 0}, {1, FALSE, 1}, {1, TRUE, 2}, {0, TRUE, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        button.SetSelectedState(c.selected);
        button.SetOpen(c.open);
        button.SetRect(CRect(5, 4, 18, 26));
        theme.DrawQuickAccessCustomizeButton(dc, &button);
        EXPECT_EQ(Probe("RIBBONQUICKACCESSBUTTON", c.state), canvas.At(11, 15));
        EXPECT_EQ(Probe("RIBBONQUICKACCESSBUTTON", c.state, true), canvas.At(5, 15));
        EXPECT_EQ(kQuickAccessCanvas, canvas.At(19, 15)) << "nothing outside the control";
        button.SetRect(CRect(30, 4, 43, 26));
        theme.DrawQuickAccessMoreButton(dc, &button);
        EXPECT_EQ(Probe("RIBBONQUICKACCESSMORE", c.state), canvas.At(36, 15));
    }
}

// Above: the band lies behind the commands from 15 pixels left of them, in the caption; below:
// the row's frame fills the quick access rectangle. The more popup has 3-pixel borders and the
// ribbon's button size.
TEST(RibbonThemeQuickAccess, BandRowAndMorePopupFromTheProbeSet)
{
    ThemedQuickAccess q;
    ASSERT_TRUE(q.theme);
    CWVPRibbonBar* ribbon = q.frame->ribbon;
    CRect client;
    ribbon->GetClientRect(&client);
    DibCanvas above(client.Width(), 300, kQuickAccessCanvas);
    q.Print(above);
    const CRect rc = ribbon->GetQuickAccessRect();
    const CRect first = ribbon->GetQuickAccessControls()->GetAt(0)->GetRect();
    EXPECT_EQ(Probe("RIBBONQUICKACCESSAREA", 0, true), above.At(first.left - 14, 1));
    const int middle = ribbon->GetQuickAccessHeight() / 2;
    EXPECT_EQ(Probe("RIBBONQUICKACCESSAREA", 0, true), above.At(first.left - 3, middle));
    EXPECT_EQ(Probe("RIBBONQUICKACCESSAREA", 0, true), above.At(rc.right - 3, middle)) << "behind the gap";
    EXPECT_NE(Probe("RIBBONQUICKACCESSAREA", 0, true), above.At(first.left - 17, middle));
    EXPECT_NE(Probe("RIBBONQUICKACCESSAREA", 0, true), above.At(rc.right + 3, middle)) << "the band ends with the bar";
    const CRect customize = ribbon->GetQuickAccessCustomizeButton()->GetRect();
    EXPECT_EQ(Probe("RIBBONQUICKACCESSBUTTON", 0), above.At(customize.CenterPoint().x, customize.CenterPoint().y));

    ribbon->SetQuickAccessBelow(TRUE);
    DibCanvas below(client.Width(), 300, kQuickAccessCanvas);
    q.Print(below);
    const CRect row = ribbon->GetQuickAccessRect();
    ASSERT_GT(row.top, ribbon->GetGroupsRect().top);
    EXPECT_EQ(Probe("RIBBONQUICKACCESSFRAME", 0), below.At(row.right - 20, row.CenterPoint().y));
    EXPECT_EQ(Probe("RIBBONQUICKACCESSFRAME", 0, true), below.At(row.right - 1, row.CenterPoint().y));
    EXPECT_NE(Probe("RIBBONQUICKACCESSAREA", 0), below.At(first.left - 3, 10)) << "no band in the caption";

    CWVPCommandBar* popup = ribbon->CreateMoreQuickAccessPopup();
    CWVPRibbonBarMorePopupToolBar* more = static_cast<CWVPRibbonBarMorePopupToolBar*>(popup);
    EXPECT_EQ(CRect(3, 3, 3, 3), more->GetBorders());
    EXPECT_EQ(ribbon->GetButtonSize(), more->GetButtonSize());
    popup->InternalRelease();
}
