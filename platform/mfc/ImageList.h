// CImageList: owner of a common-control image list.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Rect.h"

class CBitmap;
class CDC;
class CWnd;

// An object without a list holds null until Create or Attach succeeds, and it destroys its list
// when it ends.
class CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)
  public:
    CImageList() noexcept : m_hImageList(nullptr)
    {
    }
    virtual ~CImageList();

    // Null means that no list is held. Writing it directly bypasses the handle map, so use Attach
    // and Detach to change owners.
    HIMAGELIST m_hImageList;
    operator HIMAGELIST() const noexcept
    {
        return m_hImageList;
    }
    HIMAGELIST GetSafeHandle() const noexcept
    {
        return this ? m_hImageList : nullptr;
    }

    // The returned object may be a temporary one from the map, so don't keep the pointer beyond
    // DeleteTempMap.
    static CImageList* PASCAL FromHandle(HIMAGELIST handle);
    static CImageList* PASCAL FromHandlePermanent(HIMAGELIST handle);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HIMAGELIST handle);
    HIMAGELIST Detach();

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Create(LPCWSTR bitmapName, int cx, int grow, COLORREF mask);
    BOOL Create(CImageList* source);
    BOOL DeleteImageList();

    int GetImageCount() const
    {
        return ImageList_GetImageCount(m_hImageList);
    }
    BOOL SetImageCount(UINT count)
    {
        // Growing the list adds slots without defined pictures; fill them with Replace.
        return ImageList_SetImageCount(m_hImageList, count);
    }
    COLORREF SetBkColor(COLORREF color)
    {
        return ImageList_SetBkColor(m_hImageList, color);
    }
    COLORREF GetBkColor() const
    {
        return ImageList_GetBkColor(m_hImageList);
    }
    BOOL GetImageInfo(int image, IMAGEINFO* info) const
    {
        return ImageList_GetImageInfo(m_hImageList, image, info);
    }
    BOOL GetIconSize(int* cx, int* cy) const
    {
        return ImageList_GetIconSize(m_hImageList, cx, cy);
    }
    BOOL SetIconSize(int cx, int cy)
    {
        // Changing the size also removes all images from the list.
        return ImageList_SetIconSize(m_hImageList, cx, cy);
    }

    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(HICON icon)
    {
        // Index -1 makes ImageList_ReplaceIcon append the icon; the result is its new index, or -1
        // on failure.
        return ImageList_ReplaceIcon(m_hImageList, -1, icon);
    }
    BOOL Remove(int image)
    {
        // Later images move down by one: after removing 2, the former 3 is 2. Passing -1 removes
        // all of them.
        return ImageList_Remove(m_hImageList, image);
    }
    BOOL Replace(int image, CBitmap* bitmap, CBitmap* mask);
    int Replace(int image, HICON icon)
    {
        return ImageList_ReplaceIcon(m_hImageList, image, icon);
    }
    HICON ExtractIcon(int image)
    {
        // The caller owns the new icon and must call DestroyIcon on it.
        return ImageList_ExtractIcon(nullptr, m_hImageList, image);
    }
    BOOL Draw(CDC* dc, int image, POINT p, UINT style);
    BOOL DrawEx(CDC* dc, int image, POINT p, SIZE size, COLORREF background, COLORREF foreground, UINT style);
    BOOL DrawIndirect(IMAGELISTDRAWPARAMS* params)
    {
        // The list to draw from is the himl in params, which the caller fills in along with the
        // size field.
        return ImageList_DrawIndirect(params);
    }
    BOOL SetOverlayImage(int image, int overlay)
    {
        // Overlay numbers are one-based, while image is zero-based.
        return ImageList_SetOverlayImage(m_hImageList, image, overlay);
    }
    BOOL Copy(int dest, int source, UINT flags = ILCF_MOVE)
    {
        // Both ends are this list. ILCF_MOVE copies source over dest and leaves source in place;
        // ILCF_SWAP exchanges the two.
        return ImageList_Copy(m_hImageList, dest, m_hImageList, source, flags);
    }
    BOOL BeginDrag(int image, CPoint hotSpot)
    {
        // The library keeps a single drag at a time, not one per list, which is why the other drag
        // methods are static. End it with EndDrag before starting another.
        return ImageList_BeginDrag(m_hImageList, image, hotSpot.x, hotSpot.y);
    }
    static void PASCAL EndDrag()
    {
        ImageList_EndDrag();
    }
    static BOOL PASCAL DragMove(CPoint p)
    {
        // The point is relative to the window given to DragEnter.
        return ImageList_DragMove(p.x, p.y);
    }
    static BOOL PASCAL DragEnter(CWnd* lock, CPoint p);
    static BOOL PASCAL DragLeave(CWnd* lock);
    static BOOL PASCAL DragShowNolock(BOOL show)
    {
        // Hide the drag image before painting beneath it and show it afterwards, or it leaves
        // traces.
        return ImageList_DragShowNolock(show);
    }

  private:
    // A copy would hold the same handle, and both objects would destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
};
