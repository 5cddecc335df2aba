// CBitmap: a GDI bitmap, loaded from resources or made compatible with a device context.
#pragma once

#include "platform/mfc/GdiObject.h"

// Wraps GDI bitmap handles in the attach model of CGdiObject. The inline creators pass the handle
// they get from GDI to Attach and return its result, while the queries and bit transfers hand
// m_hObject straight to GDI. A bitmap therefore has to be attached before its size or bits are
// asked for.
class CDC;

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
  public:
    CBitmap() noexcept
    {
    }
    static CBitmap* PASCAL FromHandle(HBITMAP handle)
    {
        return static_cast<CBitmap*>(CGdiObject::FromHandle(handle));
    }
    operator HBITMAP() const noexcept
    {
        return static_cast<HBITMAP>(m_hObject);
    }

    BOOL LoadBitmap(LPCWSTR name);
    BOOL LoadBitmap(UINT id)
    {
        // The id is packed into a pointer-sized name, so the lookup stays in the LPCWSTR overload.
        return LoadBitmap(MAKEINTRESOURCEW(id));
    }
    BOOL LoadOEMBitmap(UINT id)
    {
        // A null module makes Windows look among its own predefined bitmaps instead of a program's
        // resources.
        return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(id)));
    }
    BOOL LoadMappedBitmap(UINT id, UINT flags = 0, LPCOLORMAP map = nullptr, int mapSize = 0);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP bitmap)
    {
        return Attach(::CreateBitmapIndirect(bitmap));
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height)
    {
        return CreateCompatibleBitmap(dc, width, height);
    }
    int GetBitmap(BITMAP* bitmap)
    {
        // The result is the number of bytes stored, 0 on failure.
        return ::GetObjectW(m_hObject, sizeof(BITMAP), bitmap);
    }
    DWORD SetBitmapBits(DWORD count, const void* bits)
    {
        return ::SetBitmapBits((HBITMAP)m_hObject, count, bits);
    }
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const
    {
        return ::GetBitmapBits((HBITMAP)m_hObject, count, bits);
    }
    CSize SetBitmapDimension(int width, int height);
    CSize GetBitmapDimension() const;
};
