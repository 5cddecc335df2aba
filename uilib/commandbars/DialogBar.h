#pragma once
// A tool bar that hosts a child window (a dialog, a tree, any window) below a caption strip with a
// caption control, which can open a popup bar of commands, and a hide button. It keeps its client
// size apart for the docked and the floating state, is resized by dragging its free edges (never
// below 50 x 50 pixels) and keeps the hosted window fitted inside its borders.
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"

// Command ids of the dialog bar's caption controls (temporary, never saved).
const UINT WVP_ID_DIALOGBAR_CAPTION = 9147;
const UINT WVP_ID_DIALOGBAR_HIDE = 9149;

class CWVPDialogBar : public CWVPToolBar
{
    DECLARE_DYNCREATE(CWVPDialogBar)

  public:
    // The caption: the bar's title or its own text, with a drop-down triangle when its popup bar
    // has commands.
    class CControlCaptionPopup : public CWVPControlPopup
    {
      public:
        CControlCaptionPopup();
        void Draw(CDC* pDC) override;
        BOOL OnSetPopup(BOOL open) override;
        BOOL AdjustExcludeRect(CRect& rc, BOOL vertical) override;
        BOOL HasPopup() const
        {
            return m_bHasPopup;
        }
        void SetHasPopup(BOOL hasPopup)
        {
            m_bHasPopup = hasPopup;
        }

      private:
        BOOL m_bHasPopup;
    };

    // The cross at the right end of the caption: hides the bar.
    class CControlButtonHide : public CWVPControlButton
    {
      public:
        CControlButtonHide();
        void SetBeginGroup(BOOL beginGroup) override;
        void OnExecute() override;
        void Draw(CDC* pDC) override;
    };

    // The caption's popup bar: opens below the caption control's left edge.
    class CCaptionPopupBar : public CWVPPopupBar
    {
      public:
        void UpdateExcludeRect() override;
    };

    CWVPDialogBar();
    ~CWVPDialogBar() override;

    BOOL IsDialogBar() const override
    {
        return TRUE;
    }
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    CSize CalcDockingLayout(int length, DWORD mode) override;
    // 1 in the caption strip, -2 elsewhere on the bar.
    BOOL HitTestBar(POINT ptScreen) const override;
    void OnIdleUpdate() override;
    CWVPToolBar* Clone(BOOL recursive = FALSE) override;
    void DrawCommandBar(CDC* pDC, CRect rcClip) override;

    // The bar size for the client size, and the caption strip's layout.
    CSize CalcSize(int length, DWORD mode, int clientWidth, int clientHeight);
    // The borders around the hosted window (the top one includes the caption).
    CRect GetClientBorders() const;
    // Applies one step of a resize drag to the new window rectangle (screen) grabbed at the edge of
    // the hit-test code; a rectangle below the minimum size is ignored.
    void OnResize(const CRect& rc, int hitTest);
    // Fits the hosted window into the client area less the borders.
    void RepositionChild(const CRect& rcClient);

    void SetChild(CWnd* pChild);
    HWND GetChild() const
    {
        return m_hwndChild;
    }
    void SetCaption(LPCWSTR caption);
    CString GetCaption() const
    {
        return m_strCaption;
    }
    void ShowCaption(BOOL show);
    BOOL IsCaptionVisible() const
    {
        return m_bCaption;
    }
    void EnableCaptionPopup(BOOL enable)
    {
        m_bCaptionPopup = enable;
    }
    BOOL IsCaptionPopupEnabled() const
    {
        return m_bCaptionPopup;
    }
    CWVPPopupBar* GetCaptionPopupBar() const
    {
        return m_pCaptionPopupBar;
    }
    void SetResizable(BOOL resizable)
    {
        m_bResizable = resizable;
    }
    BOOL IsResizable() const
    {
        return m_bResizable;
    }
    // The client size while docked and while floating.
    void SetSize(CSize size);
    CSize GetDockedSize() const
    {
        return CSize(m_szDockedClient);
    }
    CSize GetFloatingSize() const
    {
        return CSize(m_szFloatingClient);
    }
    CSize GetMinimumSize() const
    {
        return CSize(m_nMinWidth, m_nMinHeight);
    }
    int GetCaptionHeight() const
    {
        return m_nCaptionHeight;
    }
    BOOL IsActive() const
    {
        return m_bActive;
    }
    CControlCaptionPopup* GetCaptionControl() const;
    CControlButtonHide* GetCaptionHideButton() const;

    // The band along each free edge that resizes the bar.
    static const int kResizeBand = 3;

  protected:
    afx_msg LRESULT OnNcHitTest(CPoint pt);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CWVPControl* FindTemporaryControl(UINT id) const;
    void LayoutCaption(CDC* pDC, int width, CSize gripper);

    CRect m_rcBorders;
    BOOL m_bResizable;
    int m_nMinWidth;
    int m_nMinHeight;
    BOOL m_bCaption;
    BOOL m_bCaptionPopup;
    int m_nCaptionHeight;
    SIZE m_szDockedClient;
    SIZE m_szFloatingClient;
    HWND m_hwndChild;
    CString m_strCaption;
    CCaptionPopupBar* m_pCaptionPopupBar;
    BOOL m_bActive;
};
