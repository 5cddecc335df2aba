// CTabCtrl: tab controls.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/mfc/ImageList.h"

// A thin wrapper that turns each call into the matching TCM_ message for the control's window, so
// the window must exist before these members are used. Tab indexes start at 0, and results are the
// control's own replies, cast to the expected type. For owner-drawn tabs a derived class overrides
// DrawItem.
class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
  public:
    CTabCtrl()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const
    {
        return (int)SendMessage(TCM_GETITEMCOUNT);
    }
    BOOL GetItem(int index, TCITEMW* item) const
    {
        return (BOOL)SendMessage(TCM_GETITEMW, (WPARAM)index, (LPARAM)item);
    }
    BOOL SetItem(int index, TCITEMW* item)
    {
        return (BOOL)SendMessage(TCM_SETITEMW, (WPARAM)index, (LPARAM)item);
    }
    // Returns the new tab's index, or -1 on failure.
    LONG InsertItem(int index, TCITEMW* item)
    {
        return (LONG)SendMessage(TCM_INSERTITEMW, (WPARAM)index, (LPARAM)item);
    }
    LONG InsertItem(int index, LPCWSTR text);
    LONG InsertItem(int index, LPCWSTR text, int image);
    BOOL DeleteItem(int index)
    {
        return (BOOL)SendMessage(TCM_DELETEITEM, (WPARAM)index);
    }
    BOOL DeleteAllItems()
    {
        return (BOOL)SendMessage(TCM_DELETEALLITEMS);
    }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return (BOOL)SendMessage(TCM_GETITEMRECT, (WPARAM)index, (LPARAM)rect);
    }
    // Gives -1 when no tab is selected.
    int GetCurSel() const
    {
        return (int)SendMessage(TCM_GETCURSEL);
    }
    // Returns the previously selected index or -1. The control sends no selection-change
    // notification for this message, so the caller must switch pages itself.
    int SetCurSel(int index)
    {
        return (int)SendMessage(TCM_SETCURSEL, (WPARAM)index);
    }
    int GetCurFocus() const
    {
        return (int)SendMessage(TCM_GETCURFOCUS);
    }
    void SetCurFocus(int index)
    {
        SendMessage(TCM_SETCURFOCUS, (WPARAM)index);
    }
    // With larger TRUE, rect holds a display area and becomes the window rectangle around it; with
    // FALSE, a window rectangle shrinks to its display area.
    void AdjustRect(BOOL larger, LPRECT rect)
    {
        SendMessage(TCM_ADJUSTRECT, larger, (LPARAM)rect);
    }
    CSize SetItemSize(CSize size)
    {
        // Width travels in the low word and height in the high word, and the old size comes back
        // packed the same way.
        return CSize((DWORD)SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    }
    void SetPadding(CSize size)
    {
        SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy));
    }
    int GetRowCount() const
    {
        return (int)SendMessage(TCM_GETROWCOUNT);
    }
    int HitTest(TCHITTESTINFO* info) const
    {
        return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)info);
    }
    CImageList* GetImageList() const
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(TCM_GETIMAGELIST));
    }
    CImageList* SetImageList(CImageList* list)
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(TCM_SETIMAGELIST, 0, (LPARAM)list->GetSafeHandle()));
    }

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
