// The ribbon's application button and its menu: where the button sits across the caption and tab
// rows, how the menu and its pages open against it, the recent files of the application in the
// menu's list column, the buttons in its bottom border, the drawing over the probe image set, and
// the double click that closes the frame.
#include "ArchiveBytes.h"
#include "ClassNamingStream.h"
#include "DibCanvas.h"
#include "Office2007Probe.h"
#include "RibbonFrame.h"
#include "StateButton.h"
#include "RwTest.h"
#include "platform/mfc/RecentFileList.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonControlSystemPopupBarButton.h"
#include "uilib/ribbon/RibbonControlSystemRecentFileList.h"
#include "uilib/ribbon/RibbonSystemPopupBar.h"
#include "uilib/ribbon/RibbonSystemPopupBarPage.h"
#include "uilib/foundation/PropExchangeArchive.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/RibbonTheme.h"

#include <memory>
#include <string>
#include <vector>

using rwtest::Probe;

namespace
{
const int kMenuTopBorder = 18;
const int kMenuBottomBorder = 29;
const int kMenuSideBorder = 6;
const int kFirstMru = 0xE110;
const DWORD kHideBottomButton = 0x04;
const COLORREF kCanvas = RGB(1, 2, 3);

std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

void EnsureApp()
{
    static CWinApp* app = nullptr;
    if (!app)
    {
        app = new CWinApp(L"RwRibbonSystemMenu");
        AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOW);
    }
}

// A control of a fixed size, standing for the application's items and bottom buttons.
template <class Base> class Fixed : public Base
{
  public:
    explicit Fixed(CSize size) : m_size(size)
    {
    }
    CSize GetSize(CDC*) override
    {
        return m_size;
    }

  private:
    CSize m_size;
};

// The application's recent files for the lifetime.
struct RecentFiles
{
    explicit RecentFiles(const std::vector<CString>& paths, int size = 16) : list(kFirstMru, L"Recent", L"File%d", size)
    {
        EnsureApp();
        for (size_t i = 0; i < paths.size(); ++i)
            list[int(i)] = paths[i];
        AfxGetApp()->m_pRecentFileList = &list;
    }
    ~RecentFiles()
    {
        AfxGetApp()->m_pRecentFileList = nullptr;
    }
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;
    CRecentFileList list;
};

