// CHeaderCtrl: column headers (of list controls, or standing alone).
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/mfc/ImageList.h"

class CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)
  public:
    CHeaderCtrl()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const
    {
        return (int)SendMessage(HDM_GETITEMCOUNT);
    }
    // The caller sets item->mask first; it selects which fields are read, and SetItem uses it
    // likewise for writing.
    BOOL GetItem(int index, HDITEMW* item) const
    {
        return (BOOL)SendMessage(HDM_GETITEMW, (WPARAM)index, (LPARAM)item);
    }
    BOOL SetItem(int index, HDITEMW* item)
    {
        return (BOOL)SendMessage(HDM_SETITEMW, (WPARAM)index, (LPARAM)item);
    }
    int InsertItem(int index, HDITEMW* item)
    {
        return (int)SendMessage(HDM_INSERTITEMW, (WPARAM)index, (LPARAM)item);
    }
    // Later items move down one index: after deleting item 1, the former item 2 is item 1.
    BOOL DeleteItem(int index)
    {
        return (BOOL)SendMessage(HDM_DELETEITEM, (WPARAM)index);
    }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return (BOOL)SendMessage(HDM_GETITEMRECT, (WPARAM)index, (LPARAM)rect);
    }
    // Only computes the size and position for the header inside the given rectangle, filling the
    // caller's WINDOWPOS; the caller must still move the window.
    BOOL Layout(HDLAYOUT* layout)
    {
        return (BOOL)SendMessage(HDM_LAYOUT, 0, (LPARAM)layout);
    }
    // The caller fills in the point in client coordinates; the result is the item index, or -1
    // when no item is hit.
    int HitTest(HDHITTESTINFO* info)
    {
        return (int)SendMessage(HDM_HITTEST, 0, (LPARAM)info);
    }
    // Converts a left-to-right position to an item index. If item 2 was dragged to the front,
    // order 0 gives 2.
    int OrderToIndex(int order) const
    {
        return (int)SendMessage(HDM_ORDERTOINDEX, (WPARAM)order);
    }
    BOOL GetOrderArray(LPINT order, int count = -1);
    BOOL SetOrderArray(int count, LPINT order)
    {
        return (BOOL)SendMessage(HDM_SETORDERARRAY, (WPARAM)count, (LPARAM)order);
    }
    CImageList* GetImageList() const
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(HDM_GETIMAGELIST));
    }
    // Returns the previously set list, not the new one.
    CImageList* SetImageList(CImageList* list)
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(HDM_SETIMAGELIST, 0, (LPARAM)list->GetSafeHandle()));
    }
    int SetHotDivider(CPoint p)
    {
        // TRUE makes the control read the last argument as a packed client point; FALSE in the
        // other overload makes it a divider index.
        return (int)SendMessage(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(p.x, p.y));
    }
    int SetHotDivider(int index)
    {
        return (int)SendMessage(HDM_SETHOTDIVIDER, FALSE, index);
    }

    // Does nothing by default; a derived class with owner-drawn items overrides it to paint them.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
