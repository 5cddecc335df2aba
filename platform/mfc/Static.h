// CStatic: labels, pictures and frames.
#pragma once

#include "platform/mfc/Wnd.h"

// Reaches the control's picture through STM_ messages. The setters return the handle they replace,
// which lets a caller that owns the old picture free it. The window style must match the kind of
// picture, such as SS_BITMAP for a bitmap.
class CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)
  public:
    CStatic()
    {
    }
    virtual BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

    HICON SetIcon(HICON icon)
    {
        return (HICON)SendMessage(STM_SETICON, (WPARAM)icon);
    }
    HICON GetIcon() const
    {
        return (HICON)SendMessage(STM_GETICON);
    }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
    }
    HBITMAP GetBitmap() const
    {
        return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP);
    }
    // Sets the cursor image drawn as the label's picture, not the mouse pointer shown over the
    // window.
    HCURSOR SetCursor(HCURSOR cursor)
    {
        return (HCURSOR)SendMessage(STM_SETIMAGE, IMAGE_CURSOR, (LPARAM)cursor);
    }

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