// A ribbon in the ribbon theme over the probe image set, with an application button whose menu
// holds two page items, a plain item, the recent-file list and two bottom buttons.
struct SystemMenu
{
    SystemMenu()
    {
        EnsureApp();
        CWVPPaintManager::SetTheme(wvpThemeRibbon);
        frame.reset(new ribbontest::Frame(900, 600));
        frame->AddGroup(frame->ribbon->AddTab(L"&Home"), L"Clipboard", 3, 1);
        button = frame->ribbon->AddSystemButton(9001);
        menu = static_cast<CWVPRibbonSystemPopupBar*>(button->GetCommandBar());
        for (int i = 0; i < 2; ++i)
        {
            auto* item = new Fixed<CWVPControlPopup>(CSize(120, 40));
            item->SetType(wvpControlPopup);
            menu->GetControls()->AddControl(item, 9010 + i);
            item->SetCaption(i == 0 ? L"&Save As" : L"&Print");
            // The application enables its pages itself: no command handler decides for them.
            item->SetFlags(item->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
            auto* page =
                static_cast<CWVPRibbonSystemPopupBarPage*>(RUNTIME_CLASS(CWVPRibbonSystemPopupBarPage)->CreateObject());
            page->SetCommandBars(frame->manager);
            page->GetControls()->AddControl(new Fixed<CWVPControlButton>(CSize(300, 40)), 9020 + i);
            item->SetCommandBar(page);
            page->InternalRelease();
            pages.push_back(item);
        }
        menu->GetControls()->AddControl(new Fixed<CWVPControlButton>(CSize(120, 40)), 9012)->SetCaption(L"&Close");
        list = new CWVPRibbonControlSystemRecentFileList;
        menu->GetControls()->AddControl(list, 9013);
        list->SetCaption(L"Recent Documents");
        options =
            menu->GetControls()->AddControl(new Fixed<CWVPRibbonControlSystemPopupBarButton>(CSize(60, 22)), 9014);
        exit = menu->GetControls()->AddControl(new Fixed<CWVPRibbonControlSystemPopupBarButton>(CSize(50, 22)), 9015);
        frame->Relayout();
    }
    ~SystemMenu()
    {
        frame->ribbon->SetPopuped(-1);
        frame.reset();
        CWVPPaintManager::SetTheme(wvpThemeDefault);
    }
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    void Open()
    {
        frame->ribbon->SetPopuped(button->GetIndex());
        ribbontest::PumpMessages();
    }
    CRect ScreenRect(CWnd* wnd) const
    {
        CRect rc;
        ::GetWindowRect(wnd->GetSafeHwnd(), &rc);
        return rc;
    }
    CRect ButtonOnScreen() const
    {
        CRect rc = button->GetRect();
        ::MapWindowPoints(frame->ribbon->m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // The menu's controls as their captions, hidden ones left out.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (int i = 0; i < menu->GetControls()->GetCount(); ++i)
            if (menu->GetControls()->GetAt(i)->IsVisible())
                shown.push_back(Narrow(menu->GetControls()->GetAt(i)->GetCaption()));
        return shown;
    }
    // The client area of an open popup as it prints.
    std::unique_ptr<DibCanvas> Print(CWnd* wnd) const
    {
        CRect rc;
        ::GetClientRect(wnd->GetSafeHwnd(), &rc);
        std::unique_ptr<DibCanvas> canvas(new DibCanvas(rc.Width(), rc.Height(), kCanvas));
        ::SendMessageW(wnd->GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->dc()), PRF_CLIENT);
        ::GdiFlush();
        return canvas;
    }

    rwtest::ProbeSet probe;
    std::unique_ptr<ribbontest::Frame> frame;
    CWVPRibbonControlSystemButton* button = nullptr;
    CWVPRibbonSystemPopupBar* menu = nullptr;
    std::vector<CWVPControlPopup*> pages;
    CWVPRibbonControlSystemRecentFileList* list = nullptr;
    CWVPControl* options = nullptr;
    CWVPControl* exit = nullptr;
};

// The system button with a state of its own, for the theme's drawing.
using StateSystemButton = ribbontest::StateControl<CWVPRibbonControlSystemButton>;

// Records the WM_SYSCOMMAND messages of a window instead of acting on them.
std::vector<WPARAM> g_sysCommands;
WNDPROC g_frameProc = nullptr;
LRESULT CALLBACK RecordSysCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND)
    {
        g_sysCommands.push_back(wParam);
        return 0;
    }
    return ::CallWindowProcW(g_frameProc, hwnd, message, wParam, lParam);
}
} // namespace

