/*
 * Draws combo boxes by letting the control paint its own content and then covering its frame and
 * drop button with the skin's. WM_PAINT and WM_PRINTCLIENT both lead to DrawComboBox, which splits
 * simple combo boxes from those with a drop button. While the control paints for the skin,
 * m_bOwnPaint is set, so that a WM_PRINTCLIENT arriving then goes to the control and does not
 * start the drawing again. The other handlers keep the hot flag current or run the default
 * processing and invalidate.
 */
#include "uilib/skin/SkinObjectComboBox.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/skin/SkinDrawHelpers.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerApiHook.h"
#include "uilib/skin/SkinManagerClass.h"
#include "uilib/skin/SkinManagerMetrics.h"
#include "uilib/skin/SkinObjectPaintDC.h"
#include "uilib/skin/SkinSchemaNames.h"

namespace
{

// The control's own drop button is covered this much wider than the skin's.
const int kButtonColumnExtra = 3;
// The image frame leaves this much of the field to the control's painting.
const int kImageFrameInset = 3;
// The border-filled frame: a border line, then a band of the background.
const int kBorderBandWidth = 2;
// The message that changes a button's style; combo boxes repaint after it.
const UINT kMessageSetStyle = 0xF4;

} // namespace

IMPLEMENT_DYNCREATE(CWVPSkinObjectComboBox, CWVPSkinObjectFrame)

BEGIN_MESSAGE_MAP(CWVPSkinObjectComboBox, CWVPSkinObjectFrame)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
ON_MESSAGE(WM_ENABLE, OnEnable)
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_MESSAGE(kMessageSetStyle, OnSetStyle)
END_MESSAGE_MAP()

CWVPSkinObjectComboBox::CWVPSkinObjectComboBox()
{
    m_strClassName = L"COMBOBOX";
    m_nCtlColorMessage = WM_CTLCOLOREDIT;
}

// Picks the colour message as an edit control would: a disabled field or one whose edit child is
// read-only takes the static colours. A drop-down list has no edit child and takes the edit
// colours while enabled.
UINT CWVPSkinObjectComboBox::GetClientBrushMessage()
{
    if (!::IsWindowEnabled(m_hWnd))
        return WM_CTLCOLORSTATIC;
    HWND child = ::GetWindow(m_hWnd, GW_CHILD);
    if (child && (::GetWindowLongW(child, GWL_STYLE) & ES_READONLY))
        return WM_CTLCOLORSTATIC;
    return WM_CTLCOLOREDIT;
}

int CWVPSkinObjectComboBox::GetComboState() const
{
    if (!::IsWindowEnabled(m_hWnd))
        return kStateDisabled;
    // The list is asked only while the left button is down. An open list alone is not pressed:
    // once the button is up, the state falls back to hot or normal.
    bool pressed = ::GetKeyState(VK_LBUTTON) < 0 && ::SendMessageW(m_hWnd, CB_GETDROPPEDSTATE, 0, 0);
    if (pressed)
        return kStatePressed;
    return m_bHot || ::GetCapture() == m_hWnd ? kStateHot : kStateNormal;
}

void CWVPSkinObjectComboBox::DrawComboBox(HDC hDC)
{
    // Both drawing methods use the metrics without a check and rely on this one.
    if (!hDC || !GetMetrics())
        return;
    // The low two bits hold the kind: 1 is simple, 2 drop-down and 3 drop-down list.
    if ((::GetWindowLongW(m_hWnd, GWL_STYLE) & 3) == CBS_SIMPLE)
        DrawSimple(hDC);
    else
        DrawDropDown(hDC);
}

