/*
 * Measures and paints the parts of a button, in the current Windows visual style where that can be
 * used and with classic GDI frames otherwise. CalcRect is the shared geometry: the mark, caption
 * and check-text drawing take their rectangles from it, so a change there moves them together.
 * Pushed, hot, checked and enabled states are read from the button at each call; the theme itself
 * keeps only colours, system metrics and the open theme data, which RefreshMetrics loads. No
 * method here selects a font or sets the background mode, so the caller must prepare the DC before
 * measuring or drawing.
 */
#include "uilib/controls/ButtonTheme.h"

#include "uilib/controls/Button.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/FilledTriangle.h"

#include <algorithm>

namespace
{
// Visual-style parts and states of "BUTTON".
const int kPartPushButton = 1;
const int kPartRadioButton = 2;
const int kPartCheckBox = 3;
const int kPartGroupBox = 4;
const int kStateNormal = 1;
const int kStateHot = 2;
const int kStatePressed = 3;
const int kStateDisabled = 4;
// Applies to the push-button part only. For check and radio marks, state 5 is the checked normal
// state (1 + 4).
const int kStateDefaulted = 5;
const int kCheckedStates = 4; // checked marks follow the four plain states
const int kPropertyGroupLine = 3822;
// Width and height of a mark in pixels when no visual style supplies a size.
const int kClassicMarkSize = 13;
const int kMarkTextGap = 3;
// Left and right caption distances from the client edge, added to one border width. A groupLine
// box uses neither, as its caption starts flush with the edge.
const int kCaptionLeft = 8;
const int kCaptionRight = 6;
// Width that DrawPushContent takes away from text and image for the arrow, on top of the border
// gap.
const int kArrowRoom = 12;
// Width of the strip at the right edge in which DrawDropDownArrow centres the arrow when the
// button also shows text or an icon.
const int kArrowArea = 16;
const int kIconSize = 16;
// The button type (0 to 11) to its rectangle kind.
const int kKindOfType[] = {7, 7, 3, 3, 4, 3, 3, 5, 0, 4, 0, 7};

// Line height of the font selected in the DC, measured on a single blank so that it does not
// depend on the button's text, which may be empty.
int SpaceHeight(CDC* pDC)
{
    SIZE size = {};
    ::GetTextExtentPoint32W(pDC->m_hDC, L" ", 1, &size);
    return size.cy;
}

// Asks the window for its UI state at each call, because Windows can switch the underlines on when
// the user starts working with the keyboard.
bool HidesAccelerators(CWVPButton* pButton)
{
    return (pButton->SendMessage(WM_QUERYUISTATE) & UISF_HIDEACCEL) != 0;
}

bool HidesFocus(CWVPButton* pButton)
{
    return (pButton->SendMessage(WM_QUERYUISTATE) & UISF_HIDEFOCUS) != 0;
}

// Draws a one-pixel frame and shrinks rc by that pixel. The rectangle is changed on purpose:
// consecutive calls nest their frames from the outside in.
void Frame3D(HDC hdc, CRect& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    CDC::FromHandle(hdc)->Draw3dRect(&rc, clrTopLeft, clrBottomRight);
    rc.DeflateRect(1, 1);
}

// Where a span of the given size goes inside [low, high) for a low, high or centred alignment.
int Place(int low, int high, int size, int alignment)
{
    // Centring 16 pixels in [2, 98) gives (2 + 98 - 16) / 2 = 42. A span larger than the room
    // starts before low when centred or aligned high.
    return alignment < 0 ? low : alignment > 0 ? high - size : (low + high - size) / 2;
}

// Returns -1, 0 or 1 for Place. BS_CENTER is BS_LEFT and BS_RIGHT together, so the masked value
// must be compared as a whole; testing single bits would take centred for left. No bits set also
// counts as centred.
int HorzOf(DWORD dwAlign)
{
    const DWORD h = dwAlign & (BS_LEFT | BS_RIGHT | BS_CENTER);
    return h == BS_LEFT ? -1 : h == BS_RIGHT ? 1 : 0;
}

// Same scheme as HorzOf: BS_VCENTER is BS_TOP plus BS_BOTTOM, and no bits set means centred.
int VertOf(DWORD dwAlign)
{
    const DWORD v = dwAlign & (BS_TOP | BS_BOTTOM | BS_VCENTER);
    return v == BS_TOP ? -1 : v == BS_BOTTOM ? 1 : 0;
}
} // namespace

