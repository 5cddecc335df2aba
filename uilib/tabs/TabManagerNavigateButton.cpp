/*
 * Places, draws and runs the buttons of a tab strip: the two scroll arrows and the close buttons.
 * AdjustWidth takes a button's room off a length, while Reposition puts the button at the far end
 * of the remaining rectangle and shortens that rectangle, so the order of the calls decides the
 * order on the screen. PerformClick runs a modal loop that calls OnExecute(TRUE) on a timer and,
 * after a release over the button, OnExecute(FALSE). The arrows act on the first kind of call, the
 * other buttons on the second.
 */
#include "uilib/tabs/TabManagerNavigateButton.h"

#include "uilib/tabs/TabManager.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/tabs/TabTrackLoop.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ResourceManager.h"

namespace
{
// A held button repeats its action after this many milliseconds, checked on a timer of the window.
const DWORD kRepeatInterval = 20;
// SetTimer replaces a timer of the same window and id, so this id must differ from the others the
// window uses.
const UINT_PTR kRepeatTimer = 0x7AB1;
// Room the arrows keep out of the header length when they decide whether there is more to scroll.
const int kArrowsRoom = 28;
} // namespace

// The click loop of a navigate button: besides the strip's loop rules it repeats the button's
// action on a timer of the window and keeps the pressed flag to where the pointer is.
class CWVPTabNavigateClickLoop : public CWVPTabTrackLoop
{
  public:
    CWVPTabNavigateClickLoop(HWND hwnd, CWVPTabManagerNavigateButton* button, CPoint point)
        : CWVPTabTrackLoop(hwnd, point), m_bReleased(FALSE), m_pButton(button), m_dwLast(::GetTickCount())
    {
    }
    BOOL m_bReleased; // ended by a button-up over the button

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        if (msg.message == WM_TIMER && msg.hwnd == GetWindow() && msg.wParam == kRepeatTimer)
        {
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF8 to
            // 0x0000000C is 20. The enabled flag is read at each tick because scrolling can bring
            // an arrow to its end while it is held.
            if (::GetTickCount() - m_dwLast >= kRepeatInterval && m_pButton->m_bEnabled)
            {
                m_dwLast = ::GetTickCount();
                m_pButton->OnExecute(TRUE);
            }
            // The action may have moved the button under a resting pointer, so the pressed flag is
            // checked without a mouse move too.
            UpdatePressed();
            return TRUE;
        }
        return CWVPTabTrackLoop::OnMessage(msg);
    }
    void OnMouseMove() override
    {
        UpdatePressed();
    }
    void OnButtonUp() override
    {
        // Brings the pressed flag up to the last point first, since the next line takes it as the
        // answer.
        UpdatePressed();
        m_bReleased = m_pButton->m_bPressed;
    }

  private:
    void UpdatePressed()
    {
        const BOOL inside = m_pButton->m_rcButton.PtInRect(m_ptLast);
        if (!inside != !m_pButton->m_bPressed)
        {
            m_pButton->m_bPressed = inside;
            m_pButton->m_pManager->RedrawControl(m_pButton->m_rcButton, TRUE);
        }
    }

    CWVPTabManagerNavigateButton* m_pButton;
    DWORD m_dwLast;
};

CRect CWVPTabManagerNavigateButton::GetRect() const
{
    // A pending layout would leave an old rectangle here. Code that takes part in the layout reads
    // m_rcButton directly.
    if (m_pManager)
        m_pManager->FlushLayout();
    return m_rcButton;
}

CWVPTabManagerNavigateButton::CWVPTabManagerNavigateButton(CWVPTabManager* manager, int id, int showMode)
    : m_nId(id), m_nShowMode(showMode), m_pManager(manager), m_rcButton(0, 0, 0, 0), m_bEnabled(TRUE),
      m_bPressed(FALSE), m_pItem(nullptr)
{
}

CWVPTabManagerNavigateButton::~CWVPTabManagerNavigateButton()
{
    // The strip keeps a plain pointer to its hot button, which must not outlive the button.
    if (m_pManager && m_pManager->m_pHighlightedNavigateButton == this)
        m_pManager->m_pHighlightedNavigateButton = nullptr;
}

void CWVPTabManagerNavigateButton::AdjustWidth(int* length)
{
    if (!length)
        return;
    if (m_nShowMode == WVP_TAB_BUTTON_ALWAYS ||
        (m_nShowMode == WVP_TAB_BUTTON_AUTO && m_pManager->IsNavigateButtonVisible(this)))
    {
        // Only the size along the strip counts: a button 16 wide and 14 high takes 16 from a
        // horizontal strip and 14 from a vertical one.
        const CSize size = GetSize();
        *length -= WVPIsTabPositionVertical(m_pManager->GetPosition()) ? size.cy : size.cx;
    }
}

CSize CWVPTabManagerNavigateButton::GetSize() const
{
    CWVPTabPaintManager* paintManager = m_pManager->GetPaintManager();
    return paintManager ? paintManager->m_szNavigateButton : CSize(0, 0);
}