// The button spans the caption band and the tab row when both show; with one of them it is
// centred in that one, with neither it is hidden. The tabs start right of it, or right of the quick
// access bar where that shares the tab row.
TEST(RibbonSystemButton, SpansCaptionAndTabRows)
{
    SystemMenu s;
    CWVPRibbonBar* ribbon = s.frame->ribbon;
    EXPECT_EQ(0, s.button->GetIndex());
    EXPECT_EQ(s.button, ribbon->GetSystemButton());
    EXPECT_EQ(s.button, ribbon->AddSystemButton()) << "a second call keeps the button";
    struct Case
    {
        BOOL caption, tabs;
    } cases[] = {{TRUE, TRUE}, {TRUE, FALSE}, {FALSE, TRUE}, {FALSE, FALSE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "caption " << c.caption << " tabs " << c.tabs);
        ribbon->ShowCaption(c.caption);
        ribbon->ShowTabs(c.tabs);
        s.frame->Relayout();
        const CRect rc = s.button->GetRect();
        const CRect caption = ribbon->GetCaptionRect();
        if (!c.caption && !c.tabs)
        {
            EXPECT_FALSE(s.button->IsVisible());
            continue;
        }
        ASSERT_TRUE(s.button->IsVisible());
        EXPECT_EQ(0, rc.left);
        if (c.caption && c.tabs)
        {
            const int span = ribbon->CalcQuickAccessHeight() + ribbon->GetTabsHeight();
            EXPECT_EQ(CRect(0, caption.top - 1, span - 3, caption.top - 1 + span - 4), rc);
            // It reaches from the caption band into the tab row.
            EXPECT_LT(rc.top, caption.bottom);
            EXPECT_GT(rc.bottom, ribbon->GetTabControlRect().top);
        }
        else
        {
            CClientDC dc(ribbon);
            const CSize size = s.button->GetSize(&dc);
            const CRect band = c.caption ? caption : CRect(0, 0, 0, ribbon->GetTabsHeight());
            EXPECT_EQ(CRect(0, band.top + (band.Height() - size.cy) / 2, size.cx,
                            band.top + (band.Height() - size.cy) / 2 + size.cy),
                      rc);
        }
        if (!c.tabs)
            continue;
        if (c.caption)
        {
            EXPECT_EQ(rc.right, ribbon->GetTabControlRect().left);
            continue;
        }
        // Without a caption band the quick access bar follows the button in the tab row, and the
        // tabs follow the quick access bar.
        const CRect quick = ribbon->GetQuickAccessRect();
        EXPECT_EQ(rc.right + 5, quick.left);
        EXPECT_GT(quick.right, quick.left);
        EXPECT_EQ(quick.right, ribbon->GetTabControlRect().left);
    }
}

// The menu opens below the button, its top edge over the button's lower 18 pixels; the button
// keeps the mouse where the menu covers it. A page opens right of its item, level with the top of
// the menu's content, at least as tall as that content.
TEST(RibbonSystemButton, MenuAndPagesOpenAgainstTheirControls)
{
    RecentFiles files({L"C:\\clips\\holiday.mp4", L"C:\\clips\\talk.avi"});
    SystemMenu s;
    s.Open();
    ASSERT_TRUE(::IsWindowVisible(s.menu->GetSafeHwnd()));
    const CRect button = s.ButtonOnScreen();
    const CRect menu = s.ScreenRect(s.menu);
    EXPECT_EQ(button.left, menu.left);
    EXPECT_EQ(button.bottom - 18, menu.top);
    EXPECT_EQ(std::vector<std::string>(
                  {"&Save As", "&Print", "&Close", "Recent Documents", "&1 holiday.mp4", "&2 talk.avi", "", ""}),
              s.Shown());

    const CPoint overlap(button.CenterPoint().x, menu.top + 2);
    const CPoint below(button.CenterPoint().x, button.bottom + 4);
    EXPECT_EQ(HTTRANSPARENT, ::SendMessageW(s.menu->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(overlap.x, overlap.y)));
    EXPECT_EQ(HTCLIENT, ::SendMessageW(s.menu->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(below.x, below.y)));

    CRect client;
    ::GetClientRect(s.menu->GetSafeHwnd(), &client);
    CPoint clientOrigin(0, 0);
    ::ClientToScreen(s.menu->GetSafeHwnd(), &clientOrigin);
    for (CWVPControlPopup* item : s.pages)
    {
        SCOPED_TRACE(Narrow(item->GetCaption()));
        s.menu->SetPopuped(item->GetIndex());
        ribbontest::PumpMessages();
        CWVPCommandBar* page = item->GetCommandBar();
        ASSERT_TRUE(::IsWindowVisible(page->GetSafeHwnd()));
        CRect rcItem = item->GetRect();
        ::MapWindowPoints(s.menu->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rcItem), 2);
        const CRect rcPage = s.ScreenRect(page);
        EXPECT_EQ(rcItem.right + 1, rcPage.left);
        EXPECT_EQ(clientOrigin.y + kMenuTopBorder + 1, rcPage.top);
        EXPECT_GE(rcPage.Height(), client.Height() - kMenuTopBorder - kMenuBottomBorder - 2);
        // The page covers the list column.
        EXPECT_GE(rcPage.right, clientOrigin.x + s.list->GetRect().right);
    }
}