// The border and edge sizes are read here once, and RefreshMetrics does not read them again.
// Colours and theme data are not loaded yet, so RefreshMetrics has to run before the first
// drawing.
CWVPButtonTheme::CWVPButtonTheme()
    : m_bOffsetHiLite(TRUE), m_nFocusInset(4), m_bFlatFrames(FALSE), m_cxBorder(::GetSystemMetrics(SM_CXBORDER)),
      m_cyBorder(::GetSystemMetrics(SM_CYBORDER)), m_cyEdge(::GetSystemMetrics(SM_CYEDGE)),
      m_cxEdge(::GetSystemMetrics(SM_CXEDGE))
{
}

CWVPButtonTheme::~CWVPButtonTheme() = default;

// Reopens the theme data for the button's window, or for no window when pButton is null, and
// reloads the system colours. WVPRefreshColors runs first so that the defaults set below come from
// the refreshed colour table.
void CWVPButtonTheme::RefreshMetrics(CWVPButton* pButton)
{
    m_themeButton.OpenThemeData(pButton ? pButton->GetSafeHwnd() : nullptr, L"BUTTON");
    WVPRefreshColors();
    CWVPColorManager* pColors = WVPColorManager();
    m_crTextDisabled.SetDefault(pColors->GetColor(COLOR_GRAYTEXT));
    m_crFace.SetDefault(pColors->GetColor(COLOR_BTNFACE));
    m_crShadow.SetDefault(pColors->GetColor(COLOR_BTNSHADOW));
    m_crHighlight.SetDefault(pColors->GetColor(COLOR_BTNHIGHLIGHT));
    m_crDarkShadow.SetDefault(pColors->GetColor(COLOR_3DDKSHADOW));
    m_crBack.SetDefault(pColors->GetColor(COLOR_BTNFACE));
    m_crText.SetDefault(pColors->GetColor(COLOR_BTNTEXT));
}

// Needs both the button's own setting and usable theme data. Measuring and drawing both ask this
// method, which keeps the mark's size in step with the way it is painted.
BOOL CWVPButtonTheme::UseVisualStyles(CWVPButton* pButton)
{
    return pButton->m_bUseVisualStyle && m_themeButton.IsThemeUsable();
}

// The push-like test comes first because a check box or radio button with BS_PUSHLIKE keeps its
// type number, and the table would give it the text area beside a mark. Types beyond the table
// yield rectNone, for which CalcRect returns an empty rectangle.
int CWVPButtonTheme::KindOfType(CWVPButton* pButton)
{
    if (pButton->IsPushLike())
        return rectPushContent;
    const UINT nType = pButton->GetButtonType();
    return nType < _countof(kKindOfType) ? kKindOfType[nType] : rectNone;
}

CSize CWVPButtonTheme::MarkSize(CDC* pDC, int nPart)
{
    SIZE size = {kClassicMarkSize, kClassicMarkSize};
    // The classic size set above stays in place when the theme is not usable.
    if (m_themeButton.IsThemeUsable())
        m_themeButton.GetThemePartSize(pDC->m_hDC, nPart, kStateNormal, nullptr, TS_DRAW, &size);
    return size;
}

