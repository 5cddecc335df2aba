// CWVPTabManagerItem: one tab of a tab strip (CWVPTabManager): caption, tooltip, colour, icon,
// its place as laid out by the tab paint manager and its own close button. Reference counted; the
// strip's item array holds one reference.
#pragma once

#include "platform/mfc/Mfc.h"

class CWVPTabManager;
class CWVPTabManagerNavigateButton;
class CWVPMarkupUIElement;
class CWVPImageManagerIcon;
class CWVPImageManagerIconImage;

class CWVPTabManagerItem : public CCmdTarget
{
    DECLARE_DYNAMIC(CWVPTabManagerItem)
  public:
    CWVPTabManagerItem();
    ~CWVPTabManagerItem() override;

    virtual void SetVisible(BOOL visible);
    // Deletes the item's own navigate buttons; the manager calls it before releasing the item.
    virtual void OnRemoved();

    void OnChanged();
    BOOL IsVisible() const
    {
        return m_bVisible;
    }
    BOOL IsEnabled() const
    {
        return m_bEnabled;
    }
    void SetEnabled(BOOL enabled);
    HWND GetHandle() const
    {
        return m_hWnd;
    }
    void SetHandle(HWND hwnd)
    {
        m_hWnd = hwnd;
    }
    HICON GetIconHandle() const
    {
        return m_hIcon;
    }
    void SetIconHandle(HICON icon)
    {
        m_hIcon = icon;
    }
    int GetIndex() const
    {
        return m_nIndex;
    }
    int GetImageIndex() const
    {
        return m_nImage;
    }
    void SetImageIndex(int image)
    {
        m_nImage = image;
    }

    CString GetCaption() const;
    // Stores the caption; with a markup context on the strip it is parsed as markup, and a caption
    // that does not parse stays plain text.
    void SetCaption(LPCWSTR caption);
    CString GetRawCaption() const
    {
        return m_strCaption;
    }
    CString GetTooltip() const
    {
        return m_strToolTip;
    }
    void SetTooltip(LPCWSTR tooltip)
    {
        m_strToolTip = tooltip;
    }
    COLORREF GetColor() const;
    COLORREF GetRawColor() const
    {
        return m_clrItem;
    }
    void SetColor(COLORREF color)
    {
        m_clrItem = color;
    }
    BOOL IsClosable() const
    {
        return m_bClosable;
    }
    void SetClosable(BOOL closable)
    {
        m_bClosable = closable;
    }
    CWVPMarkupUIElement* GetMarkupElement() const
    {
        return m_pMarkupUIElement;
    }
    CWVPTabManager* GetTabManager() const
    {
        return m_pTabManager;
    }

    void Select();
    void Remove();
    // Stores the rectangle and empties the rectangles of the item's own buttons.
    void SetRect(int left, int top, int right, int bottom);
    void SetRect(const RECT& rc)
    {
        SetRect(rc.left, rc.top, rc.right, rc.bottom);
    }
    // The item's place, the strip laid out first if its items changed since (FlushLayout).
    CRect GetRect() const;
    BOOL IsSelected() const;
    BOOL IsHighlighted() const;
    BOOL IsPressed() const;

    // Draws the item's icon in its state (hot, selected, normal or disabled image); square icons
    // of left and right strips turn with the strip when the paint manager asks for it.
    void DrawImage(CDC* dc, int left, int top, int right, int bottom, CWVPImageManagerIcon* icon);

    CArray<CWVPTabManagerNavigateButton*>& GetNavigateButtons()
    {
        return m_arrNavigateButtons;
    }

    int m_nLength;
    int m_nMeasuredLength;
    int m_nRowIndex;

  private:
    void ReleaseMarkup();
    CWVPImageManagerIconImage& GetStateImage(CWVPImageManagerIcon* icon) const;
    BOOL DrawRotatedImage(CDC* dc, const CRect& rc, CWVPImageManagerIcon* icon);

    int m_nImage;
    int m_nIndex;
    BOOL m_bEnabled;
    BOOL m_bVisible;
    HWND m_hWnd;
    HICON m_hIcon;
    DWORD_PTR m_dwData;
    CRect m_rcItem;
    CString m_strCaption;
    CString m_strToolTip;
    COLORREF m_clrItem;
    CWVPTabManager* m_pTabManager;
    BOOL m_bClosable;
    CArray<CWVPTabManagerNavigateButton*> m_arrNavigateButtons;
    CWVPMarkupUIElement* m_pMarkupUIElement;
    DWORD_PTR m_dwUserData;

    friend class CWVPTabManager;
};
