/*
 * Gives one status bar pane an object of its own, although its id, style, text and width stay in
 * the bar and are fetched by index on each call. Padding, colours, font, icon id, alignment,
 * markup and the hidden and pressed states live here. Setters store the value and invalidate the
 * bar; those that affect the layout also recompute the pane rectangles. The pane holds a plain
 * pointer to its bar, which must outlive any call made through it.
 */
#include "uilib/commandbars/StatusBarPane.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/markup/MarkupEntryPoints.h"

CWVPStatusBarPane::CWVPStatusBarPane(CWVPStatusBar* pBar, int index)
    : m_pBar(pBar), m_nIndex(index), m_rcPane(0, 0, 0, 0), m_rcPadding(2, 0, 2, 0), m_bHidden(FALSE),
      m_nAlignment(wvpPaneAlignLeft), m_bPressed(FALSE), m_clrBackground((COLORREF)-1), m_clrText((COLORREF)-1),
      m_nIconId(0), m_pMarkup(nullptr)
{
}

CWVPStatusBarPane::~CWVPStatusBarPane()
{
    MarkupReleaseElement(&m_pMarkup);
}

UINT CWVPStatusBarPane::GetID() const
{
    return m_pBar->GetItemID(m_nIndex);
}

UINT CWVPStatusBarPane::GetStyle() const
{
    return m_pBar->GetPaneStyle(m_nIndex);
}

void CWVPStatusBarPane::SetStyle(UINT style)
{
    // An unchanged style causes no repaint, so the setters built on this one can be called
    // repeatedly at little cost.
    if (style == GetStyle())
        return;
    m_pBar->SetPaneStyle(m_nIndex, style);
    Redraw();
}

void CWVPStatusBarPane::SetStyleBit(UINT bit, BOOL on)
{
    SetStyle(on ? (GetStyle() | bit) : (GetStyle() & ~bit));
}

void CWVPStatusBarPane::SetVisible(BOOL visible)
{
    m_bHidden = !visible;
    // Hiding or showing a pane shifts its neighbours, so all rectangles are redone at once. Before
    // the window exists this is left to the first layout.
    if (m_pBar->GetSafeHwnd())
    {
        CRect rc;
        m_pBar->GetClientRect(&rc);
        m_pBar->RecalcPaneRects(rc);
    }
    Redraw();
}

void CWVPStatusBarPane::SetTextAlignment(int alignment)
{
    m_nAlignment = alignment;
    Redraw();
}

BOOL CWVPStatusBarPane::IsEnabled() const
{
    return !(GetStyle() & SBPS_DISABLED);
}

void CWVPStatusBarPane::SetEnabled(BOOL enabled)
{
    SetStyleBit(SBPS_DISABLED, !enabled);
}

BOOL CWVPStatusBarPane::IsChecked() const
{
    // The checked state has no field of its own; it is the framework's pop-out style bit.
    return (GetStyle() & SBPS_POPOUT) != 0;
}

void CWVPStatusBarPane::SetChecked(BOOL checked)
{
    SetStyleBit(SBPS_POPOUT, checked);
}

BOOL CWVPStatusBarPane::IsButton() const
{
    return (GetStyle() & WVP_SBPS_BUTTON) != 0;
}

void CWVPStatusBarPane::SetButton(BOOL button)
{
    SetStyleBit(WVP_SBPS_BUTTON, button);
}

void CWVPStatusBarPane::SetPressed(BOOL pressed)
{
    m_bPressed = pressed;
    Redraw();
}

void CWVPStatusBarPane::SetBackgroundColor(COLORREF clr)
{
    m_clrBackground = clr;
    Redraw();
}

void CWVPStatusBarPane::SetTextColor(COLORREF clr)
{
    m_clrText = clr;
    Redraw();
}

CString CWVPStatusBarPane::GetText() const
{
    return m_pBar->GetPaneText(m_nIndex);
}

void CWVPStatusBarPane::SetText(LPCWSTR text)
{
    // FALSE keeps the framework from updating the pane itself, since Redraw below invalidates the
    // whole bar.
    m_pBar->SetPaneText(m_nIndex, text, FALSE);
    ParseMarkup(text ? text : L"");
    Redraw();
}

void CWVPStatusBarPane::ParseMarkup(const CString& text)
{
    // The old element goes first in every case, so plain or empty text also ends earlier markup.
    MarkupReleaseElement(&m_pMarkup);
    if (m_pBar->GetMarkupContext() && !text.IsEmpty() && text[0] == L'<')
        m_pMarkup = MarkupParseText(m_pBar->GetMarkupContext(), text);
}

CFont* CWVPStatusBarPane::GetTextFont() const
{
    // The pane's own font wins once one has been created; otherwise the bar's status font is used.
    if (m_font.GetSafeHandle())
        return const_cast<CFont*>(&m_font);
    return m_pBar->GetStatusFont();
}

void CWVPStatusBarPane::SetTextFont(const LOGFONTW* lf)
{
    // A font object must be empty before a new font is created in it. A null argument stops here
    // and so returns the pane to the bar's font.
    m_font.DeleteObject();
    if (lf)
        m_font.CreateFontIndirect(lf);
    Redraw();
}

void CWVPStatusBarPane::SetIconId(UINT id)
{
    m_nIconId = id;
    Redraw();
}

CWVPImageManagerIcon* CWVPStatusBarPane::GetIcon() const
{
    // Id 0 stands for no icon.
    if (!m_nIconId)
        return nullptr;
    CWVPImageManager* images = m_pBar->GetImageManager();
    return images ? images->GetImage(m_nIconId, 0) : nullptr;
}

int CWVPStatusBarPane::GetWidth() const
{
    UINT id = 0, style = 0;
    int width = 0;
    m_pBar->GetPaneInfo(m_nIndex, id, style, width);
    return width;
}

void CWVPStatusBarPane::SetWidth(int width)
{
    // The framework sets id, style and width together, so the current id and style are passed back
    // unchanged.
    m_pBar->SetPaneInfo(m_nIndex, GetID(), GetStyle(), width);
    if (m_pBar->GetSafeHwnd())
    {
        CRect rc;
        m_pBar->GetClientRect(&rc);
        m_pBar->RecalcPaneRects(rc);
    }
    Redraw();
}

void CWVPStatusBarPane::Redraw() const
{
    // Setters may run before the window is created; the values are then simply stored.
    if (m_pBar->GetSafeHwnd())
        m_pBar->Invalidate(FALSE);
}