void CWVPTabManagerNavigateButton::PlaceAtEnd(RECT* remaining)
{
    // The reverse of the test in AdjustWidth, so the room taken there and the place given here
    // agree. An empty rectangle marks a button that is not shown, and Draw skips it.
    if (m_nShowMode == WVP_TAB_BUTTON_HIDDEN ||
        (m_nShowMode == WVP_TAB_BUTTON_AUTO && !m_pManager->IsNavigateButtonVisible(this)))
    {
        SetRect(0, 0, 0, 0);
        return;
    }
    const CSize size = GetSize();
    if (WVPIsTabPositionVertical(m_pManager->GetPosition()))
    {
        const int left = (remaining->left + remaining->right) / 2 - size.cx / 2;
        SetRect(left, remaining->bottom - size.cy, left + size.cx, remaining->bottom);
        remaining->bottom -= size.cy;
    }
    else
    {
        // Centred across the strip: from 0 to 25 with a height of 14, the bottom is 12 + 7 = 19
        // and the top 5.
        const int bottom = (remaining->top + remaining->bottom) / 2 + size.cy / 2;
        SetRect(remaining->right - size.cx, bottom - size.cy, remaining->right, bottom);
        // The next button ends where this one starts: with a right edge of 200 and a width of 16,
        // the first spans 184 to 200, the second 168 to 184.
        remaining->right -= size.cx;
    }
}

void CWVPTabManagerNavigateButton::Reposition(RECT* remaining)
{
    if (remaining)
        PlaceAtEnd(remaining);
}

void CWVPTabManagerNavigateButton::OnExecute(BOOL repeat)
{
    if (!repeat)
        m_pManager->OnNavigateButtonClick(this);
}

void CWVPTabManagerNavigateButton::SetRect(int left, int top, int right, int bottom)
{
    m_rcButton.SetRect(left, top, right, bottom);
}

void CWVPTabManagerNavigateButton::Draw(CDC* dc)
{
    CWVPTabPaintManager* paintManager = m_pManager->GetPaintManager();
    if (!m_rcButton.IsRectEmpty() && paintManager)
        paintManager->DrawNavigateButton(dc, this, m_rcButton);
}

void CWVPTabManagerNavigateButton::PerformClick(HWND hwnd, int x, int y)
{
    // A capture already held means some other tracking is under way, and a second loop must not
    // start inside it.
    if (::GetCapture() != nullptr || !m_bEnabled || !::IsWindow(hwnd))
        return;
    CWVPTabNavigateClickLoop loop(hwnd, this, CPoint(x, y));
    m_bPressed = TRUE;
    m_pManager->RedrawControl(m_rcButton, TRUE);
    ::SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
    loop.Run();
    // Messages handled in the loop may have destroyed the window, and its timers with it.
    if (::IsWindow(hwnd))
        ::KillTimer(hwnd, kRepeatTimer);
    m_bPressed = FALSE;
    // Sets the hot item or button anew for the place where the pointer ended up during the loop.
    m_pManager->PerformMouseMove(hwnd, loop.m_ptLast);
    m_pManager->RedrawControl(nullptr, FALSE);
    // Runs last because the command may close the tab, and an item deletes its own buttons when it
    // is removed.
    if (loop.m_bReleased)
        OnExecute(FALSE);
}

// The arrows.

void CWVPTabManager::CNavigateButtonArrow::AdjustWidth(int* length)
{
    // An automatic arrow takes no room in advance: whether it is needed shows only in Reposition,
    // from the length of the items.
    if (length && m_nShowMode == WVP_TAB_BUTTON_ALWAYS)
        CWVPTabManagerNavigateButton::AdjustWidth(length);
}

void CWVPTabManager::CNavigateButtonArrow::Reposition(RECT* remaining)
{
    if (!remaining)
        return;
    CWVPTabPaintManager* paintManager = m_pManager->GetPaintManager();
    if (!paintManager)
        return;
    const BOOL vertical = WVPIsTabPositionVertical(m_pManager->GetPosition());
    const int length = vertical ? remaining->bottom - remaining->top : remaining->right - remaining->left;
    const CRect margin = paintManager->GetAppearanceSet()->GetHeaderMargin();
    const int items = m_pManager->GetItemsLength();
    const int offset = m_pManager->GetScrollOffset();
    // Done before any of the returns below, so tooltip and enabled flag are current even for an
    // arrow that ends up not shown.
    Refresh(length, items, offset, margin);
    if (paintManager->GetLayout() == wvpTabLayoutMultiRow)
    {
        SetRect(0, 0, 0, 0);
        return;
    }
    // A hidden arrow goes this way too; PlaceAtEnd empties its rectangle.
    if (m_nShowMode != WVP_TAB_BUTTON_AUTO)
    {
        PlaceAtEnd(remaining);
        return;
    }
    // With length 200, margins of 2 and items of 210 at offset 0, 207 > 196 shows the arrow. At
    // offset -40 the items would fit (167), but the strip is scrolled, so the arrow stays to lead
    // back.
    const BOOL needed = paintManager->GetLayout() != wvpTabLayoutSizeToFit &&
                        (items + offset - margin.left - 1 > length - margin.left - margin.right || offset < 0);
    if (needed)
        PlaceAtEnd(remaining);
    else
        SetRect(0, 0, 0, 0);
}