// Returns client coordinates. Apart from the push content, the kinds depend on text measured with
// the DC's current font, so measuring and painting must use the same font.
CRect CWVPButtonTheme::CalcRect(CDC* pDC, CWVPButton* pButton, int nKind)
{
    CRect rcClient;
    pButton->GetClientRect(&rcClient);
    const DWORD dwStyle = pButton->GetStyle();
    const bool bLeftText = (dwStyle & BS_LEFTTEXT) != 0;
    switch (nKind)
    {
    case rectCheckMark:
    case rectRadioMark: {
        const CSize mark = UseVisualStyles(pButton)
                               ? MarkSize(pDC, nKind == rectCheckMark ? kPartCheckBox : kPartRadioButton)
                               : CSize(kClassicMarkSize, kClassicMarkSize);
        // For top or bottom alignment the mark is centred in a line of 1.25 times the font height,
        // to sit level with the first or last text line. With h = 16 and a 13-pixel mark, top
        // alignment gives (16 + 4 - 13) / 2 = 3 pixels from the top, and bottom alignment leaves
        // the same 3 pixels below.
        const int h = SpaceHeight(pDC);
        int y;
        switch (VertOf(pButton->GetTextAlignment()))
        {
        case -1:
            y = rcClient.top + (h + h / 4 - mark.cy) / 2;
            break;
        case 1:
            y = rcClient.bottom - (h + h / 4 + mark.cy) / 2;
            break;
        default:
            y = (rcClient.top + rcClient.bottom - mark.cy) / 2;
            break;
        }
        const int x = bLeftText ? rcClient.right - mark.cx : rcClient.left;
        return CRect(x, y, x + mark.cx, y + mark.cy);
    }
    case rectCheckText:
    case rectRadioText: {
        // The text gets what the mark leaves over: a 13-pixel mark and the gap of 3 start it 16
        // pixels in, or end it 16 pixels early with BS_LEFTTEXT.
        const CRect mark = CalcRect(pDC, pButton, nKind == rectCheckText ? rectCheckMark : rectRadioMark);
        CRect rc = rcClient;
        if (bLeftText)
            rc.right -= mark.Width() + kMarkTextGap;
        else
            rc.left += mark.Width() + kMarkTextGap;
        return rc;
    }
    case rectGroupCaption: {
        const CString text = pButton->GetButtonText();
        // The empty rectangle tells DrawGroupBox that there is no caption to cut out of the frame.
        if (text.IsEmpty())
            return CRect(0, 0, 0, 0);
        CRect rcText(0, 0, 0, 0);
        ::DrawTextW(pDC->m_hDC, text, text.GetLength(), &rcText, DT_CALCRECT | DT_SINGLELINE);
        // One edge width of padding on each side of the text, so that the frame line does not
        // touch the letters.
        const int width = rcText.Width() + 2 * m_cxEdge;
        const bool bFlush = pButton->m_nGroupBoxStyle == CWVPButton::groupLine;
        const bool bRight = (dwStyle & (BS_LEFT | BS_RIGHT | BS_CENTER)) == BS_RIGHT;
        const int x = bRight ? rcClient.right - (bFlush ? 0 : m_cxBorder + kCaptionRight) - width
                             : rcClient.left + (bFlush ? 0 : m_cxBorder + kCaptionLeft);
        return CRect(x, rcClient.top, x + width, rcClient.top + rcText.Height());
    }
    case rectGroupFrame: {
        CRect rc = rcClient;
        // Half a line down, so that the top line of the frame runs through the middle of the
        // caption.
        rc.top += SpaceHeight(pDC) / 2;
        return rc;
    }
    case rectPushContent: {
        CRect rc = rcClient;
        rc.DeflateRect(m_cxEdge, m_cyEdge);
        return rc;
    }
    default:
        return CRect(0, 0, 0, 0);
    }
}

