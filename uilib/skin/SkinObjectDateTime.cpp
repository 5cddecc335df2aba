/*
 * Skins a date-time picker by letting it print its own fields into a buffer and then painting the
 * skin's frame, "none" check box and drop button over that print. It builds on the combo box
 * object, whose virtual drawing and state methods it overrides, so GetComboState picks the look
 * for frame and button alike. GetDropButtonRect ties drawing to input: the rectangle painted as
 * the button is the one in which a press opens the calendar. RefreshMetrics hands the skin's
 * colours to the calendar and must run again once the control has been created.
 */
#include "uilib/skin/SkinObjectDateTime.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/ModuleHandle.h"
#include "uilib/skin/SkinDCGuards.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerClass.h"
#include "uilib/skin/SkinManagerMetrics.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <commctrl.h>

#include <iterator>

namespace
{

// From this common-controls version on the picker draws its frame and button in the visual style.
const DWORD kComCtlVersion610 = 0x6000A;
const int kDateTimeButtonColumnExtra = 3;
const int kDateTimeImageFrameInset = 2;
// A press handed to the picker's own drop button lands this far inside the client's right edge.
const int kOwnButtonInset = 2;
// The BUTTON class's check box, and its size where the skin gives none.
const int kButtonPartCheckBox = 3;
const int kCheckBoxSize = 13;
const int kCheckUnchecked = 1;
const int kCheckUncheckedDisabled = 4;
const int kCheckChecked = 5;
const int kCheckCheckedDisabled = 8;

// Each row pairs a calendar colour slot with a system colour index, not a colour value. The skin's
// colour is looked up when it is sent, so the table stays right when the skin changes.
const WVP_SKIN_CALENDAR_COLOR kCalendarColors[] = {
    {MCSC_BACKGROUND, COLOR_WINDOW},     {MCSC_MONTHBK, COLOR_WINDOW},        {MCSC_TEXT, COLOR_WINDOWTEXT},
    {MCSC_TITLEBK, COLOR_ACTIVECAPTION}, {MCSC_TITLETEXT, COLOR_CAPTIONTEXT}, {MCSC_TRAILINGTEXT, COLOR_GRAYTEXT},
};

} // namespace

// The pointer is to a static table that callers must not free. It has no end marker, so loops must
// stop at nCount, which is 6 here.
const WVP_SKIN_CALENDAR_COLOR* WVPSkinCalendarColors(int& nCount)
{
    nCount = int(std::size(kCalendarColors));
    return kCalendarColors;
}

IMPLEMENT_DYNCREATE(CWVPSkinObjectDateTime, CWVPSkinObjectComboBox)

BEGIN_MESSAGE_MAP(CWVPSkinObjectDateTime, CWVPSkinObjectComboBox)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
END_MESSAGE_MAP()

CWVPSkinObjectDateTime::CWVPSkinObjectDateTime()
{
}

void CWVPSkinObjectDateTime::RefreshMetrics()
{
    CWVPSkinObjectComboBox::RefreshMetrics();
    // The calendar colours travel as messages, so they need a live window; the inherited refresh
    // above runs without this check.
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    for (const WVP_SKIN_CALENDAR_COLOR& color : kCalendarColors)
        ::SendMessageW(m_hWnd, DTM_SETMCCOLOR, color.nCalendarIndex, LPARAM(GetColor(color.nSysColor)));
}

RECT CWVPSkinObjectDateTime::GetDropButtonRect() const
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // With a client 200 pixels wide and a scroll-bar width of 17, the button spans x 183 to 200.
    rc.left = rc.right - GetMetrics()->m_cxVScroll;
    return rc;
}

// Disabled wins over everything else. Mouse capture held by the picker counts as hot, and the
// pressed state is not returned, so a held button keeps the hot look.
int CWVPSkinObjectDateTime::GetComboState() const
{
    if (!::IsWindowEnabled(m_hWnd))
        return kStateDisabled;
    return m_bHot || ::GetCapture() == m_hWnd ? kStateHot : kStateNormal;
}

void CWVPSkinObjectDateTime::DrawFrame(HDC hDC)
{
    CWVPSkinManagerClass* combo = GetSkinClass();
    // This branch needs both a client-edge style and an image background for the frame part; other
    // pickers take the inherited frame.
    if (combo && (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) &&
        combo->GetThemeEnumValue(kPartFrame, GetComboState(), kSkinPropBgType, -1) == kSkinBgImageFile)
    {
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        ::OffsetRect(&window, -window.left, -window.top);
        // Cutting the inside out of the clip leaves a ring 2 pixels wide for the image. For a 200
        // by 24 window the excluded part is 2,2 to 198,22, so the image cannot cover the client
        // area.
        RECT inner = window;
        ::InflateRect(&inner, -kDateTimeImageFrameInset, -kDateTimeImageFrameInset);
        CWVPSkinSavedDC saved(hDC);
        ::ExcludeClipRect(hDC, inner.left, inner.top, inner.right, inner.bottom);
        combo->DrawThemeBackground(hDC, kPartFrame, GetComboState(), &window);
        return;
    }
    CWVPSkinObjectComboBox::DrawFrame(hDC);
}