CWVPTabManager::CNavigateButtonArrowLeft::CNavigateButtonArrowLeft(CWVPTabManager* manager)
    : CNavigateButtonArrow(manager, WVP_TAB_NAVIGATE_LEFT, WVP_TAB_BUTTON_AUTO)
{
}

void CWVPTabManager::CNavigateButtonArrowLeft::Refresh(int, int, int offset, const RECT&)
{
    m_strToolTip = WVPResourceManager()->LoadStringText(
        WVPIsTabPositionVertical(m_pManager->GetPosition()) ? WVP_IDS_TAB_SCROLL_UP : WVP_IDS_TAB_SCROLL_LEFT);
    // The offset is 0 at the start of the strip and negative once scrolled.
    m_bEnabled = offset < 0;
}

void CWVPTabManager::CNavigateButtonArrowLeft::DrawGlyph(CDC* dc, int left, int top, int right, int bottom)
{
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    if (WVPIsTabPositionVertical(m_pManager->GetPosition()))
        CWVPDrawHelpers::DrawTriangle(dc, CPoint(cx - 5, cy + 2), CPoint(cx - 1, cy - 2), CPoint(cx + 3, cy + 2));
    else
        CWVPDrawHelpers::DrawTriangle(dc, CPoint(cx + 2, cy - 5), CPoint(cx - 2, cy - 1), CPoint(cx + 2, cy + 3));
}

void CWVPTabManager::CNavigateButtonArrowLeft::OnExecute(BOOL repeat)
{
    // Scrolls on the repeats only, so letting the button go adds no further step.
    if (repeat)
        m_pManager->ScrollHeader(FALSE);
}

CWVPTabManager::CNavigateButtonArrowRight::CNavigateButtonArrowRight(CWVPTabManager* manager)
    : CNavigateButtonArrow(manager, WVP_TAB_NAVIGATE_RIGHT, WVP_TAB_BUTTON_AUTO)
{
}

void CWVPTabManager::CNavigateButtonArrowRight::Refresh(int length, int items, int offset, const RECT& margin)
{
    m_strToolTip = WVPResourceManager()->LoadStringText(
        WVPIsTabPositionVertical(m_pManager->GetPosition()) ? WVP_IDS_TAB_SCROLL_DOWN : WVP_IDS_TAB_SCROLL_RIGHT);
    // With length 200 and margins of 2, the limit is 200 - 4 - 28 = 168. Items of 300 at offset
    // -100 end at 200, so there is more to scroll; at -140 they end at 160 and the arrow is
    // disabled.
    m_bEnabled = length - margin.right - margin.left - kArrowsRoom < items + offset;
}

void CWVPTabManager::CNavigateButtonArrowRight::DrawGlyph(CDC* dc, int left, int top, int right, int bottom)
{
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    if (WVPIsTabPositionVertical(m_pManager->GetPosition()))
        CWVPDrawHelpers::DrawTriangle(dc, CPoint(cx - 5, cy - 2), CPoint(cx - 1, cy + 2), CPoint(cx + 3, cy - 2));
    else
        CWVPDrawHelpers::DrawTriangle(dc, CPoint(cx - 2, cy - 5), CPoint(cx + 2, cy - 1), CPoint(cx - 2, cy + 3));
}

void CWVPTabManager::CNavigateButtonArrowRight::OnExecute(BOOL repeat)
{
    if (repeat)
        m_pManager->ScrollHeader(TRUE);
}

// The close buttons.

CWVPTabManager::CNavigateButtonClose::CNavigateButtonClose(CWVPTabManager* manager, int showMode)
    : CWVPTabManagerNavigateButton(manager, WVP_TAB_NAVIGATE_CLOSE, showMode)
{
    m_strToolTip = WVPResourceManager()->LoadStringText(WVP_IDS_TAB_CLOSE);
}

void CWVPTabManager::CNavigateButtonClose::DrawGlyph(CDC* dc, int left, int top, int right, int bottom)
{
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Start and end offsets from the centre. Each diagonal is drawn twice, one pixel apart, for a
    // thicker cross. LineTo leaves out the end pixel, so the rows run from -3 to 3.
    static const int kStrokes[4][4] = {{-4, -3, 3, 4}, {-3, -3, 4, 4}, {-4, 3, 3, -4}, {-3, 3, 4, -4}};
    for (const auto& stroke : kStrokes)
    {
        dc->MoveTo(cx + stroke[0], cy + stroke[1]);
        dc->LineTo(cx + stroke[2], cy + stroke[3]);
    }
}

CWVPTabManager::CNavigateButtonTabClose::CNavigateButtonTabClose(CWVPTabManager* manager, CWVPTabManagerItem* item,
                                                                 int showMode)
    : CNavigateButtonClose(manager, showMode)
{
    // Ties the button to one tab; the base constructor leaves this null for buttons of the strip
    // itself.
    m_pItem = item;
}