void CWVPButtonTheme::DrawButtonBackground(CDC* pDC, CWVPButton* pButton)
{
    const BOOL bPushed = pButton->IsPushed();
    const BOOL bChecked = pButton->GetChecked();
    const BOOL bHot = pButton->IsHighlighted();
    // A flat button at rest paints no face at all, so whatever is already in the DC stays visible
    // behind its content.
    if (pButton->m_bFlat && !bHot && !bPushed && !bChecked)
        return;
    CRect rc;
    pButton->GetClientRect(&rc);
    const bool bDefault = pButton->GetButtonType() == BS_DEFPUSHBUTTON;
    if (UseVisualStyles(pButton))
    {
        // The order of the tests sets the priority: disabled, pushed, hot, checked, default. A
        // checked button under the mouse therefore looks hot, and returns to the pressed look when
        // the mouse leaves.
        int nState = kStateNormal;
        if (!pButton->IsWindowEnabled())
            nState = kStateDisabled;
        else if (bPushed)
            nState = kStatePressed;
        else if (bHot)
            nState = kStateHot;
        else if (bChecked)
            nState = kStatePressed;
        else if (bDefault)
            nState = kStateDefaulted;
        // If the theme call fails, control falls through to the classic face below.
        if (SUCCEEDED(m_themeButton.DrawThemeBackground(pDC->m_hDC, kPartPushButton, nState, &rc, nullptr)))
            return;
    }
    pDC->FillSolidRect(&rc, pButton->GetBackColor());
    const bool bDown = bPushed || bChecked;
    // The default button gets an extra dark ring. Frame3D shrinks rc, so the two bevel frames then
    // lie one pixel further in than on other buttons.
    if (bDefault)
        Frame3D(pDC->m_hDC, rc, m_crDarkShadow, m_crDarkShadow);
    // Swapping the light and dark colours makes the same two frames look sunken instead of raised.
    Frame3D(pDC->m_hDC, rc, bDown ? m_crDarkShadow : m_crHighlight, bDown ? m_crHighlight : m_crDarkShadow);
    Frame3D(pDC->m_hDC, rc, bDown ? m_crShadow : m_crFace, bDown ? m_crFace : m_crShadow);
}

// Shared by measuring and drawing. Both must use the same flags, or lines could break differently
// from the way they were measured.
UINT CWVPButtonTheme::TextFormat(CWVPButton* pButton) const
{
    UINT nFormat = (pButton->GetStyle() & BS_MULTILINE) ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
    nFormat |= DT_NOCLIP;
    if (pButton->GetExStyle() & WS_EX_RTLREADING)
        nFormat |= DT_RTLREADING;
    if (HidesAccelerators(pButton))
        nFormat |= DT_HIDEPREFIX;
    return nFormat;
}

