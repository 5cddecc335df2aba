// The control colours of the frame object: the brushes its client area and its children are
// filled with, from the skin's colours or a property page's tiled tab body.
#include "uilib/skin/SkinObjectFrame.h"

#include "uilib/skin/SkinImage.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>

namespace
{

// The picture a property page's body is tiled with: class TAB, part BODY, STOCKIMAGEFILE.
const int kPartTabBody = 10;

} // namespace

HBRUSH CWVPSkinObjectFrame::GetClientBrush(HDC hDC)
{
    return GetParentBrush(hDC, GetClientBrushMessage());
}

UINT CWVPSkinObjectFrame::GetClientBrushMessage()
{
    return m_nCtlColorMessage;
}

// Tries the parent's answer first and falls back to the skin's own brush. Null comes back when
// there are no metrics, and FillBackground then paints nothing.
HBRUSH CWVPSkinObjectFrame::GetParentBrush(HDC hDC, UINT nMessage)
{
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    if (!metrics)
        return nullptr;
    // For an owned popup window GetParent returns the owner, so the owner is asked for the colour.
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return metrics->GetBrush(COLOR_BTNFACE);
    LRESULT result = ::SendMessageW(parent, nMessage, WPARAM(hDC), LPARAM(m_hWnd));
    // A window may answer with a system colour index plus one instead of a handle. COLOR_WINDOW +
    // 1 is 6, which becomes index 5 and so the skin's window brush; a larger value is taken as a
    // real handle.
    if (result >= 1 && result <= COLOR_MENUBAR + 1)
        return metrics->GetBrush(int(result - 1));
    if (result)
        return reinterpret_cast<HBRUSH>(result);
    // A zero answer means the parent had no brush. Edits and list boxes then get the window
    // colour, everything else the button face.
    bool window = nMessage == WM_CTLCOLOREDIT || nMessage == WM_CTLCOLORLISTBOX;
    return metrics->GetBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

HBRUSH CWVPSkinObjectFrame::FillBackground(HDC hDC, const RECT& rc, UINT nMessage)
{
    HBRUSH brush = GetParentBrush(hDC, nMessage);
    if (brush)
        ::FillRect(hDC, &rc, brush);
    return brush;
}

HBRUSH CWVPSkinObjectFrame::GetTabBodyBrush()
{
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    // The picture runs once down the whole page: tiled down, its gradient would start again
    // every picture height, in bands.
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // A page with no height yet still gets one pixel row, as a bitmap needs a height above zero.
    const int pageHeight = std::max(1, int(client.bottom));
    // One brush is kept along with its height, so pages of equal height share it and a page of
    // another height has it made anew.
    if (metrics->m_brushTabControl && metrics->m_tabControlBrushHeight == pageHeight)
        return metrics->m_brushTabControl;
    CWVPSkinManagerClass* tab = m_pManager->GetSkinClass(L"TAB");
    CString name = tab ? tab->GetThemeString(kPartTabBody, 0, kSkinPropStockImageFile) : CString();
    // A missing TAB class leaves the name empty, so tab is used only when it was found.
    CWVPSkinImage* image =
        name.IsEmpty() ? nullptr : tab->GetImageCache().GetImage(m_pManager->GetResourceFile(), name);
    SIZE extent = image ? image->GetExtent() : SIZE{};
    // Without a usable picture the caller falls back to the plain button-face brush.
    if (extent.cx <= 0 || extent.cy <= 0)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // As wide as the picture and as high as the page: an 8 by 200 picture on a page 350 high gives
    // 8 by 350, so the pattern repeats only across. It is made from the screen DC because a new
    // memory DC holds a monochrome bitmap.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, extent.cx, pageHeight);
    ::ReleaseDC(nullptr, screen);
    if (memory && bitmap)
    {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        const RECT picture = {0, 0, extent.cx, extent.cy};
        const RECT page = {0, 0, extent.cx, pageHeight};
        image->DrawImage(memory, page, picture, RECT{}, CLR_INVALID, kSkinSizingStretch, FALSE);
        ::SelectObject(memory, old);
        // The metrics keep the brush until they refresh or a page of another height asks; the
        // brush holds its own copy of the picture.
        metrics->SetTabBodyBrush(::CreatePatternBrush(bitmap), pageHeight);
    }
    // The old bitmap was selected back above, since GDI does not delete a bitmap that is still
    // selected into a DC.
    if (bitmap)
        ::DeleteObject(bitmap);
    if (memory)
        ::DeleteDC(memory);
    return metrics->m_brushTabControl;
}

HBRUSH CWVPSkinObjectFrame::GetCtlColorBrush(HDC hDC, HWND hWndCtl, UINT)
{
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    // Windows other than property pages have a plain face, so a solid brush with matching text
    // colours is enough and no origin needs setting.
    if (m_nWindowKind != kWindowPropertyPage)
    {
        ::SetBkColor(hDC, metrics->GetColor(COLOR_BTNFACE));
        ::SetTextColor(hDC, metrics->GetColor(COLOR_BTNTEXT));
        return metrics->GetBrush(COLOR_BTNFACE);
    }
    HBRUSH brush = GetTabBodyBrush();
    if (!brush)
        brush = metrics->GetBrush(COLOR_BTNFACE);
    // A pattern brush starts at the DC's brush origin. For a control at (20, 30) in the page, the
    // page's corner maps to (-20, -30), which lines the pattern up with the page. The transparent
    // mode keeps text from painting a solid box over it.
    if (hWndCtl && hWndCtl != m_hWnd)
    {
        // The page's picture continues under the control.
        POINT origin = {0, 0};
        ::MapWindowPoints(m_hWnd, hWndCtl, &origin, 1);
        ::SetBrushOrgEx(hDC, origin.x, origin.y, nullptr);
        ::SetBkMode(hDC, TRANSPARENT);
        ::SetTextColor(hDC, metrics->GetColor(COLOR_BTNTEXT));
    }
    return brush;
}

BOOL CWVPSkinObjectFrame::AnswerCtlColor(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    // FALSE leaves lResult untouched. The metrics are tested here because GetCtlColorBrush uses
    // them without a test of its own.
    if (m_strClassName == L"COMBOBOX" || !GetMetrics())
        return FALSE;
    HDC dc = reinterpret_cast<HDC>(wParam);
    CWVPSkinManagerMetrics* metrics = GetMetrics();
    switch (nMessage)
    {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        ::SetBkColor(dc, metrics->GetColor(COLOR_WINDOW));
        ::SetTextColor(dc, metrics->GetColor(COLOR_WINDOWTEXT));
        lResult = reinterpret_cast<LRESULT>(metrics->GetBrush(COLOR_WINDOW));
        return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        lResult = reinterpret_cast<LRESULT>(GetCtlColorBrush(dc, reinterpret_cast<HWND>(lParam), nMessage));
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CWVPSkinObjectFrame::OnEraseBkgndMessage(WPARAM, LPARAM)
{
    LONG_PTR classBrush = ::GetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND);
    // Only a class background given as a colour index plus one is replaced. A null background or a
    // real brush handle goes through the default handling unchanged.
    if (classBrush < 1 || classBrush > COLOR_MENUBAR + 1 || !GetMetrics())
        return Default();
    HBRUSH skinBrush = GetMetrics()->GetBrush(int(classBrush - 1));
    if (!skinBrush)
        return Default();
    ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(skinBrush));
    // The default erase reads the class brush, so the skin's brush is in place just for this call.
    // The class value is shared by all windows of the class, so it is put back at once; the index
    // it holds also lets the next erase look up the current skin's brush.
    LRESULT result = Default();
    ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, classBrush);
    return result;
}