// The list column shows one numbered item per file of the application's list, rebuilt at each
// layout: numbers 1 to 9, ampersands doubled, the full path as tooltip. An emptied list leaves the
// heading alone; without a list the items of the last layout stay.
TEST(RibbonSystemButton, RecentFilesFollowTheApplicationList)
{
    SystemMenu s;
    std::vector<CString> twelve;
    for (int i = 1; i <= 12; ++i)
    {
        CString path;
        path.Format(L"C:\\clips\\clip%d.mp4", i);
        twelve.push_back(path);
    }
    struct Case
    {
        const char* name;
        std::vector<CString> paths;
        std::vector<std::string> captions;
    } cases[] = {
        {"twelve files",
         twelve,
         {"&1 clip1.mp4", "&2 clip2.mp4", "&3 clip3.mp4", "&4 clip4.mp4", "&5 clip5.mp4", "&6 clip6.mp4",
          "&7 clip7.mp4", "&8 clip8.mp4", "&9 clip9.mp4", "clip10.mp4", "clip11.mp4", "clip12.mp4"}},
        {"an ampersand and a gap", {L"Z:\\R&D\\Tom & Jerry.avi", L"", L"C:\\after\\gap.mp4"}, {"&1 Tom && Jerry.avi"}},
        {"an empty list", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecentFiles files(c.paths);
        // Twice: the second layout replaces the first one's items.
        s.menu->CalcPopupLayout(0);
        s.menu->CalcPopupLayout(0);
        CWVPControls* controls = s.menu->GetControls();
        std::vector<std::string> captions;
        for (int i = s.list->GetIndex() + 1; i < controls->GetCount(); ++i)
        {
            CWVPControl* item = controls->GetAt(i);
            if (!item->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListItem)))
                break;
            const int n = int(captions.size());
            captions.push_back(Narrow(item->GetCaption()));
            ASSERT_LT(size_t(n), c.paths.size()) << "an item without a file: " << captions.back();
            EXPECT_EQ(kFirstMru + n, item->GetID());
            EXPECT_EQ(Narrow(c.paths[n]), Narrow(item->GetTooltip()));
            EXPECT_EQ(DWORD(0x48), item->GetFlags());
            EXPECT_TRUE(item->IsTemporary());
            EXPECT_TRUE(static_cast<CWVPRibbonControlSystemPopupBarListItem*>(item)->IsNumbered());
            EXPECT_EQ(CSize(300, 21), item->GetSize(nullptr));
        }
        EXPECT_EQ(c.captions, captions);
        // The heading stays and starts the list column.
        EXPECT_TRUE(s.list->IsVisible());
        EXPECT_TRUE(s.list->GetWrap());
    }
    {
        RecentFiles files({L"C:\\a.mp4"});
        s.menu->CalcPopupLayout(0);
    }
    s.menu->CalcPopupLayout(0);
    EXPECT_EQ("&1 a.mp4", Narrow(s.menu->GetControls()->GetAt(s.list->GetIndex() + 1)->GetCaption()));

    struct Title
    {
        LPCWSTR path;
        int length;
        LPCWSTR start;
    } titles[] = {{L"C:\\dir\\file.mp4", 8, L"file.mp4"}, {L"Z:/unix/name", 4, L"name"}, {L"plain", 5, L"plain"}};
    for (const Title& t : titles)
    {
        const CString title = CWVPRibbonControlSystemRecentFileList::GetFileTitle(t.path);
        EXPECT_EQ(t.length, title.GetLength());
        EXPECT_EQ(Narrow(t.start), Narrow(title));
    }
    CString longPath(L"C:\\");
    for (int i = 0; i < 400; ++i)
        longPath += L'x';
    EXPECT_EQ(260, CWVPRibbonControlSystemRecentFileList::GetFileTitle(longPath).GetLength());
    struct Format
    {
        LPCWSTR title;
        int number;
        const char* caption;
    } formats[] = {{L"a&b", 1, "&1 a&&b"}, {L"x", 9, "&9 x"}, {L"x", 10, "x"}, {L"x", 0, "x"}, {L"", 2, "&2 "}};
    for (const Format& f : formats)
        EXPECT_EQ(f.caption, Narrow(CWVPRibbonControlSystemRecentFileList::FormatFileCaption(f.title, f.number)));
}

