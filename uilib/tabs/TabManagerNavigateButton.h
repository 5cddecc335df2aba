// CWVPTabManagerNavigateButton: a small button at the end of a tab strip's header (the scroll
// arrows, the strip's close button) or on one item (its own close button). The tab paint manager
// measures, places and draws it; the tab manager hit-tests it and hands a press to PerformClick.
#pragma once

#include "platform/mfc/Mfc.h"

class CWVPTabManager;
class CWVPTabManagerItem;

// Ids of the navigate buttons.
const int WVP_TAB_NAVIGATE_LEFT = 0;
const int WVP_TAB_NAVIGATE_RIGHT = 1;
const int WVP_TAB_NAVIGATE_CLOSE = 2;

// Show modes of the navigate buttons.
const int WVP_TAB_BUTTON_HIDDEN = 0;
const int WVP_TAB_BUTTON_AUTO = 1;
const int WVP_TAB_BUTTON_ALWAYS = 2;

// Tooltip strings of the navigate buttons.
const UINT WVP_IDS_TAB_SCROLL_LEFT = 9800;
const UINT WVP_IDS_TAB_SCROLL_RIGHT = 9801;
const UINT WVP_IDS_TAB_CLOSE = 9802;
const UINT WVP_IDS_TAB_SCROLL_UP = 9803;
const UINT WVP_IDS_TAB_SCROLL_DOWN = 9804;

class CWVPTabManagerNavigateButton
{
  public:
    CWVPTabManagerNavigateButton(CWVPTabManager* manager, int id, int showMode);
    virtual ~CWVPTabManagerNavigateButton();
    CWVPTabManagerNavigateButton(const CWVPTabManagerNavigateButton&) = delete;
    CWVPTabManagerNavigateButton& operator=(const CWVPTabManagerNavigateButton&) = delete;

    // Takes the button's room from a length the layout distributes.
    virtual void AdjustWidth(int* length);
    virtual CSize GetSize() const;
    // The click loop: repeats OnExecute(TRUE) while the button is held, OnExecute(FALSE) on a
    // release over it.
    virtual void PerformClick(HWND hwnd, int x, int y);
    // Places the button at the end of the remaining header rectangle, which then ends before it.
    virtual void Reposition(RECT* remaining);
    virtual void DrawGlyph(CDC* dc, int left, int top, int right, int bottom) = 0;
    virtual void OnExecute(BOOL repeat);

    void SetRect(int left, int top, int right, int bottom);
    void Draw(CDC* dc);

    int GetId() const
    {
        return m_nId;
    }
    int GetShowMode() const
    {
        return m_nShowMode;
    }
    void SetShowMode(int mode)
    {
        m_nShowMode = mode;
    }
    // The button's place, the strip laid out first if its items changed since (FlushLayout).
    CRect GetRect() const;
    BOOL IsEnabled() const
    {
        return m_bEnabled;
    }
    void SetEnabled(BOOL enabled)
    {
        m_bEnabled = enabled;
    }
    BOOL IsPressed() const
    {
        return m_bPressed;
    }
    CString GetTooltip() const
    {
        return m_strToolTip;
    }
    CWVPTabManagerItem* GetItem() const
    {
        return m_pItem;
    }
    CWVPTabManager* GetManager() const
    {
        return m_pManager;
    }

  protected:
    // The base placement: centred across the strip at the end of the remaining rectangle.
    void PlaceAtEnd(RECT* remaining);

    int m_nId;
    int m_nShowMode;
    CWVPTabManager* m_pManager;
    CRect m_rcButton;
    BOOL m_bEnabled;
    BOOL m_bPressed;
    CString m_strToolTip;
    CWVPTabManagerItem* m_pItem;

    friend class CWVPTabNavigateClickLoop;
};
