#include "DibCanvas.h"
#include "MenuHighlightShot.h"
#include "MenuWindow.h"
#include "RwTest.h"
#include "WideText.h"
#include "SkinGallery.h"
#include "SwapRedBlueFilter.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerApiHook.h"
#include "uilib/skin/SkinObjectMenu.h"

namespace
{

const UINT_PTR kShotTimer = 77;

// What the timer saw of the open popup menu.
struct MenuShot
{
    CWVPSkinManager* manager = nullptr;
    int ticks = 0;
    bool objectFound = false;
    int width = 0, height = 0, border = 0;
    std::unique_ptr<DibCanvas> printed;
    std::unique_ptr<DibCanvas> screen; // as the screen shows it, nothing repainted on purpose
};
MenuShot g_shot;

void CALLBACK ShootMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu = rwtest::ThreadMenuWindow();
    if (!menu)
        return;
    // The screen once two photographs a tick apart agree (about 20 s at most).
    if (!rwtest::ScreenSettled(menu, g_shot.screen) && ++g_shot.ticks < 400)
        return;
    ::KillTimer(nullptr, id);
    CWVPSkinObject* object = g_shot.manager->Lookup(menu);
    g_shot.objectFound = object && object->IsKindOf(RUNTIME_CLASS(CWVPSkinObjectMenu));
    RECT rc;
    ::GetWindowRect(menu, &rc);
    POINT client = {0, 0};
    ::ClientToScreen(menu, &client);
    g_shot.width = rc.right - rc.left;
    g_shot.height = rc.bottom - rc.top;
    // Menus without a non-client border draw their frame, as wide as an edge, inside their client.
    g_shot.border = client.x - rc.left;
    if (g_shot.border < 2)
        g_shot.border = ::GetSystemMetrics(SM_CXEDGE);
    g_shot.printed.reset(new DibCanvas(g_shot.width, g_shot.height, RGB(255, 0, 255)));
    ::SendMessageW(menu, WM_PRINT, reinterpret_cast<WPARAM>(g_shot.printed->dc()), PRF_NONCLIENT | PRF_CLIENT);
    ::EndMenu();
}

class SkinObjectMenuTest : public ::testing::TestWithParam<rwtest::WideParam>
{
};

// The open popup menu carries the menu object; printed and on screen it shows the skin's shadow
// line around it and the skin's menu colour in the rest of its frame, although the system's own
// printing paints its frame in the system's colours.
TEST_P(SkinObjectMenuTest, PopupMenuShowsTheSkinsBorderBands)
{
    CWVPSkinManager manager;
    manager.GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    ASSERT_TRUE(manager.LoadSkin(nullptr, GetParam()));
    rwtest::SkinGallery gallery;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"Open");
    ::AppendMenuW(menu, MF_STRING, 2, L"Save");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING | MF_GRAYED, 3, L"Close");
    g_shot = MenuShot();
    g_shot.manager = &manager;
    ::SetTimer(nullptr, kShotTimer, 50, &ShootMenu);
    ::SetForegroundWindow(gallery.hwnd());
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, 0, gallery.hwnd(), nullptr);
    ::DestroyMenu(menu);
    ASSERT_TRUE(g_shot.printed && g_shot.screen);
    EXPECT_TRUE(g_shot.objectFound);
    ASSERT_GT(g_shot.border, 1);
    COLORREF shadow = manager.GetMetrics()->GetColor(COLOR_BTNSHADOW);
    COLORREF face = manager.GetMetrics()->GetColor(COLOR_MENU);
    for (DibCanvas* canvas : {g_shot.printed.get(), g_shot.screen.get()})
    {
        SCOPED_TRACE(canvas == g_shot.printed.get() ? "printed" : "screen");
        int w = g_shot.width, h = g_shot.height;
        for (int x = 0; x < w; x += 7)
        {
            EXPECT_EQ(shadow, canvas->At(x, 0)) << x;
            EXPECT_EQ(shadow, canvas->At(x, h - 1)) << x;
        }
        for (int y = 0; y < h; y += 7)
        {
            EXPECT_EQ(shadow, canvas->At(0, y)) << y;
            EXPECT_EQ(shadow, canvas->At(w - 1, y)) << y;
        }
        for (int i = 1; i < g_shot.border; ++i)
        {
            EXPECT_EQ(face, canvas->At(w / 2, i)) << i;
            EXPECT_EQ(face, canvas->At(i, h / 2)) << i;
            EXPECT_EQ(face, canvas->At(w - 1 - i, h / 2)) << i;
        }
    }
}

// The item the user highlights, by an arrow key or with the pointer, takes the skin's selection
// colours in its tint at once, not the system's that the menu itself draws it in; its text stays
// readable in the skin's selected text colour. The screen is read as the user sees it, and the
// menu's printing too.
TEST_P(SkinObjectMenuTest, TheHighlightFollowsTheSkinAndItsTint)
{
    CWVPSkinManager manager;
    manager.GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    ASSERT_TRUE(manager.LoadSkin(nullptr, GetParam()));
    manager.AddColorFilter(new rwtest::SwapRedBlueFilter);
    manager.Refresh();
    rwtest::SkinGallery gallery;
    const COLORREF highlight = manager.GetMetrics()->GetColor(COLOR_HIGHLIGHT);
    const COLORREF highlightText = manager.GetMetrics()->GetColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF systemHighlight = WVPSkinOriginal(kApiGetSysColor, &::GetSysColor)(COLOR_HIGHLIGHT);
    ASSERT_NE(highlight, systemHighlight);
    for (rwtest::MenuReach reach : {rwtest::MenuReach::ArrowKey, rwtest::MenuReach::Pointer})
    {
        SCOPED_TRACE(reach == rwtest::MenuReach::ArrowKey ? "arrow key" : "pointer");
        // The pointer waits away from where the menu opens.
        ASSERT_TRUE(rwtest::PointerTo(POINT{600, 600}));
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuW(menu, MF_STRING, 1, L"Open the file");
        ::AppendMenuW(menu, MF_STRING, 2, L"Save");
        ::SetForegroundWindow(gallery.hwnd());
        const rwtest::MenuHighlightShot& shot = rwtest::ShootMenuHighlight(
            reach, [&] { ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, 0, gallery.hwnd(), nullptr); });
        ::DestroyMenu(menu);
        ASSERT_TRUE(shot.canvas && shot.printed);
        ASSERT_GT(shot.item.right - shot.item.left, 20);
        for (const DibCanvas* canvas : {shot.canvas.get(), shot.printed.get()})
        {
            SCOPED_TRACE(canvas == shot.printed.get() ? "printed" : "on the screen");
            const rwtest::HighlightPixels pixels =
                rwtest::CountHighlight(shot, *canvas, systemHighlight, highlight, highlightText);
            EXPECT_EQ(0, pixels.system);
            EXPECT_GT(pixels.skin, pixels.total / 2);
            EXPECT_GT(pixels.text, 10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinObjectMenuTest, ::testing::Values(L"NORMALBLUE_INI", L"NORMALAQUA_INI"));

} // namespace