// The order matters: background, the picker's print, frame or button column, check box, drop
// button. Each step covers what the earlier ones left in its place.
void CWVPSkinObjectDateTime::DrawComboBox(HDC hDC)
{
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    CWVPSkinManagerClass* combo = GetSkinClass();
    if (!hDC || !metrics || !combo)
        return;
    bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    int state = GetComboState();
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    CWVPBufferDC buffer(hDC, CRect(rc));
    HDC dc = buffer.GetSafeHdc();
    COLORREF background = metrics->GetColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    WVPSkinFillSolidRect(dc, rc, background);
    // The flag is up just for this call, marking the print as the control's own painting rather
    // than a request for the skin to draw.
    m_bOwnPaint = true;
    CallDefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    m_bOwnPaint = false;

    bool drawButton = false;
    if (WVPGetComCtlVersion() < kComCtlVersion610)
    {
        // Older pickers print a button of their own, so its column is blanked and the skin's
        // button is drawn at the end. With a right edge of 200 and a scroll-bar width of 17 the
        // fill starts at x 180 and is 20 wide.
        WVPSkinFillSolidRectXY(dc, rc.right - metrics->m_cxVScroll - kDateTimeButtonColumnExtra, rc.top,
                               metrics->m_cxVScroll + kDateTimeButtonColumnExtra, rc.bottom - rc.top, background);
        drawButton = true;
    }
    else
    {
        int bgType = combo->GetThemeEnumValue(kPartFrame, state, kSkinPropBgType, -1);
        if (bgType == kSkinBgImageFile)
        {
            // The image is again held to a 2-pixel ring so that the printed fields survive. The
            // clip is reset after the branches, or the check box could not be drawn inside.
            RECT inner = rc;
            ::InflateRect(&inner, -kDateTimeImageFrameInset, -kDateTimeImageFrameInset);
            ::ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
            combo->DrawThemeBackground(dc, kPartFrame, state, &rc);
        }
        else if (bgType == kSkinBgBorderFill)
        {
            WVPSkinDrawFrameColor(
                dc, rc, 1,
                combo->GetThemeColor(kPartFrame, state, kSkinPropBorderColor, metrics->GetColor(COLOR_WINDOWFRAME)));
            // The second ring, one pixel further in, paints the background colour over whatever
            // edge the picker printed there.
            RECT ring = rc;
            ::InflateRect(&ring, -1, -1);
            WVPSkinDrawFrameColor(dc, ring, 1, background);
        }
    }
    ::SelectClipRgn(dc, nullptr);

    if (style & DTS_SHOWNONE)
    {
        // The check box is centred in a square at the left end. In a 200 by 24 client the square
        // is 1,1 to 23,23, and a 13-pixel box lands at 5,5 to 18,18.
        RECT square = rc;
        ::InflateRect(&square, -1, -1);
        square.right = square.left + (square.bottom - square.top);
        WVPSkinFillSolidRect(dc, square, background);
        CWVPSkinManagerClass* button = m_pManager->GetSkinClass(L"BUTTON");
        SYSTEMTIME time = {};
        // Just the return value is used: GDT_NONE means the picker holds no date, which is the
        // unchecked state.
        bool none = ::SendMessageW(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_NONE;
        int check = none ? (enabled ? kCheckUnchecked : kCheckUncheckedDisabled)
                         : (enabled ? kCheckChecked : kCheckCheckedDisabled);
        SIZE size = {kCheckBoxSize, kCheckBoxSize};
        if (button)
        {
            button->GetThemePartSize(kButtonPartCheckBox, check, nullptr, CWVPSkinManagerClass::kSizeTrue, size);
            int x = square.left + (square.right - square.left - size.cx) / 2;
            int y = square.top + (square.bottom - square.top - size.cy) / 2;
            RECT box = {x, y, x + size.cx, y + size.cy};
            button->DrawThemeBackground(dc, kButtonPartCheckBox, check, &box);
        }
    }

    // Up-down pickers have no drop button, and newer controls have already printed theirs.
    if (!(style & DTS_UPDOWN) && drawButton)
    {
        RECT drop = GetDropButtonRect();
        WVPSkinFillSolidRect(dc, drop, background);
        combo->DrawThemeBackground(dc, kPartDropDownButton, state, &drop);
    }
}

LRESULT CWVPSkinObjectDateTime::OnCreate(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = DefWindowProc(WM_CREATE, wParam, lParam);
    // A result of -1 makes the system abandon the creation, so no messages are sent to the window
    // in that case.
    if (result == -1)
        return -1;
    Invalidate();
    // The picker keeps no calendar colours set before it was created: it gets them again now.
    RefreshMetrics();
    return 0;
}

// The picker returns a null handle while no calendar exists, so both the handle and its visibility
// are tested.
bool CWVPSkinObjectDateTime::IsCalendarShown() const
{
    HWND calendar = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, DTM_GETMONTHCAL, 0, 0));
    return calendar && ::IsWindowVisible(calendar);
}

LRESULT CWVPSkinObjectDateTime::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign, as client coordinates can be negative.
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    RECT drop = GetDropButtonRect();
    if (::IsWindowEnabled(m_hWnd) && !(::GetWindowLongW(m_hWnd, GWL_STYLE) & DTS_UPDOWN) && ::PtInRect(&drop, pt))
    {
        // The skin draws the drop button: the picker's own keyboard path opens the calendar.
        ::SetFocus(m_hWnd);
        // WM_SYSKEYDOWN with VK_DOWN stands for Alt+Down. It goes straight to m_wndProc, and
        // IsCalendarShown then tells whether the key worked.
        WVPSkinCallWindowProc(m_wndProc, m_hWnd, WM_SYSKEYDOWN, VK_DOWN, 0);
        if (IsCalendarShown())
            return 0;
        // Pickers without that key open it from their own drop button, which lies under the
        // skin's at the client's right edge.
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        // The press is moved to a point inside the picker's own button: x 198, y 12 for a 200 by
        // 24 client.
        return DefWindowProc(WM_LBUTTONDOWN, wParam, MAKELPARAM(rc.right - kOwnButtonInset, (rc.top + rc.bottom) / 2));
    }
    return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}