// An empty list of recent files: the menu opens with the heading alone over an empty column.
TEST(RibbonSystemButton, AnEmptyListOpensTheMenuWithTheHeadingAlone)
{
    RecentFiles files({});
    SystemMenu s;
    s.Open();
    ASSERT_TRUE(::IsWindowVisible(s.menu->GetSafeHwnd()));
    EXPECT_EQ(std::vector<std::string>({"&Save As", "&Print", "&Close", "Recent Documents", "", ""}), s.Shown());
    std::unique_ptr<DibCanvas> canvas = s.Print(s.menu);
    const COLORREF listBack = CWVPOffice2007Images::Instance()->GetImageColor(L"Ribbon", L"RecentFileListBackground");
    const CRect heading = s.list->GetRect();
    for (int y = heading.bottom; y < s.list->GetRowRect().bottom; y += 5)
        EXPECT_EQ(listBack, canvas->At(heading.CenterPoint().x, y)) << y;
}

// The bottom buttons take no place among the items: right-aligned in the bottom border, the last
// one first, six pixels apart.
TEST(RibbonSystemButton, BottomButtonsSitInTheBottomBorder)
{
    EnsureApp();
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    CWVPRibbonSystemPopupBar* menu =
        static_cast<CWVPRibbonSystemPopupBar*>(RUNTIME_CLASS(CWVPRibbonSystemPopupBar)->CreateObject());
    EXPECT_EQ(CRect(kMenuSideBorder, kMenuTopBorder, kMenuSideBorder, kMenuBottomBorder), menu->GetBorders());
    EXPECT_FALSE(menu->GetShowGripper());
    menu->GetControls()->AddControl(new Fixed<CWVPControlButton>(CSize(288, 30)), 1);
    CWVPControl* first =
        menu->GetControls()->AddControl(new Fixed<CWVPRibbonControlSystemPopupBarButton>(CSize(60, 22)), 2);
    CWVPControl* second =
        menu->GetControls()->AddControl(new Fixed<CWVPRibbonControlSystemPopupBarButton>(CSize(50, 22)), 3);
    const CSize size = menu->CalcPopupLayout(0);
    EXPECT_EQ(CSize(300, kMenuTopBorder + 30 + kMenuBottomBorder), size);
    const int h = size.cy;
    EXPECT_EQ(CRect(245, h - 25, 295, h - 3), second->GetRect());
    EXPECT_EQ(CRect(179, h - 25, 239, h - 3), first->GetRect());
    for (CWVPControl* button : {first, second})
    {
        EXPECT_TRUE(button->IsVisible());
        EXPECT_EQ(DWORD(0), button->GetHideFlags() & kHideBottomButton);
        EXPECT_TRUE(button->HasCustomBackground());
        EXPECT_EQ(CSize(22, 22), button->GetButtonSize());
        EXPECT_EQ(CSize(16, 16), button->GetIconSize());
    }
    // Elsewhere the bottom button is an ordinary menu button.
    CWVPRibbonControlSystemPopupBarButton loose;
    EXPECT_FALSE(loose.IsInSystemPopupBar());
    EXPECT_FALSE(loose.HasCustomBackground());
    menu->InternalRelease();
    CWVPPaintManager::SetTheme(wvpThemeDefault);
}

