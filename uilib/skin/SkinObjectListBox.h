#pragma once
// The skin object of list boxes and of combo boxes' drop-down lists: the list paints its items;
// the object frames it in the skin, keeps its scroll bars in step and paints the selected item
// over in the skin's selection colours, which the list itself takes from the system. A dropped
// list's items are written again a little in from its border, where the closed box writes its text.
#include "uilib/skin/SkinObjectUser32Control.h"

class CWVPSkinObjectListBox : public CWVPSkinObjectUser32Control
{
    DECLARE_DYNCREATE(CWVPSkinObjectListBox)
  public:
    CWVPSkinObjectListBox();

  protected:
    // The selected item of a single-selection list with texts, in the skin's selection colours; in
    // a combo box's dropped list every item shown, its text inset as the closed box's.
    void PaintSelection();
    void PaintItem(HDC dc, int index, const RECT& item, const RECT& shown, bool selected, int textLeft, HWND owner);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnListKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
