#pragma once
// The image-drawn look of the command bars: theme number 5. It keeps the gradient theme's drawing
// of bars and controls but takes its colours from the Office 2007 image set's INI text, draws the
// workspace, the status bar and the gallery, slider and progress parts from the set's bitmaps,
// and paints whole window frames (borders, caption, caption buttons, region) for CWVPFrameHook.
#include "uilib/commandbars/PaintManagerFont.h"
#include "uilib/themes/Office2003Theme.h"

class CWVPFrameHook;
class CWVPOffice2007Image;
class CWVPOffice2007Images;

class CWVPOffice2007Theme : public CWVPOffice2003Theme
{
  public:
    // The key colour of the set's transparent bitmaps.
    static const COLORREF kKeyColor = RGB(255, 0, 255);

    CWVPOffice2007Theme();
    ~CWVPOffice2007Theme() override;

    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int barType, int barPosition) override;
    void RefreshMetrics() override;
    int GetThemeType() override;
    void FillWorkspace(CDC* pDC, CRect rc) override;
    void FillStatusBar(CDC* pDC, CWVPStatusBar* pBar) override;
    void DrawStatusBarPaneBorder(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane, BOOL bGripperPane) override;
    void DrawStatusBarGripper(CDC* pDC, CRect rcClient) override;
    void DrawMessageBar(CDC* pDC, CWVPMessageBar* pBar) override;
    void DrawMessageBarButton(CDC* pDC, CWVPMessageBarButton* pButton) override;

    // The whole non-client area of the hook's frame, into a DC of the whole window.
    virtual void DrawFrame(CDC* pDC, CWVPFrameHook* pHook);
    // The frame's window region for the size (owned by the caller), or null for none.
    virtual HRGN CalcFrameRegion(CWVPFrameHook* pHook, CSize sz);
    virtual void DrawFrameCaptionButton(CDC* pDC, CRect rc, int id, BOOL bSelected, BOOL bPressed, BOOL bActive);
    virtual void DrawFrameCaptionText(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive);

    CWVPOffice2007Images* GetImages() const
    {
        return m_pImages;
    }
    // The set's cached image of the part, or null.
    CWVPOffice2007Image* LoadImage(LPCWSTR lpszPartName) const;
    // The set's colour of the key, or the standard colour given when the set lacks it.
    COLORREF ImageColorOr(LPCWSTR section, LPCWSTR key, COLORREF standard) const;
    // A frame's small icon: none for tool windows, windows without a system menu and dialog frames.
    static HICON AFX_CDECL GetFrameIcon(HWND hWnd);
    static HICON AFX_CDECL GetFrameLargeIcon(HWND hWnd);
    // The image name of a caption glyph for the button's command id and height.
    static CString AFX_CDECL GetCaptionGlyphName(int id, int buttonHeight);

    BOOL m_bFrameStatusBar;
    CWVPPaintManagerFont m_fontFrameCaption;
    int m_nRibbonCaptionHeight;
    int m_nFrameCaptionHeight;
    CWVPOffice2007Images* m_pImages;
    COLORREF m_clrFrameBorderActive[4];
    COLORREF m_clrFrameBorderInactive[4];
    COLORREF m_clrFrameCaptionTextActive;
    COLORREF m_clrFrameCaptionTextInactive;
    COLORREF m_clrFrameCaptionTextActiveTitle;
    COLORREF m_clrMenuBarText;
    COLORREF m_clrStatusBarShadow;
    CWVPPaintManagerColorGradient m_grcStatusBarTop;
    CWVPPaintManagerColorGradient m_grcStatusBarBottom;
    COLORREF m_clrWorkspaceClientTop;
    COLORREF m_clrWorkspaceClientMiddle;
    COLORREF m_clrWorkspaceClientBottom;
    CWVPPaintManagerColorGradient m_grcMessageBar;
    COLORREF m_clrMessageBarFrame;
    COLORREF m_clrMessageBar;

  protected:
    // The caption's three images, icon, buttons and text, into the caption's buffer.
    void DrawFrameCaption(CDC* pDC, CWVPFrameHook* pHook, CRect rcCaption, int border);
    // Draws state nState of nStates of the image into rc with the margins; nothing when missing.
    void DrawPart(CDC* pDC, LPCWSTR lpszPart, CRect rc, int nState, int nStates, CRect rcMargins,
                  BOOL bTransparent = FALSE) const;
};
