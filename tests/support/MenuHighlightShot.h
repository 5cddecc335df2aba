// The highlight of an open popup menu as the user sees it: from a timer inside the menu's loop an
// item (the first unless told) is reached with real input (an arrow key or the pointer), and once the menu marks it
// highlighted the screen is photographed as it is, with nothing repainted on purpose, once two
// photographs a tick apart agree (the display shows what was drawn); then the menu closes. Needs a
// display and desktop of the suite's own (real input).
#pragma once

#include <windows.h>

#include <memory>

#include "DibCanvas.h"
#include "MenuWindow.h"
#include "RealInput.h"
#include "SkinGallery.h"

namespace rwtest
{
enum class MenuReach
{
    ArrowKey,
    Pointer,
};

struct MenuHighlightShot
{
    MenuReach reach = MenuReach::ArrowKey;
    bool moved = false;
    int ticks = 0;
    UINT index = 0;                          // the item to reach
    RECT item = {};                          // that item in the menu window's coordinates
    std::unique_ptr<DibCanvas> canvas;       // the menu window as the screen showed it
    std::unique_ptr<DibCanvas> printed;      // and as it printed itself (WM_PRINT) then
    void (*photograph)(HWND menu) = nullptr; // takes a picture of its own at that moment
};

// The window as the screen shows it now.
inline std::unique_ptr<DibCanvas> ScreenOf(HWND window)
{
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    std::unique_ptr<DibCanvas> canvas(new DibCanvas(rc.right - rc.left, rc.bottom - rc.top, RGB(255, 0, 255)));
    CaptureScreen(window, *canvas);
    return canvas;
}

// Whether two photographs of the same window show the same.
inline bool SamePicture(const DibCanvas& a, const DibCanvas& b, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a.Rgb(x, y) != b.Rgb(x, y))
                return false;
    return true;
}

// From a timer: photographs the window into `canvas` and answers whether it shows what the last
// tick's photograph showed (the screen has settled).
inline bool ScreenSettled(HWND window, std::unique_ptr<DibCanvas>& canvas)
{
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    std::unique_ptr<DibCanvas> now = ScreenOf(window);
    const bool same = canvas && SamePicture(*canvas, *now, rc.right - rc.left, rc.bottom - rc.top);
    canvas = std::move(now);
    return same;
}

inline MenuHighlightShot& CurrentMenuHighlightShot()
{
    static MenuHighlightShot shot;
    return shot;
}

inline void CALLBACK MenuHighlightTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    MenuHighlightShot& shot = CurrentMenuHighlightShot();
    HWND menu = ThreadMenuWindow();
    if (!menu)
        return;
    HMENU handle = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0));
    RECT window = {}, item = {};
    ::GetWindowRect(menu, &window);
    ::GetMenuItemRect(menu, handle, shot.index, &item);
    const bool highlighted = handle && (::GetMenuState(handle, shot.index, MF_BYPOSITION) & MF_HILITE);
    // About 20 s at the timer's 50 ms; a move that a busy machine lost is sent again each second.
    const int kMaxTicks = 400, kResendTicks = 20;
    if (!highlighted && shot.ticks < kMaxTicks)
    {
        if (!shot.moved || ++shot.ticks % kResendTicks == 0)
        {
            shot.moved = true;
            if (shot.reach == MenuReach::ArrowKey)
                SendKey(VK_DOWN);
            else
                PointerTo(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        }
        return;
    }
    if (highlighted && !ScreenSettled(menu, shot.canvas) && ++shot.ticks < kMaxTicks)
        return;
    ::KillTimer(nullptr, timer);
    shot.item = item;
    ::OffsetRect(&shot.item, -window.left, -window.top);
    if (highlighted && shot.photograph)
        shot.photograph(menu);
    if (highlighted)
    {
        shot.printed.reset(new DibCanvas(window.right - window.left, window.bottom - window.top, RGB(255, 0, 255)));
        ::SendMessageW(menu, WM_PRINT, reinterpret_cast<WPARAM>(shot.printed->dc()), PRF_NONCLIENT | PRF_CLIENT);
    }
    else
        shot.canvas.reset();
    ::EndMenu();
}

// Runs `open`, which shows a popup menu and returns once it closed, with the timer that drives it;
// the shot holds the picture when the highlight was reached. `photograph`, when given, takes a
// picture of its own then. The arrow key is pressed again, a second apart, until it reaches the item.
template <typename Open>
MenuHighlightShot& ShootMenuHighlight(MenuReach reach, Open open, void (*photograph)(HWND menu) = nullptr,
                                      UINT index = 0)
{
    MenuHighlightShot& shot = CurrentMenuHighlightShot();
    shot = MenuHighlightShot();
    shot.reach = reach;
    shot.index = index;
    shot.photograph = photograph;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &MenuHighlightTick);
    open();
    ::KillTimer(nullptr, timer);
    return shot;
}

// Pixels of the shot's item in each colour, on one of its pictures.
struct HighlightPixels
{
    int total = 0;
    int system = 0; // the system's highlight
    int skin = 0;   // the expected highlight
    int text = 0;   // the expected highlighted text
};

inline HighlightPixels CountHighlight(const MenuHighlightShot& shot, const DibCanvas& canvas, COLORREF system,
                                      COLORREF skin, COLORREF text)
{
    HighlightPixels count;
    for (int y = shot.item.top; y < shot.item.bottom; ++y)
        for (int x = shot.item.left; x < shot.item.right; ++x)
        {
            const COLORREF pixel = canvas.At(x, y);
            count.total++;
            count.system += pixel == system;
            count.skin += pixel == skin;
            count.text += pixel == text;
        }
    return count;
}
} // namespace rwtest
