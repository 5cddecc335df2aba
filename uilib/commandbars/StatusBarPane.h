#pragma once
// One pane of a CWVPStatusBar: its rectangle, padding, alignment, colours, font, icon, markup and
// button state, read by the paint manager when it draws the pane. The pane's id, style word, width
// and text live in the framework status bar's own pane record; this object adds what drawing needs.
#include "platform/mfc/Mfc.h"

class CWVPStatusBar;
class CWVPImageManagerIcon;
class CWVPMarkupUIElement;

// Bits of a pane's style word beyond the framework's SBPS_ values: a pane that is a button.
const UINT WVP_SBPS_BUTTON = 0x00000800;

// Text alignments of a pane.
enum WVPStatusPaneAlignment
{
    wvpPaneAlignLeft = 0,
    wvpPaneAlignCenter = 1,
    wvpPaneAlignRight = 2,
};

class CWVPStatusBarPane : public CCmdTarget
{
  public:
    CWVPStatusBarPane(CWVPStatusBar* pBar, int index);
    ~CWVPStatusBarPane() override;

    CWVPStatusBar* GetStatusBar() const
    {
        return m_pBar;
    }
    int GetIndex() const
    {
        return m_nIndex;
    }
    UINT GetID() const;
    // The style word (SBPS_ bits): disabled 0x4000000, checked 0x200, no borders 0x100.
    UINT GetStyle() const;
    void SetStyle(UINT style);

    CRect GetRect() const
    {
        return m_rcPane;
    }
    void SetRect(const CRect& rc)
    {
        m_rcPane = rc;
    }
    // Left, top, right and bottom space between the pane's rectangle and its content.
    CRect GetPadding() const
    {
        return m_rcPadding;
    }
    void SetPadding(const CRect& padding)
    {
        m_rcPadding = padding;
    }
    BOOL IsVisible() const
    {
        return !m_bHidden;
    }
    void SetVisible(BOOL visible);
    int GetTextAlignment() const
    {
        return m_nAlignment;
    }
    void SetTextAlignment(int alignment);
    BOOL IsEnabled() const;
    void SetEnabled(BOOL enabled);
    BOOL IsChecked() const;
    void SetChecked(BOOL checked);
    BOOL IsButton() const;
    void SetButton(BOOL button);
    BOOL IsPressed() const
    {
        return m_bPressed;
    }
    void SetPressed(BOOL pressed);

    // -1 for none.
    COLORREF GetBackgroundColor() const
    {
        return m_clrBackground;
    }
    void SetBackgroundColor(COLORREF clr);
    // The pane's own text colour; -1 for none.
    COLORREF GetTextColor() const
    {
        return m_clrText;
    }
    void SetTextColor(COLORREF clr);

    CString GetText() const;
    // Sets the text; with markup enabled on the bar, text that starts with '<' becomes a markup
    // element.
    void SetText(LPCWSTR text);
    // The pane's own font, else the bar's.
    CFont* GetTextFont() const;
    void SetTextFont(const LOGFONTW* lf);

    // The icon's command id in the bar's image manager (0 for none) and the icon itself.
    UINT GetIconId() const
    {
        return m_nIconId;
    }
    void SetIconId(UINT id);
    CWVPImageManagerIcon* GetIcon() const;
    CWVPMarkupUIElement* GetMarkupUIElement() const
    {
        return m_pMarkup;
    }

    // The width the bar lays the pane out with (padding included); SBPS_STRETCH panes take the
    // spare width.
    int GetWidth() const;
    void SetWidth(int width);

    // The switch pane answers itself; others null.
    virtual class CWVPStatusBarSwitchPane* AsSwitchPane()
    {
        return nullptr;
    }

  protected:
    void Redraw() const;
    void SetStyleBit(UINT bit, BOOL on);
    void ParseMarkup(const CString& text);

    CWVPStatusBar* m_pBar;
    int m_nIndex;
    CRect m_rcPane;
    CRect m_rcPadding;
    BOOL m_bHidden;
    int m_nAlignment;
    BOOL m_bPressed;
    COLORREF m_clrBackground;
    COLORREF m_clrText;
    CFont m_font;
    UINT m_nIconId;
    CWVPMarkupUIElement* m_pMarkup;
};
