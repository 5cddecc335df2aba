// CListBox: list boxes; owner-drawn ones draw, measure, compare and delete through virtuals
// reached by reflection.
#pragma once

#include "platform/mfc/OwnerDraw.h"

// The accessors each send one message to the window, so it must exist. LB_ERR, which is -1,
// reports a bad index or a failure.
class CListBox : public CWnd
{
    DECLARE_DYNAMIC(CListBox)
  public:
    CListBox()
    {
    }
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const
    {
        return (int)SendMessage(LB_GETCOUNT);
    }
    int GetCurSel() const
    {
        // For single-selection boxes; LB_ERR also means that nothing is selected.
        return (int)SendMessage(LB_GETCURSEL);
    }
    int SetCurSel(int index)
    {
        // Index -1 clears the selection, and the result is then LB_ERR although nothing failed.
        return (int)SendMessage(LB_SETCURSEL, (WPARAM)index);
    }
    int GetSel(int index) const
    {
        return (int)SendMessage(LB_GETSEL, (WPARAM)index);
    }
    int SetSel(int index, BOOL select = TRUE)
    {
        // For multiple-selection boxes. Here the flag goes in wParam and the index in lParam;
        // index -1 applies to all items.
        return (int)SendMessage(LB_SETSEL, select, index);
    }
    int GetSelCount() const
    {
        return (int)SendMessage(LB_GETSELCOUNT);
    }
    int GetSelItems(int max, LPINT items) const
    {
        // At most max indexes are written, and the result tells how many.
        return (int)SendMessage(LB_GETSELITEMS, (WPARAM)max, (LPARAM)items);
    }
    int GetTopIndex() const
    {
        return (int)SendMessage(LB_GETTOPINDEX);
    }
    int SetTopIndex(int index)
    {
        return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)index);
    }
    int GetText(int index, LPWSTR buffer) const
    {
        // The buffer needs room for GetTextLen characters plus the ending null.
        return (int)SendMessage(LB_GETTEXT, (WPARAM)index, (LPARAM)buffer);
    }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const
    {
        return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)index);
    }
    DWORD_PTR GetItemData(int index) const
    {
        // A stored value of -1 can't be told from LB_ERR.
        return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)index);
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return (int)SendMessage(LB_SETITEMDATA, (WPARAM)index, (LPARAM)data);
    }
    void* GetItemDataPtr(int index) const
    {
        return (void*)GetItemData(index);
    }
    int SetItemDataPtr(int index, void* data)
    {
        return SetItemData(index, (DWORD_PTR)data);
    }
    int GetItemRect(int index, LPRECT rect) const
    {
        return (int)SendMessage(LB_GETITEMRECT, (WPARAM)index, (LPARAM)rect);
    }
    int GetItemHeight(int index) const
    {
        // The index matters only when owner-drawn items vary in height; otherwise pass 0.
        return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)index);
    }
    int SetItemHeight(int index, UINT height)
    {
        return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)index, MAKELONG(height, 0));
    }
    int GetCaretIndex() const
    {
        return (int)SendMessage(LB_GETCARETINDEX);
    }
    int SetCaretIndex(int index, BOOL scroll = TRUE)
    {
        // With scroll TRUE a partly visible item is enough; FALSE scrolls until it is fully
        // visible.
        return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)index, scroll);
    }
    void SetHorizontalExtent(int extent)
    {
        SendMessage(LB_SETHORIZONTALEXTENT, (WPARAM)extent);
    }
    UINT ItemFromPoint(CPoint p, BOOL& outside) const
    {
        DWORD result = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
        // The answer packs two values: 0x00010003 means nearest item 3, with the point outside the
        // client area. The point is in client coordinates.
        outside = (BOOL)HIWORD(result);
        return LOWORD(result);
    }
    int AddString(LPCWSTR text)
    {
        // A box with LBS_SORT chooses the place itself, so use the returned index.
        return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)text);
    }
    int DeleteString(UINT index)
    {
        // Returns the number of items left; those behind the deleted one move down by one.
        return (int)SendMessage(LB_DELETESTRING, index);
    }
    int InsertString(int index, LPCWSTR text)
    {
        // Index -1 appends. The text goes where asked even in a sorted box.
        return (int)SendMessage(LB_INSERTSTRING, (WPARAM)index, (LPARAM)text);
    }
    void ResetContent()
    {
        SendMessage(LB_RESETCONTENT);
    }
    int FindString(int start, LPCWSTR text) const
    {
        // Matches the beginning of an item, ignoring case. The search starts behind start and
        // wraps around; -1 searches from the top.
        return (int)SendMessage(LB_FINDSTRING, (WPARAM)start, (LPARAM)text);
    }
    int FindStringExact(int start, LPCWSTR text) const
    {
        // The whole item must match, still ignoring case.
        return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)start, (LPARAM)text);
    }
    int SelectString(int start, LPCWSTR text)
    {
        return (int)SendMessage(LB_SELECTSTRING, (WPARAM)start, (LPARAM)text);
    }

    // Override these for owner-drawn boxes. CompareItem returns -1, 0 or 1 for the sort order, and
    // DeleteItem is the place to free item data.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT item);
    virtual void DeleteItem(LPDELETEITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
