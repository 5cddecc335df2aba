/*
 * A child window that shows one bitmap, scaled to fit and centred on a plain background. The
 * picture comes from a file or from raw pixels; both ways drop the old one first and ask for a
 * repaint. Painting goes from OnPaint through Draw, which fills the background, to DrawPicture,
 * which places the bitmap with FitPicture. The window owns its bitmap and background brush, but
 * not the font it is given.
 */
#include "app/shell/BaseWnd.h"

#include "common/HandleHolder.h"

#include <cstring>

namespace
{
typedef CHandleHolder<HDC, ::DeleteDC> CMemoryDC;
typedef CHandleHolder<HGDIOBJ, ::DeleteObject> CGdiHandle;
} // namespace

IMPLEMENT_DYNAMIC(CBaseWnd, CWnd)

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CBaseWnd::CBaseWnd()
    : m_drawEnabled(1), m_bkColor(CLR_NONE), m_font(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))),
      m_bkBrush(nullptr), m_transparent(CLR_NONE)
{
}

// The window is destroyed before the brush, because its window class refers to that brush.
CBaseWnd::~CBaseWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    m_bitmap.DeleteObject();
    if (m_bkBrush)
        ::DeleteObject(m_bkBrush);
}

BOOL CBaseWnd::Create(CWnd* parent)
{
    if (m_bkBrush)
        ::DeleteObject(m_bkBrush);
    m_bkBrush = ::CreateSolidBrush(GetBkColor());
    LPCWSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), m_bkBrush, nullptr);
    // Created with no size, so nothing is visible until the owner positions it.
    return CWnd::Create(className, L"BaseWnd", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, 0);
}

// The old picture is gone even when the new file cannot be loaded. A null path therefore just
// clears the window.
BOOL CBaseWnd::LoadBitmapFile(LPCWSTR path, COLORREF transparent)
{
    m_bitmap.DeleteObject();
    m_transparent = transparent;
    HANDLE loaded = path ? ::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) : nullptr;
    if (loaded)
        m_bitmap.Attach(loaded);
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return HasPicture();
}

// Copies the pixels, so the caller may reuse its buffer afterwards. Null pixels or a size of zero
// or less clear the picture.
BOOL CBaseWnd::ShowPixels(const void* pixels, int width, int height)
{
    m_bitmap.DeleteObject();
    m_transparent = CLR_NONE;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP made = pixels && width > 0 && height > 0
                       ? ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0)
                       : nullptr;
    if (made && bits)
    {
        // Rows of 32-bit pixels need no padding, so one copy takes them all: 640 by 480 is
        // 1,228,800 bytes, which the caller's buffer must hold. The cast to size_t comes first so
        // that the product is not computed in int.
        memcpy(bits, pixels, static_cast<size_t>(width) * height * 4);
        m_bitmap.Attach(made);
    }
    else if (made)
        ::DeleteObject(made);
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return HasPicture();
}

void CBaseWnd::ReleasePicture()
{
    m_bitmap.DeleteObject();
}

void CBaseWnd::SetBkColor(COLORREF color)
{
    // Does not repaint by itself; the colour shows at the next Draw.
    m_bkColor = color;
}

COLORREF CBaseWnd::GetBkColor() const
{
    // Without a colour of its own it follows the look: a new skin or tint changes the face colour.
    return m_bkColor == CLR_NONE ? ::GetSysColor(COLOR_BTNFACE) : m_bkColor;
}

// Tries the full height first and falls back to the full width if that is too wide. A 1920 by 1080
// picture in 400 by 300 would need a width of 532, so it becomes 400 by 224 at (0, 38). The
// computed side is rounded down to an even number.
CRect CBaseWnd::FitPicture(int width, int height, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return CRect(0, 0, 0, 0);
    int dh = height;
    int dw = static_cast<int>(static_cast<LONGLONG>(pictureWidth) * height / pictureHeight) & ~1;
    if (dw > width)
    {
        dw = width;
        dh = static_cast<int>(static_cast<LONGLONG>(pictureHeight) * width / pictureWidth) & ~1;
    }
    const int x = (width - dw) / 2;
    const int y = (height - dh) / 2;
    return CRect(x, y, x + dw, y + dh);
}

void CBaseWnd::DrawPicture(CDC* dc, int left, int top, int right, int bottom)
{
    BITMAP info = {};
    if (!HasPicture() || !m_bitmap.GetBitmap(&info))
        return;
    const CRect place = FitPicture(right - left, bottom - top, info.bmWidth, info.bmHeight);
    CMemoryDC memoryDC(::CreateCompatibleDC(dc->GetSafeHdc()));
    if (!memoryDC.Valid())
        return;
    HDC memory = memoryDC.Get();
    HGDIOBJ old = ::SelectObject(memory, static_cast<HBITMAP>(m_bitmap));
    // The default stretch mode combines the pixels dropped in shrinking with their neighbours,
    // which spoils colour pictures; this one simply leaves them out.
    const int oldMode = ::SetStretchBltMode(dc->GetSafeHdc(), COLORONCOLOR);
    if (m_transparent == CLR_NONE)
        ::StretchBlt(dc->GetSafeHdc(), place.left, place.top, place.Width(), place.Height(), memory, 0, 0, info.bmWidth,
                     info.bmHeight, SRCCOPY);
    else
        ::TransparentBlt(dc->GetSafeHdc(), place.left, place.top, place.Width(), place.Height(), memory, 0, 0,
                         info.bmWidth, info.bmHeight, m_transparent);
    ::SetStretchBltMode(dc->GetSafeHdc(), oldMode);
    ::SelectObject(memory, old);
}

void CBaseWnd::Draw(CDC* dc)
{
    // Only the part that needs repainting is filled, but the picture is laid out for the whole
    // client area, so a partial repaint matches what is already on screen.
    CRect clip;
    if (!m_drawEnabled || dc->GetClipBox(&clip) == ERROR || clip.IsRectEmpty())
        return;
    CGdiHandle brush(::CreateSolidBrush(GetBkColor()));
    ::FillRect(dc->GetSafeHdc(), &clip, static_cast<HBRUSH>(brush.Get()));
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    DrawPicture(dc, client.left, client.top, client.right, client.bottom);
}

int CBaseWnd::OnCreate(LPCREATESTRUCT cs)
{
    return CWnd::OnCreate(cs) == -1 ? -1 : 0;
}

void CBaseWnd::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

BOOL CBaseWnd::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done: Draw fills the background itself, and erasing before it would
    // flicker.
    return TRUE;
}

LRESULT CBaseWnd::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // Only the handle is stored, so whoever sent the font must keep it alive while this window may
    // return it.
    m_font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam) && GetSafeHwnd())
    {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
    return 0;
}

LRESULT CBaseWnd::OnGetFont(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_font);
}
