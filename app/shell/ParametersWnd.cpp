/*
 * Runs a pop-up picker with categories on the left and the profiles of the current category on the
 * right. Popup builds the window and both lists, then stays in a nested message loop until a
 * handler clears m_bRunning. Moving over a category refills the profile list; a click or Enter on
 * a hot profile records the choice. The handlers and the loop share m_bRunning, the two selected
 * indexes and the list last under the mouse.
 */
#include "app/shell/ParametersWnd.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "uilib/foundation/CaptureLoop.h"

#include <algorithm>

namespace
{
const int kCategoryItemHeight = 25;
const int kProfileItemHeight = 48;
const UINT kIdleUpdateMessage = 0x036A;

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}
} // namespace

BEGIN_MESSAGE_MAP(ParametersWnd, CWnd)
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_CONTROL(CStyleMenu::kNotifyHot, ParametersWnd::kCategoryListId, OnCategoryHot)
ON_CONTROL(CStyleMenu::kNotifyClick, ParametersWnd::kProfileListId, OnProfileClick)
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

ParametersWnd::ParametersWnd(const CategoryArray& categories) : m_categories(categories)
{
    m_categoryList.m_nItemHeight = kCategoryItemHeight;
    m_profileList.m_nItemHeight = kProfileItemHeight;
}

ParametersWnd::~ParametersWnd()
{
    // Destroying the window here, while the lists are still alive and messages still reach this
    // class, lets OnDestroy take the lists down.
    if (m_hWnd)
        DestroyWindow();
}

// Blocks until the picker closes. Returns -1 if a window cannot be created and 0 otherwise, even
// when nothing was chosen: only m_bChosen tells the two apart.
int ParametersWnd::Popup(int x, int y, int width)
{
    const DWORD style = WS_POPUP | WS_CHILD | WS_VISIBLE | WS_BORDER;
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, L"ParametersWnd", style, x, y, width, kHeight, nullptr, nullptr))
        return -1;
    if (!m_categoryList.Create(CRect(0, 0, kCategoryWidth, kHeight), this, kCategoryListId) ||
        !m_profileList.Create(CRect(kCategoryWidth + 1, 0, width, kHeight), this, kProfileListId))
    {
        DestroyWindow();
        return -1;
    }

    const CString appDir = GetAppDir();
    for (INT_PTR i = 0; i < m_categories.GetSize(); ++i)
    {
        LeftShowItem category;
        category.CopyFrom(m_categories[i]);
        m_categoryList.AddItem(appDir + category.m_icon, LangMgr::GetNameText(category.m_name),
                               LangMgr::GetNameText(category.m_description), L"");
    }
    // Must follow the filling, since the fitted height comes from the list's content height.
    FitToCategories(width);
    m_categoryList.SelectItem(m_nCategory);
    FillProfiles(m_nCategory);
    m_profileList.SelectItem(m_nProfile);

    // The pop-up is neither activated nor focused by itself: without the focus, no key reaches it.
    m_pListUnderMouse = &m_categoryList;
    SetFocus();
    // Set after SetFocus, so a focus change during the setup cannot leave the flag cleared before
    // the loop begins.
    m_bRunning = true;
    if (m_onOpened)
        m_onOpened(*this);
    RunModal();
    // The window may already have been destroyed while the loop ran.
    if (m_hWnd)
        DestroyWindow();
    return 0;
}