// The open menu as it prints: the menu picture stretched with its borders, the button drawn again
// (pressed) where the menu covers it, the list column's own background, the bottom buttons' face,
// and a file name longer than the column cut short inside its item.
TEST(RibbonSystemButton, MenuDrawsFromTheImageSet)
{
    RecentFiles files({L"C:\\clips\\a-very-long-name-of-a-recorded-clip-that-will-never-fit-into-the-list-column-"
                       L"of-the-application-menu-however-wide-it-may-be.mp4"});
    SystemMenu s;
    s.Open();
    ASSERT_TRUE(::IsWindowVisible(s.menu->GetSafeHwnd()));
    std::unique_ptr<DibCanvas> canvas = s.Print(s.menu);
    const DibCanvas& c = *canvas;
    CRect client;
    ::GetClientRect(s.menu->GetSafeHwnd(), &client);

    EXPECT_EQ(Probe("RIBBONSYSTEMMENU", 0, true), c.At(client.right - 2, client.bottom / 2)) << "right border";
    EXPECT_EQ(Probe("RIBBONSYSTEMMENU", 0, true), c.At(client.right / 2, client.bottom - 2)) << "bottom border";

    CRect button = s.ButtonOnScreen();
    ::MapWindowPoints(nullptr, s.menu->GetSafeHwnd(), reinterpret_cast<POINT*>(&button), 2);
    ASSERT_LT(button.top, 0);
    // Left of the frame's icon, which the button shows in its middle.
    EXPECT_EQ(Probe("FRAMESYSTEMBUTTON", 2), c.At(button.left + 4, 1)) << "the pressed button over the menu";

    const COLORREF listBack = CWVPOffice2007Images::Instance()->GetImageColor(L"Ribbon", L"RecentFileListBackground");
    const CRect column = s.list->GetRowRect();
    EXPECT_EQ(listBack, c.At(column.CenterPoint().x, column.bottom - 2)) << "list column";
    EXPECT_EQ(Probe("RIBBONSYSTEMMENUBUTTON", 0, true), c.At(s.exit->GetRect().left, s.exit->GetRect().top))
        << "bottom button face";

    // The long name is cut short inside its item; the border beyond it keeps the menu picture.
    CWVPControl* item = s.menu->GetControls()->GetAt(s.list->GetIndex() + 1);
    const CRect rcItem = item->GetRect();
    ASSERT_FALSE(rcItem.IsRectEmpty());
    int lastInk = -1;
    for (int y = rcItem.top; y < rcItem.bottom; ++y)
    {
        for (int x = rcItem.left; x < rcItem.right; ++x)
            if (c.At(x, y) != listBack && c.At(x, y) != c.At(rcItem.left + 1, rcItem.top + 1))
                lastInk = std::max(lastInk, x);
        for (int x = rcItem.right; x < client.right; ++x)
            EXPECT_EQ(Probe("RIBBONSYSTEMMENU", 0, true), c.At(x, y)) << x << "," << y;
    }
    EXPECT_GT(lastInk, rcItem.CenterPoint().x) << "the text fills the item";
    EXPECT_LT(lastInk, rcItem.right);
}

// The theme's button: the part's state follows the button's (normal, hot, pressed); a larger
// button takes the 52-pixel part; without the caption band the plain tool-bar face is drawn.
TEST(RibbonSystemButton, ThemeDrawsTheButtonPart)
{
    SystemMenu s;
    CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(CWVPPaintManager::GetInstance());
    ASSERT_NE(nullptr, theme);
    StateSystemButton button;
    button.SetParent(s.frame->ribbon);
    struct Case
    {
        CRect rc;
        int selected;
        BOOL popuped;
        const char* part;
        int state;
    } cases[] = {
        {CRect(0, 0, 46, 45), 0, FALSE, "FRAMESYSTEMBUTTON", 0},
        {CRect(0, 0, 46, 45), 1, FALSE, "FRAMESYSTEMBUTTON", 1},
        {CRect(0, 0, 46, 45), 1, TRUE, "FRAMESYSTEMBUTTON", 2},
        {CRect(0, -6, 46, 39), 0, FALSE, "FRAMESYSTEMBUTTON", 0},
        {CRect(0, 0, 60, 60), 0, TRUE, "FRAMESYSTEMBUTTON52", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.part << " state " << c.state << " top " << c.rc.top);
        DibCanvas canvas(80, 80, kCanvas);
        button.Set(c.rc, c.selected, 0, TRUE, FALSE, c.popuped);
        CDC* dc = CDC::FromHandle(canvas.dc());
        theme->DrawSystemButton(dc, &button, c.rc);
        ::GdiFlush();
        const int size = std::string(c.part) == "FRAMESYSTEMBUTTON52" ? 52 : 40;
        const int left = c.rc.left + (c.rc.Width() - size) / 2;
        const int top = (c.rc.top + c.rc.bottom - size) / 2;
        EXPECT_EQ(Probe(c.part, c.state), canvas.At(left + 1, std::max(0, top + size / 4)));
        EXPECT_EQ(kCanvas, canvas.At(left - 1, std::max(0, top + size / 4))) << "drawn in its own size";
    }
    s.frame->ribbon->ShowCaption(FALSE);
    s.frame->Relayout();
    DibCanvas canvas(80, 80, kCanvas);
    button.Set(CRect(0, 0, 46, 45), 1, 0, TRUE, FALSE, FALSE);
    theme->DrawSystemButton(CDC::FromHandle(canvas.dc()), &button, CRect(0, 0, 46, 45));
    ::GdiFlush();
    EXPECT_NE(Probe("FRAMESYSTEMBUTTON", 1), canvas.At(23, 22));
    button.SetParent(nullptr);
}

