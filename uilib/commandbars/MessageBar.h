#pragma once
// The message bar: a strip along the top of a frame's client area with a message and a row of
// buttons (typically an action and a close cross), drawn by the command bars' paint manager. Only
// what drawing needs is built here: the message text, buttons and their hot/pressed state (set by
// the program; no mouse tracking).
#include "platform/mfc/ControlBar.h"

#include <vector>

// The command id of the message bar's close button.
const UINT WVP_MESSAGEBAR_CLOSE = 0xF060;

class CWVPMessageBar;

// One button of a message bar.
class CWVPMessageBarButton
{
  public:
    CWVPMessageBarButton(CWVPMessageBar* pBar, UINT id, LPCWSTR caption);

    CWVPMessageBar* GetMessageBar() const
    {
        return m_pBar;
    }
    UINT GetID() const
    {
        return m_nID;
    }
    CString GetCaption() const
    {
        return m_strCaption;
    }
    CRect GetRect() const
    {
        return m_rcButton;
    }
    BOOL IsHot() const
    {
        return m_bHot;
    }
    BOOL IsPressed() const
    {
        return m_bPressed;
    }

  private:
    friend class CWVPMessageBar;
    CWVPMessageBar* m_pBar;
    UINT m_nID;
    CString m_strCaption;
    CRect m_rcButton;
    BOOL m_bHot;
    BOOL m_bPressed;
};

class CWVPMessageBar : public CControlBar
{
    DECLARE_DYNAMIC(CWVPMessageBar)
  public:
    CWVPMessageBar();
    ~CWVPMessageBar() override;

    BOOL Create(CWnd* pParent, UINT id = 0xE805);
    using CWnd::Create;
    void SetMessage(LPCWSTR text);
    CString GetMessage() const
    {
        return m_strMessage;
    }
    // Adds a button; WVP_MESSAGEBAR_CLOSE gives the close cross on the right.
    CWVPMessageBarButton* AddButton(UINT id, LPCWSTR caption);
    void RemoveButtons();
    CWVPMessageBarButton* FindButton(UINT id) const;
    int GetButtonCount() const
    {
        return (int)m_buttons.size();
    }
    CWVPMessageBarButton* GetButton(int index) const;
    void SetHotButton(CWVPMessageBarButton* pButton);
    void SetPressedButton(CWVPMessageBarButton* pButton);

    // Space between the bar's client edges and the message rectangle.
    CRect GetPadding() const
    {
        return m_rcPadding;
    }
    void SetPadding(const CRect& padding)
    {
        m_rcPadding = padding;
    }
    // The client rectangle less the padding, and 18 pixels more on the right for a close button.
    CRect GetMessageRect() const;
    // Places the buttons inside the message rectangle, right-aligned.
    void RecalcLayout();
    void DrawBar(CDC* pDC);

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

    // The room of the close button on the right of the message rectangle.
    static const int kCloseButtonRoom = 18;

  protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CString m_strMessage;
    std::vector<CWVPMessageBarButton*> m_buttons;
    CRect m_rcPadding;
};
