/*
 * Lays out and paints a strip with one line of text and buttons placed from the right edge.
 * RecalcLayout stores the button rectangles when a button is added or the window is resized, and
 * DrawBar relies on them to draw the buttons and to stop the text short of them. The bar owns its
 * buttons and deletes them in RemoveButtons.
 */
#include "uilib/commandbars/MessageBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/BufferDC.h"

#include "platform/mfc/ClientDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CWVPMessageBar, CControlBar)

BEGIN_MESSAGE_MAP(CWVPMessageBar, CControlBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace
{
// Buttons: the close cross is square, a text button as wide as its caption plus margins.
const int kButtonHeight = 20;
const int kCloseButtonSize = 16;
const int kButtonTextMargin = 8;
const int kButtonGap = 6;
const int kBarHeight = 36;
} // namespace

// The rectangle stays empty until RecalcLayout places the button, which needs the bar's window.
CWVPMessageBarButton::CWVPMessageBarButton(CWVPMessageBar* pBar, UINT id, LPCWSTR caption)
    : m_pBar(pBar), m_nID(id), m_strCaption(caption ? caption : L""), m_rcButton(0, 0, 0, 0), m_bHot(FALSE),
      m_bPressed(FALSE)
{
}

CWVPMessageBar::CWVPMessageBar() : m_rcPadding(3, 3, 3, 3)
{
}

CWVPMessageBar::~CWVPMessageBar()
{
    RemoveButtons();
}

BOOL CWVPMessageBar::Create(CWnd* pParent, UINT id)
{
    m_dwStyle = CBRS_TOP;
    LPCWSTR className = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    if (!CWnd::Create(className, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParent, id))
        return FALSE;
    SetOwner(pParent);
    return TRUE;
}

void CWVPMessageBar::SetMessage(LPCWSTR text)
{
    m_strMessage = text ? text : L"";
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// The bar keeps ownership of the returned button; the pointer is valid until RemoveButtons or the
// bar's end.
CWVPMessageBarButton* CWVPMessageBar::AddButton(UINT id, LPCWSTR caption)
{
    m_buttons.push_back(new CWVPMessageBarButton(this, id, caption));
    RecalcLayout();
    return m_buttons.back();
}

void CWVPMessageBar::RemoveButtons()
{
    for (CWVPMessageBarButton* button : m_buttons)
        delete button;
    m_buttons.clear();
}

// If several buttons share an id, the first one added is found.
CWVPMessageBarButton* CWVPMessageBar::FindButton(UINT id) const
{
    for (CWVPMessageBarButton* button : m_buttons)
    {
        if (button->m_nID == id)
            return button;
    }
    return nullptr;
}

CWVPMessageBarButton* CWVPMessageBar::GetButton(int index) const
{
    return index >= 0 && index < (int)m_buttons.size() ? m_buttons[index] : nullptr;
}

// At most one button is hot, since every other flag is cleared in the same pass; null clears them
// all.
void CWVPMessageBar::SetHotButton(CWVPMessageBarButton* pButton)
{
    for (CWVPMessageBarButton* button : m_buttons)
        button->m_bHot = button == pButton;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CWVPMessageBar::SetPressedButton(CWVPMessageBarButton* pButton)
{
    for (CWVPMessageBarButton* button : m_buttons)
        button->m_bPressed = button == pButton;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// A client area of 400 by 36 with the default padding gives (3, 3, 397, 33); a close button brings
// the right edge in to 379. Without a window the padding is taken from an empty rectangle, so the
// result is inverted.
CRect CWVPMessageBar::GetMessageRect() const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    rc.DeflateRect(m_rcPadding.left, m_rcPadding.top, m_rcPadding.right, m_rcPadding.bottom);
    if (FindButton(WVP_MESSAGEBAR_CLOSE))
        rc.right -= kCloseButtonRoom;
    return rc;
}

void CWVPMessageBar::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcMessage = GetMessageRect();
    const int middle = (rcMessage.top + rcMessage.bottom) / 2;
    // The close cross sits in its own room right of the message; the others inside it, from the right.
    int x = rcMessage.right - kButtonGap;
    CClientDC dc(this);
    // Captions are measured in the font DrawBar selects, so the widths fit what is drawn.
    CFont* old = dc.SelectObject(&CWVPPaintManager::GetInstance()->m_fontStatus);
    // Going backwards puts the last button added furthest right, so the row reads from left to
    // right in the order of adding.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it)
    {
        CWVPMessageBarButton* button = *it;
        if (button->m_nID == WVP_MESSAGEBAR_CLOSE)
        {
            // With the message ending at 379 the cross spans 380 to 396, centred in its room of
            // 18. It leaves x alone, so its place among the buttons does not matter.
            const int left = rcMessage.right + (kCloseButtonRoom - kCloseButtonSize) / 2;
            button->m_rcButton =
                CRect(left, middle - kCloseButtonSize / 2, left + kCloseButtonSize, middle + kCloseButtonSize / 2);
            continue;
        }
        // A caption 40 wide makes a button of 56: starting at x = 373 it spans 317 to 373, and the
        // next one ends at 311.
        const int width = dc.GetTextExtent(button->m_strCaption).cx + 2 * kButtonTextMargin;
        button->m_rcButton = CRect(x - width, middle - kButtonHeight / 2, x, middle + kButtonHeight / 2);
        x -= width + kButtonGap;
    }
    dc.SelectObject(old);
}

void CWVPMessageBar::DrawBar(CDC* pDC)
{
    CWVPPaintManager* paintManager = CWVPPaintManager::GetInstance();
    paintManager->DrawMessageBar(pDC, this);
    CRect rcText = GetMessageRect();
    rcText.DeflateRect(kButtonGap, 0);
    for (CWVPMessageBarButton* button : m_buttons)
    {
        // The leftmost button sets the limit: one starting at 317 ends the text at 311. The close
        // button is skipped because GetMessageRect has already left its room out.
        if (button->m_nID != WVP_MESSAGEBAR_CLOSE)
            rcText.right = std::min(rcText.right, button->m_rcButton.left - kButtonGap);
    }
    CFont* old = pDC->SelectObject(&paintManager->m_fontStatus);
    pDC->SetTextColor(paintManager->m_infoTextColor);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // Text that does not fit ends in an ellipsis, and an ampersand is shown as it is instead of
    // underlining the next letter.
    pDC->DrawText(m_strMessage, rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    for (CWVPMessageBarButton* button : m_buttons)
        paintManager->DrawMessageBarButton(pDC, button);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}

CSize CWVPMessageBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    // The huge width asks the frame for the whole row, as MFC's own bars do; the height is the
    // same in either case.
    return CSize(stretch && horizontal ? 32767 : 0, kBarHeight);
}

void CWVPMessageBar::OnPaint()
{
    CPaintDC paintDC(this);
    CRect rc;
    GetClientRect(&rc);
    CWVPBufferDC dc(paintDC.GetSafeHdc(), rc);
    DrawBar(&dc);
}

BOOL CWVPMessageBar::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint draws the bar through a buffer and a
    // separate erase would flicker.
    return TRUE;
}

void CWVPMessageBar::OnSize(UINT, int, int)
{
    // Button places depend on the right edge and the middle of the client area, so they are worked
    // out again before the repaint.
    RecalcLayout();
    Invalidate(FALSE);
}