// Places image and text independently by their own alignments, then moves them apart as the
// relation requires, so that they do not overlap.
void CWVPButtonTheme::DrawPushContent(CDC* pDC, CWVPButton* pButton)
{
    CRect rcClient;
    pButton->GetClientRect(&rcClient);
    CRect area = rcClient;
    area.DeflateRect(pButton->m_nBorderGap, pButton->m_nBorderGap);
    const int nStyle = pButton->m_nPushButtonStyle;
    // Keeps the arrow's room free at the right. With a border gap of 4 this is 4 + 12 = 16 pixels,
    // or 8 + 12 = 20 for a split button.
    if (nStyle != CWVPButton::pushNormal)
        area.right -= pButton->m_nBorderGap * (nStyle == CWVPButton::pushSplitDropDown ? 2 : 1) + kArrowRoom;

    const CString text = pButton->GetButtonText();
    CSize image = pButton->GetImageSize();
    int nRelation = pButton->m_nImageTextRelation;
    // With only one of the two present there is nothing to arrange, and the image gap must not
    // shift the one that remains.
    if (image.cx == 0 || image.cy == 0 || text.IsEmpty())
        nRelation = CWVPButton::relationOverlay;
    int nAvailable = area.Width();
    if (nRelation == CWVPButton::relationImageAboveText || nRelation == CWVPButton::relationTextAboveImage)
        image.cy += pButton->m_nImageGap;
    else if (nRelation != CWVPButton::relationOverlay)
    {
        // From here on the gap counts as part of the image size, so the placement below treats
        // image and gap as one block. The drawing at the end asks for the true image size again.
        image.cx += pButton->m_nImageGap;
        nAvailable -= pButton->m_nImageGap;
    }
    const UINT nFormat = TextFormat(pButton);
    CRect rcText(0, 0, std::max(nAvailable, 0), 0);
    if (!text.IsEmpty())
        ::DrawTextW(pDC->m_hDC, text, text.GetLength(), &rcText, nFormat | DT_CALCRECT);
    // DT_CALCRECT can widen the rectangle beyond the room given, for a long single line for
    // example. The limit keeps the alignment within the area.
    const CSize textSize(std::min(rcText.Width(), std::max(nAvailable, 0)), rcText.Height());

    const DWORD dwTextAlign = pButton->GetTextAlignment();
    const DWORD dwImageAlign = pButton->GetImageAlignment();
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    CPoint ptImage(Place(L, R, image.cx, HorzOf(dwImageAlign)), Place(T, B, image.cy, VertOf(dwImageAlign)));
    CPoint ptText(Place(L, R, textSize.cx, HorzOf(dwTextAlign)), Place(T, B, textSize.cy, VertOf(dwTextAlign)));
    const int gap = pButton->m_nImageGap;
    switch (nRelation)
    {
    case CWVPButton::relationImageAboveText:
        ptImage.y = Place(T, B - textSize.cy, image.cy, VertOf(dwImageAlign));
        ptText.y = std::max<int>(ptText.y, ptImage.y + image.cy);
        break;
    case CWVPButton::relationTextAboveImage:
        ptImage.y = Place(T + textSize.cy, B, image.cy, VertOf(dwImageAlign)) + gap;
        if (ptImage.y < ptText.y + gap + textSize.cy)
            ptText.y = ptImage.y - gap - textSize.cy;
        break;
    case CWVPButton::relationImageBeforeText:
        // Example with L = 4, R = 100, text 40, image 16 and gap 4, all centred: the image goes to
        // (4 + 60 - 20) / 2 = 22, and the text moves from 32 to 22 + 20 = 42. The pair covers 22
        // to 82, with 18 pixels free on both sides.
        ptImage.x = Place(L, R - textSize.cx, image.cx, HorzOf(dwImageAlign));
        ptText.x = std::max<int>(ptText.x, ptImage.x + image.cx);
        break;
    case CWVPButton::relationTextBeforeImage:
        // Here the gap lies before the image, hence the addition after placing. With the same
        // numbers as above the image starts at 62 + 4 = 66 and the text is pulled back from 32 to
        // 66 - 4 - 40 = 22.
        ptImage.x = Place(L + textSize.cx, R, image.cx, HorzOf(dwImageAlign)) + gap;
        if (ptImage.x < gap + ptText.x + textSize.cx)
            ptText.x = ptImage.x - gap - textSize.cx;
        break;
    default:
        break;
    }
    // Content moves one pixel down and right to follow the sunken face, also while the button is
    // merely checked.
    if (m_bOffsetHiLite && (pButton->IsPushed() || pButton->GetChecked()))
    {
        ptImage.Offset(1, 1);
        ptText.Offset(1, 1);
    }
    if (!text.IsEmpty())
    {
        // Indexed by HorzOf + 1, so -1, 0 and 1 select left, centre and right. This aligns the
        // single lines of a multi-line text inside its block.
        static const UINT kHorzFormat[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
        CRect rcDraw(ptText, textSize);
        pDC->SetTextColor(pButton->IsWindowEnabled() ? pButton->GetTextColor() : m_crTextDisabled.GetColor());
        ::DrawTextW(pDC->m_hDC, text, text.GetLength(), &rcDraw, nFormat | kHorzFormat[HorzOf(dwTextAlign) + 1]);
    }
    // Drawn after the text, so in the overlay relation the image covers the text where they meet.
    if (pButton->GetButtonIcon())
        pButton->DrawImage(pDC, CRect(ptImage, pButton->GetImageSize()));
}

void CWVPButtonTheme::DrawDropDownArrow(CDC* pDC, CWVPButton* pButton)
{
    CRect area;
    pButton->GetClientRect(&area);
    area.DeflateRect(pButton->m_nBorderGap, pButton->m_nBorderGap);
    // Without text or icon the arrow is centred in the whole button instead of in the strip at the
    // right.
    if (!pButton->GetButtonText().IsEmpty() || pButton->GetButtonIcon())
        area.left = area.right - kArrowArea;
    if (pButton->IsPushed() || pButton->GetChecked())
        area.OffsetRect(1, 1);
    const BOOL bEnabled = pButton->IsWindowEnabled();
    const COLORREF clrArrow = bEnabled ? RGB(0, 0, 0) : m_crTextDisabled.GetColor();
    const int cx = area.CenterPoint().x, cy = area.CenterPoint().y;
    switch (pButton->m_nPushButtonStyle)
    {
    case CWVPButton::pushDropDown:
        WVPDrawFilledTriangle(pDC, CPoint(cx - 4, cy - 2), CPoint(cx + 4, cy - 2), CPoint(cx, cy + 2), clrArrow);
        break;
    case CWVPButton::pushDropDownRight:
        WVPDrawFilledTriangle(pDC, CPoint(cx - 2, cy - 4), CPoint(cx - 2, cy + 4), CPoint(cx + 2, cy), clrArrow);
        break;
    case CWVPButton::pushSplitDropDown: {
        // The split arrow sits one pixel further right than the plain one, to balance the
        // two-pixel separator drawn at the left of the strip.
        WVPDrawFilledTriangle(pDC, CPoint(cx - 3, cy - 2), CPoint(cx + 5, cy - 2), CPoint(cx + 1, cy + 2), clrArrow);
        COLORREF clrLine = UseVisualStyles(pButton) ? ::GetSysColor(COLOR_BTNSHADOW) : m_crShadow.GetColor();
        if (!bEnabled)
            clrLine = m_crTextDisabled.GetColor();
        pDC->FillSolidRect(area.left, area.top, 1, area.Height(), clrLine);
        pDC->FillSolidRect(area.left + 1, area.top, 1, area.Height(), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    }
    default:
        break;
    }
}

// Does not check whether the button has the focus; the caller decides that. DrawFocusRect works by
// XOR, so a second call on the same pixels would erase the rectangle.
void CWVPButtonTheme::DrawPushFocus(CDC* pDC, CWVPButton* pButton)
{
    if (HidesFocus(pButton))
        return;
    CRect rc;
    pButton->GetClientRect(&rc);
    rc.DeflateRect(m_nFocusInset, m_nFocusInset);
    pDC->SetTextColor(m_crText.GetColor());
    ::DrawFocusRect(pDC->m_hDC, &rc);
}

// Paints the mark for both check boxes and radio buttons: nPart selects the themed look,
// nFrameType the classic one used when the theme is off or its drawing fails.
void CWVPButtonTheme::DrawMark(CDC* pDC, CWVPButton* pButton, int nKind, int nPart, UINT nFrameType, bool bThreeState)
{
    const CRect rc = CalcRect(pDC, pButton, nKind);
    const int nCheck = pButton->GetChecked();
    const BOOL bEnabled = pButton->IsWindowEnabled();
    if (UseVisualStyles(pButton))
    {
        int nState = !bEnabled                  ? kStateDisabled
                     : pButton->IsPushed()      ? kStatePressed
                     : pButton->IsHighlighted() ? kStateHot
                                                : kStateNormal;
        // Theme states run in groups of four: 1 to 4 unchecked, 5 to 8 checked, 9 to 12
        // indeterminate. An indeterminate mark has a non-zero check value too, so both additions
        // apply: hot is 2 + 4 + 4 = 10.
        if (nCheck)
            nState += kCheckedStates;
        if (bThreeState)
            nState += kCheckedStates;
        if (SUCCEEDED(m_themeButton.DrawThemeBackground(pDC->m_hDC, nPart, nState, &rc, nullptr)))
            return;
    }
    UINT nFlags = nFrameType;
    if (nCheck)
        nFlags |= DFCS_CHECKED;
    if (!bEnabled)
        nFlags |= DFCS_INACTIVE;
    if (pButton->IsPushed())
        nFlags |= DFCS_PUSHED;
    if (bThreeState)
        nFlags |= DFCS_BUTTON3STATE;
    CRect rcMark = rc;
    ::DrawFrameControl(pDC->m_hDC, &rcMark, DFC_BUTTON, nFlags);
}

void CWVPButtonTheme::DrawCheckMark(CDC* pDC, CWVPButton* pButton)
{
    const UINT nType = pButton->GetButtonType();
    // The check value alone is not enough: the third state is shown only for the two button types
    // that support it.
    const bool bThreeState =
        (nType == BS_3STATE || nType == BS_AUTO3STATE) && pButton->GetChecked() == BST_INDETERMINATE;
    DrawMark(pDC, pButton, rectCheckMark, kPartCheckBox, DFCS_BUTTONCHECK, bThreeState);
}

void CWVPButtonTheme::DrawRadioMark(CDC* pDC, CWVPButton* pButton)
{
    DrawMark(pDC, pButton, rectRadioMark, kPartRadioButton, DFCS_BUTTONRADIO, false);
}

// Draws the frame or line without the caption text, which DrawCheckText adds. Any style other than
// groupLine gets the full frame.
void CWVPButtonTheme::DrawGroupBox(CDC* pDC, CWVPButton* pButton)
{
    CRect rcCaption = CalcRect(pDC, pButton, rectGroupCaption);
    const bool bRight = (pButton->GetStyle() & (BS_LEFT | BS_RIGHT | BS_CENTER)) == BS_RIGHT;
    rcCaption.OffsetRect(bRight ? m_cxEdge : -m_cxEdge, 0);
    CRect rcFrame = CalcRect(pDC, pButton, rectGroupFrame);
    // The caption area is excluded from clipping so that the line is interrupted there. The saved
    // DC state must be restored at the end, or text drawn later in that area would be clipped
    // away.
    const int nSaved = ::SaveDC(pDC->m_hDC);
    if (!rcCaption.IsRectEmpty())
        ::ExcludeClipRect(pDC->m_hDC, rcCaption.left, rcCaption.top, rcCaption.right, rcCaption.bottom);
    const bool bThemed = UseVisualStyles(pButton);
    if (pButton->m_nGroupBoxStyle == CWVPButton::groupLine)
    {
        if (bThemed)
        {
            // Preset to the system shadow colour, because the result of the theme query is not
            // checked.
            COLORREF clrLine = ::GetSysColor(COLOR_BTNSHADOW);
            m_themeButton.GetThemeColor(kPartGroupBox, kStateNormal, kPropertyGroupLine, &clrLine);
            pDC->FillSolidRect(rcFrame.left, rcFrame.top, rcFrame.Width(), 1, clrLine);
        }
        else
            ::DrawEdge(pDC->m_hDC, &rcFrame, EDGE_ETCHED, BF_TOP);
    }
    else if (!bThemed || FAILED(m_themeButton.DrawThemeBackground(
                             pDC->m_hDC, kPartGroupBox, pButton->IsWindowEnabled() ? 1 : 2, &rcFrame, nullptr)))
        ::DrawEdge(pDC->m_hDC, &rcFrame, EDGE_ETCHED, BF_RECT);
    ::RestoreDC(pDC->m_hDC, nSaved);
}

// Draws one kind of content, with a bitmap taking precedence over an icon and an icon over text,
// then the focus rectangle around it. With no content it returns early, without a focus rectangle.
// The DC's text and background colours are not restored.
void CWVPButtonTheme::DrawCheckText(CDC* pDC, CWVPButton* pButton)
{
    const int nKind = KindOfType(pButton);
    CRect rcArea = CalcRect(pDC, pButton, nKind);
    const bool bPushLike = pButton->IsPushLike();
    if (bPushLike)
        rcArea.DeflateRect(m_cxBorder, m_cyBorder);
    const DWORD dwStyle = pButton->GetStyle();
    const DWORD dwAlign = pButton->GetTextAlignment();
    pDC->SetTextColor(pButton->IsWindowEnabled() ? pButton->GetTextColor() : m_crTextDisabled.GetColor());

    // The content: the text, or the bitmap or icon the button was given.
    const CString text = pButton->GetButtonText();
    // These are the images held by the Windows control itself, separate from the button's own icon
    // that DrawPushContent uses. The style bit must be set for an image to be considered.
    HBITMAP hBitmap = (dwStyle & BS_BITMAP) ? pButton->CButton::GetBitmap() : nullptr;
    HICON hIcon = (dwStyle & BS_ICON) ? pButton->CButton::GetIcon() : nullptr;
    CSize content(0, 0);
    UINT nFormat = TextFormat(pButton);
    if (hBitmap)
    {
        BITMAP bm = {};
        ::GetObjectW(hBitmap, sizeof(bm), &bm);
        content = CSize(bm.bmWidth, bm.bmHeight);
    }
    else if (hIcon)
        content = CSize(kIconSize, kIconSize);
    else if (!text.IsEmpty())
    {
        // The area's width is passed in so that multi-line text wraps to it while the height is
        // being calculated.
        CRect rcCalc(0, 0, rcArea.Width(), 0);
        ::DrawTextW(pDC->m_hDC, text, text.GetLength(), &rcCalc, nFormat | DT_CALCRECT);
        content = CSize(std::min(rcCalc.Width(), rcArea.Width()), rcCalc.Height());
    }
    else
        return;
    if (nKind == rectGroupCaption)
        rcArea.OffsetRect((dwAlign & BS_RIGHT) == BS_RIGHT ? -m_cxEdge : m_cxEdge, 0);
    const CPoint pt(Place(rcArea.left, rcArea.right, content.cx, HorzOf(dwAlign)),
                    Place(rcArea.top, rcArea.bottom, content.cy, VertOf(dwAlign)));
    if (hBitmap)
        ::DrawStateW(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, content.cx,
                     content.cy, DST_BITMAP);
    else if (hIcon)
        ::DrawStateW(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, content.cx,
                     content.cy, DST_ICON);
    else
    {
        CRect rcText(pt, content);
        ::DrawTextW(pDC->m_hDC, text, text.GetLength(), &rcText, nFormat);
    }

    if (::GetFocus() != pButton->GetSafeHwnd() || !pButton->m_bShowFocus || HidesFocus(pButton))
        return;
    CRect rcClient;
    pButton->GetClientRect(&rcClient);
    CRect rcFocus;
    if (bPushLike)
    {
        rcFocus = CalcRect(pDC, pButton, rectPushContent);
        rcFocus.DeflateRect(m_cxBorder, m_cyBorder);
    }
    else
    {
        // Surrounds the content by one border width and stays inside the client area. With content
        // at x = 16, 40 wide, a border of 1 and an edge of 2, it runs from 15 to 15 + 40 + 2 = 57,
        // one pixel beyond the content on both sides.
        rcFocus.left = std::max<int>(pt.x - m_cxBorder, rcClient.left);
        rcFocus.top = std::max<int>(pt.y - m_cyBorder, rcClient.top);
        rcFocus.right = std::min<int>(rcFocus.left + content.cx + m_cxEdge, rcClient.right);
        rcFocus.bottom = std::min<int>(rcFocus.top + content.cy + m_cyEdge, rcClient.bottom);
    }
    CWVPColorManager* pColors = WVPColorManager();
    pDC->SetTextColor(pColors->GetColor(COLOR_BTNTEXT));
    pDC->SetBkColor(pColors->GetColor(COLOR_WINDOW));
    ::DrawFocusRect(pDC->m_hDC, &rcFocus);
}