// A double click on the button closes the menu and asks the frame to close.
TEST(RibbonSystemButton, DoubleClickClosesTheFrame)
{
    SystemMenu s;
    s.Open();
    ASSERT_TRUE(::IsWindowVisible(s.menu->GetSafeHwnd()));
    g_sysCommands.clear();
    const HWND frame = s.frame->frame->m_hWnd;
    g_frameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordSysCommand)));
    const CPoint pt = s.button->GetRect().CenterPoint();
    ::SendMessageW(s.frame->ribbon->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ribbontest::PumpMessages();
    ::SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    EXPECT_EQ(std::vector<WPARAM>({0xF063}), g_sysCommands);
    EXPECT_FALSE(::IsWindowVisible(s.menu->GetSafeHwnd()));
}

// Without the menu picture (a theme without the image set) the menu keeps the ordinary popup face
// instead of leaving its background unpainted.
TEST(RibbonSystemButton, WithoutThePictureTheMenuKeepsThePopupFace)
{
    SystemMenu s;
    CWVPPaintManager::SetTheme(wvpThemeDefault);
    s.frame->Relayout();
    s.Open();
    ASSERT_TRUE(::IsWindowVisible(s.menu->GetSafeHwnd()));
    std::unique_ptr<DibCanvas> canvas = s.Print(s.menu);
    CRect client;
    ::GetClientRect(s.menu->GetSafeHwnd(), &client);
    for (const CPoint& pt : {CPoint(2, client.bottom / 2), CPoint(client.right / 2, client.bottom - 3),
                             CPoint(client.right - 3, client.bottom - 3)})
        EXPECT_NE(kCanvas, canvas->At(pt.x, pt.y)) << pt.x << "," << pt.y;
}

// Streams naming the menu's classes load them: they are registered with the library's classes.
TEST(RibbonSystemButton, StreamsNamingTheMenuClassesLoadThem)
{
    CWVPPaintManager::SetTheme(wvpThemeDefault);
    for (const char* name :
         {"CWVPRibbonControlSystemButton", "CWVPRibbonSystemPopupBar", "CWVPRibbonSystemPopupBarPage",
          "CWVPRibbonControlSystemPopupBarButton", "CWVPRibbonControlSystemPopupBarListItem",
          "CWVPRibbonControlSystemPopupBarListCaption", "CWVPRibbonControlSystemRecentFileList"})
    {
        SCOPED_TRACE(name);
        CObject* loaded = nullptr;
        const int cause = LoadArchiveBytes(StoreClassNamingStream(name), [&](CArchive& ar) {
            CWVPPropExchangeArchive px(ar);
            ASSERT_TRUE(px.ExchangeObjectInstance(loaded, RUNTIME_CLASS(CCmdTarget)));
        });
        EXPECT_EQ(-1, cause);
        ASSERT_NE(nullptr, loaded);
        EXPECT_STREQ(name, loaded->GetRuntimeClass()->m_lpszClassName);
        static_cast<CCmdTarget*>(loaded)->InternalRelease();
    }
}