void CWVPSkinObjectComboBox::DrawDropDown(HDC hDC)
{
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    int state = GetComboState();
    bool buttonLeft = (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Everything is composed in the buffer, so that the system's frame and button do not flicker
    // on screen before the skin covers them.
    CWVPBufferDC buffer(hDC, CRect(rc));
    HDC dc = buffer.GetSafeHdc();
    HBRUSH background = GetClientBrush(dc);
    ::FillRect(dc, &rc, background);
    m_bOwnPaint = true;
    // The DC in wParam makes the control paint into the buffer. Any clipping it leaves there is
    // dropped afterwards, or the skin's parts could be cut off.
    CallDefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    m_bOwnPaint = false;
    ::SelectClipRgn(dc, nullptr);
    // A focused drop-down list paints its selected text in the system's highlight colours, out of
    // the skin's reach: they become the skin's (and its tint's).
    if ((::GetWindowLongW(m_hWnd, GWL_STYLE) & 3) == CBS_DROPDOWNLIST && ::GetFocus() == m_hWnd)
    {
        // The pixels to replace carry the system's real colours, so these are read through the
        // unhooked function and the new ones come from the metrics.
        auto systemColor = WVPSkinOriginal(kApiGetSysColor, &::GetSysColor);
        WVPSkinRecolourBlend(dc, rc, systemColor(COLOR_HIGHLIGHT), systemColor(COLOR_HIGHLIGHTTEXT),
                             metrics->GetColor(COLOR_HIGHLIGHT), metrics->GetColor(COLOR_HIGHLIGHTTEXT));
    }

    // Wipes the control's own button. With a client area 200 wide and a button of 17, the column
    // runs from 180 to 200 and the skin's button later from 183, or from 182 to 199 inside a
    // border fill.
    int cxButton = metrics->m_cxVScroll;
    RECT column = rc;
    if (buttonLeft)
        column.right = column.left + cxButton + kButtonColumnExtra;
    else
        column.left = column.right - cxButton - kButtonColumnExtra;
    ::FillRect(dc, &column, background);

    CWVPSkinManagerClass* combo = GetSkinClass();
    // Without a skin class, the column stays plain background and no frame or button is drawn.
    if (!combo)
        return;
    int bgType = combo->GetThemeEnumValue(kPartFrame, state, kSkinPropBgType, -1);
    RECT button = rc;
    if (bgType == kSkinBgImageFile)
    {
        // Keeps the frame image off the field. In a client area of 200 by 24 with a button of 17
        // on the right, the excluded part is (3, 3) to (180, 21), so the image shows only around
        // it and under the button.
        RECT inner = rc;
        ::InflateRect(&inner, -kImageFrameInset, -kImageFrameInset);
        if (buttonLeft)
            inner.left += cxButton;
        else
            inner.right -= cxButton;
        ::ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        combo->DrawThemeBackground(dc, kPartFrame, state, &rc);
        ::SelectClipRgn(dc, nullptr);
    }
    else if (bgType == kSkinBgBorderFill)
    {
        WVPSkinDrawFrameColor(
            dc, rc, 1,
            combo->GetThemeColor(kPartFrame, state, kSkinPropBorderColor, metrics->GetColor(COLOR_WINDOWFRAME)));
        ::InflateRect(&button, -1, -1);
        // The band stops where the button begins, and covers what remains of the control's own
        // edge inside the border line.
        RECT band = button;
        if (buttonLeft)
            band.left += cxButton;
        else
            band.right -= cxButton;
        WVPSkinDrawFrameBrush(dc, band, kBorderBandWidth, background);
    }
    if (buttonLeft)
        button.right = button.left + cxButton;
    else
        button.left = button.right - cxButton;
    combo->DrawThemeBackground(dc, kPartDropDownButton, state, &button);
}

void CWVPSkinObjectComboBox::DrawSimple(HDC hDC)
{
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    // The control paints its field and list first; the skin frames the field over it.
    m_bOwnPaint = true;
    CallDefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(hDC), 0);
    m_bOwnPaint = false;
    RECT field;
    ::GetClientRect(m_hWnd, &field);
    // Item -1 is the selection field and not a list row. With a height of 16 and a fixed frame of
    // 3, the field is 22 high, and the list below it is left as the control painted it.
    int itemHeight = int(::SendMessageW(m_hWnd, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    field.bottom = field.top + itemHeight + 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME);
    HBRUSH brush = GetClientBrush(hDC);
    // The field is framed as a skinned edit control. Without that class, or with another
    // background type, it gets the sunken edge below.
    CWVPSkinManagerClass* edit = m_pManager->GetSkinClass(L"EDIT");
    if (edit && edit->GetThemeEnumValue(0, 0, kSkinPropBgType, -1) == kSkinBgBorderFill)
    {
        WVPSkinDrawFrameColor(hDC, field, 1,
                              edit->GetThemeColor(0, 0, kSkinPropBorderColor, metrics->GetColor(COLOR_WINDOWFRAME)));
        ::InflateRect(&field, -1, -1);
        // Together with the line drawn after the branch, this makes a background band two pixels
        // wide inside the border.
        WVPSkinDrawFrameBrush(hDC, field, 1, brush);
    }
    else
    {
        // A sunken double edge in the skin's edge colours.
        static const struct
        {
            int nTopLeft, nBottomRight;
        } kEdges[] = {{COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
        // The outer ring comes first, and each pass then shrinks the field by one pixel.
        for (const auto& edge : kEdges)
        {
            int cx = field.right - field.left, cy = field.bottom - field.top;
            COLORREF topLeft = metrics->GetColor(edge.nTopLeft), bottomRight = metrics->GetColor(edge.nBottomRight);
            // The top and left lines stop one pixel short, leaving the top-right and bottom-left
            // corners to the bottom and right colour.
            WVPSkinFillSolidRectXY(hDC, field.left, field.top, cx - 1, 1, topLeft);
            WVPSkinFillSolidRectXY(hDC, field.left, field.top, 1, cy - 1, topLeft);
            WVPSkinFillSolidRectXY(hDC, field.left, field.bottom - 1, cx, 1, bottomRight);
            WVPSkinFillSolidRectXY(hDC, field.right - 1, field.top, 1, cy, bottomRight);
            ::InflateRect(&field, -1, -1);
        }
    }
    ::InflateRect(&field, -1, -1);
    WVPSkinDrawFrameBrush(hDC, field, 1, brush);
}

void CWVPSkinObjectComboBox::Invalidate()
{
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CWVPSkinObjectComboBox::DefaultThenInvalidate(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = DefWindowProc(nMessage, wParam, lParam);
    Invalidate();
    return result;
}

LRESULT CWVPSkinObjectComboBox::OnCreate(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = DefWindowProc(WM_CREATE, wParam, lParam);
    if (result == -1)
        return -1;
    Invalidate();
    // The skin alone frames the control.
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(style & ~WS_BORDER));
    // Windows recomputes the client area only when told that the frame has changed; without
    // SWP_FRAMECHANGED the space of the removed edge would remain.
    if (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
    {
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, LONG(exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return 0;
}

LRESULT CWVPSkinObjectComboBox::OnPaint(WPARAM wParam, LPARAM)
{
    CWVPSkinObjectPaintDC dc(m_hWnd, wParam);
    DrawComboBox(dc.GetSafeHdc());
    return 0;
}

LRESULT CWVPSkinObjectComboBox::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
    // During the control's own painting the message must reach the control, or DrawComboBox would
    // call itself through it.
    if (!(lParam & PRF_CLIENT) || m_bOwnPaint)
        return DefWindowProc(WM_PRINTCLIENT, wParam, lParam);
    DrawComboBox(reinterpret_cast<HDC>(wParam));
    return 1;
}

LRESULT CWVPSkinObjectComboBox::OnEraseBkgnd(WPARAM, LPARAM)
{
    // DrawDropDown fills the whole client area itself, so erasing first would only add flicker.
    return TRUE;
}

LRESULT CWVPSkinObjectComboBox::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    bool hot = ::PtInRect(&rc, pt) != FALSE;
    if (hot != m_bHot)
    {
        m_bHot = hot;
        Invalidate();
    }
    if (m_bHot)
    {
        // A leave request is used up once it is answered, so it is renewed on each move inside;
        // repeating it is harmless.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::_TrackMouseEvent(&tme);
    }
    return result;
}

LRESULT CWVPSkinObjectComboBox::OnMouseLeave(WPARAM wParam, LPARAM)
{
    // The point (-1, -1) is outside the client area, so OnMouseMove clears the hot flag and
    // requests no further tracking.
    return OnMouseMove(wParam, MAKELPARAM(-1, -1));
}

LRESULT CWVPSkinObjectComboBox::OnSetFocus(WPARAM wParam, LPARAM lParam)
{
    return DefaultThenInvalidate(WM_SETFOCUS, wParam, lParam);
}

LRESULT CWVPSkinObjectComboBox::OnKillFocus(WPARAM wParam, LPARAM lParam)
{
    return DefaultThenInvalidate(WM_KILLFOCUS, wParam, lParam);
}

LRESULT CWVPSkinObjectComboBox::OnCaptureChanged(WPARAM wParam, LPARAM lParam)
{
    // GetComboState counts a captured mouse as hot, so losing the capture can change the look
    // without any mouse move.
    return DefaultThenInvalidate(WM_CAPTURECHANGED, wParam, lParam);
}

LRESULT CWVPSkinObjectComboBox::OnEnable(WPARAM wParam, LPARAM lParam)
{
    return DefaultThenInvalidate(WM_ENABLE, wParam, lParam);
}

LRESULT CWVPSkinObjectComboBox::OnUpdateUIState(WPARAM wParam, LPARAM lParam)
{
    return DefaultThenInvalidate(WM_UPDATEUISTATE, wParam, lParam);
}

LRESULT CWVPSkinObjectComboBox::OnLButtonUp(WPARAM wParam, LPARAM lParam)
{
    // Releasing the button ends the pressed state, which GetComboState reads from the key and
    // stores nowhere, so a repaint is needed to show it.
    return DefaultThenInvalidate(WM_LBUTTONUP, wParam, lParam);
}

LRESULT CWVPSkinObjectComboBox::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    return DefaultThenInvalidate(kMessageSetStyle, wParam, lParam);
}
