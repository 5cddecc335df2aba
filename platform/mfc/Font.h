// CFont: a GDI font.
#pragma once

#include "platform/mfc/GdiObject.h"

// Wraps a GDI font whose handle sits in the base's m_hObject. The create calls pass a new HFONT to
// Attach and return its result, so a failed GDI call reaches Attach as a null handle.
class CDC;

class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
  public:
    CFont() noexcept
    {
    }
    static CFont* PASCAL FromHandle(HFONT handle)
    {
        // The cast is not checked at run time, so the handle must be that of a font.
        return static_cast<CFont*>(CGdiObject::FromHandle(handle));
    }
    operator HFONT() const noexcept
    {
        return static_cast<HFONT>(m_hObject);
    }

    BOOL CreateFontIndirect(const LOGFONTW* font)
    {
        return Attach(::CreateFontIndirectW(font));
    }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCWSTR faceName)
    {
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                    charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
    }
    // Point sizes are in tenths of a point, measured on the given device context (the screen by default).
    BOOL CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc = nullptr);
    // Here lfHeight holds tenths of a point: 120 on a 96-dpi device in pixel units becomes a
    // height of -16.
    BOOL CreatePointFontIndirect(const LOGFONTW* font, CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* font)
    {
        // Returns the number of bytes stored, or 0 on failure.
        return ::GetObjectW(m_hObject, sizeof(LOGFONTW), font);
    }
};