void ParametersWnd::FitToCategories(int width)
{
    // Every category shows whole: the picker grows upwards from its bottom edge, as far as the
    // screen allows (the list scrolls beyond that).
    const int wanted = std::max<int>(kHeight, m_categoryList.m_nContentHeight);
    if (wanted <= kHeight)
        return;
    CRect window;
    GetWindowRect(&window);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const CRect work(monitor.rcWork);
    const int height = std::min<int>(wanted, work.Height());
    // The bottom edge stays put if there is room above. With a work area from 0 to 1040, a bottom
    // at 900 and a height of 1000, 900 - 1000 gives -100, which is raised to 0, so the window then
    // ends at 1000.
    const int top = std::max<int>(work.top, std::min<int>(window.bottom, work.bottom) - height);
    SetWindowPos(nullptr, window.left, top, window.Width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_categoryList.MoveWindow(0, 0, kCategoryWidth, height);
    // The column at kCategoryWidth is left free for the dividing line that OnEraseBkgnd draws.
    m_profileList.MoveWindow(kCategoryWidth + 1, 0, width - kCategoryWidth - 1, height);
}

void ParametersWnd::FillProfiles(int category)
{
    if (category < 0 || category >= (int)m_categories.GetSize())
        return;
    LeftShowItem item;
    item.CopyFrom(m_categories[category]);
    m_profileList.RemoveAll();
    const CString appDir = GetAppDir();
    for (INT_PTR i = 0; i < item.m_profiles.GetSize(); ++i)
    {
        const ConvertSetting& profile = item.m_profiles[i];
        // A profile named "Video" with the extension "mp4" is listed as "Video(*.mp4)".
        const CString title = LangMgr::GetNameText(profile.m_name) + L"(*." + profile.m_extension + L")";
        m_profileList.AddItem(appDir + profile.m_icon, title, LangMgr::GetNameText(profile.m_description), L"");
    }
    m_profileList.SelectItem(m_nProfile);
}

void ParametersWnd::RunModal()
{
    // The picker's loop: it ends once a handler clears m_bRunning, and leaves a click on another
    // window's frame queued for that window.
    class CPickerLoop : public CWVPCaptureLoop
    {
      public:
        explicit CPickerLoop(ParametersWnd& picker) : CWVPCaptureLoop(picker.m_hWnd, FALSE), m_picker(picker)
        {
        }

      protected:
        BOOL OnNextMessage(const MSG& msg) override
        {
            if (msg.message == WM_NCLBUTTONDOWN && msg.hwnd != m_picker.m_hWnd)
            {
                m_picker.m_bRunning = false;
                return FALSE;
            }
            // A mouse message addressed to the picker itself matches neither list, so the last
            // list entered goes on receiving keys and wheel turns.
            if (IsMouseMessage(msg.message))
            {
                if (msg.hwnd == m_picker.m_categoryList.m_hWnd)
                    m_picker.m_pListUnderMouse = &m_picker.m_categoryList;
                else if (msg.hwnd == m_picker.m_profileList.m_hWnd)
                    m_picker.m_pListUnderMouse = &m_picker.m_profileList;
            }
            return TRUE;
        }
        BOOL KeepRunning() override
        {
            return m_picker.m_bRunning;
        }
        BOOL OnMessage(MSG& msg) override
        {
            // TRUE marks the message as handled, as PreTranslateMessage does, so it is kept from
            // the thread's translation.
            if (msg.message == kIdleUpdateMessage)
                return TRUE;
            CWinThread* thread = AfxGetThread();
            return thread && thread->PreTranslateMessage(&msg);
        }

      private:
        ParametersWnd& m_picker;
    };

    CPickerLoop loop(*this);
    if (loop.Run() == CWVPCaptureLoop::Quit)
    {
        // The application is ending: the quit is handed on and the picker stops at once.
        m_bQuit = true;
    }
    // The loop can also end by a quit, which leaves the flag set.
    m_bRunning = false;
}

void ParametersWnd::OnKillFocus(CWnd* next)
{
    Default();
    // Focus moving to one of the lists keeps the picker open; focus going elsewhere, or to no
    // window of this program (null), closes it.
    if (!next || !::IsChild(m_hWnd, next->m_hWnd))
        m_bRunning = false;
}

BOOL ParametersWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->MoveTo(kCategoryWidth, 0);
    dc->LineTo(kCategoryWidth, client.Height());
    return TRUE;
}

void ParametersWnd::OnDestroy()
{
    // Popup also gets here when only one list could be created, so each handle is tested.
    if (m_categoryList.m_hWnd)
        m_categoryList.DestroyWindow();
    if (m_profileList.m_hWnd)
        m_profileList.DestroyWindow();
    Default();
}

// Shared by Enter and the click. With no hot profile nothing is recorded and the picker stays
// open.
void ParametersWnd::ChooseHotProfile()
{
    const int hot = m_profileList.GetHotItem();
    if (hot < 0 || hot >= (int)m_profileList.m_items.size())
        return;
    m_nProfile = hot;
    m_bChosen = true;
    m_bRunning = false;
}

void ParametersWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Escape leaves m_bChosen untouched, so the caller sees no choice.
    if (key == VK_ESCAPE)
        m_bRunning = false;
    else if (key == VK_RETURN)
        ChooseHotProfile();
    else if (m_pListUnderMouse && m_pListUnderMouse->m_hWnd)
        m_pListUnderMouse->SendMessage(WM_KEYDOWN, key, (LPARAM)(((flags & 0xFF) << 8) | (repeat & 0xFF)));
    Default();
}

void ParametersWnd::OnCategoryHot()
{
    const int hot = m_categoryList.GetHotItem();
    // Below the last category nothing is hot; the profiles shown stay those of the last category,
    // so that a click on one of them still names a profile.
    if (hot < 0 || hot >= (int)m_categories.GetSize())
        return;
    m_nCategory = hot;
    // The old index belonged to another category's profiles. It is reset before FillProfiles,
    // which ends by selecting m_nProfile. Hovering alone thus changes both indexes, and they count
    // as a choice only once m_bChosen is set.
    m_nProfile = -1;
    FillProfiles(m_nCategory);
}

void ParametersWnd::OnProfileClick()
{
    ChooseHotProfile();
}

BOOL ParametersWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (m_pListUnderMouse && m_pListUnderMouse->m_hWnd)
        return (BOOL)m_pListUnderMouse->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta),
                                                    MAKELPARAM(point.x, point.y));
    return (BOOL)Default();
}
