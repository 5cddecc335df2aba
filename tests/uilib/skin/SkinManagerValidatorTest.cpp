#include "DibCanvas.h"
#include "RwTest.h"
#include "SkinIni.h"
#include "TestPaths.h"
#include "WideText.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerValidator.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

// The caption part of the shipped skin over its own picture: 64 pixels wide, two states of 29
// rows laid out one above the other.
#define CAPTION_PART                                                                                                   \
    "[Window.Caption]\n"                                                                                               \
    "BgType = ImageFile\n"                                                                                             \
    "ImageFile = Caption.bmp\n"                                                                                        \
    "ImageCount = 2\n"                                                                                                 \
    "ImageLayout = Vertical\n"

const char kGoodSkin[] = "[SysMetrics]\n"
                         "CaptionBarHeight = 30\n" CAPTION_PART "SizingMargins = 10, 10, 9, 4\n";

struct HostileSkin
{
    const char* name;
    const char* text;
};

const HostileSkin kHostileSkins[] = {
    {"an empty file", ""},
    {"comments only", "; nothing but a comment\n"},
    {"properties without a section", "CaptionBarHeight = 20\nTextColor = 1 2 3\n"},
    {"only sections the framework does not know",
     "[NoSuchClass]\nTextColor = 1 2 3\n[Edit:Application]\nTextColor = 1 1 1\n"},
    {"a negative sizing margin", CAPTION_PART "SizingMargins = -1\n"},
    {"a sizing margin that wraps to -1", CAPTION_PART "SizingMargins = 4294967295\n"},
    {"a negative margin its class gives the part", "[Window]\nSizingMargins = 2, 2, -5, 2\n" CAPTION_PART},
    {"margins wider than the picture", CAPTION_PART "SizingMargins = 40, 40, 2, 2\n"},
    {"margins taller than one state", CAPTION_PART "SizingMargins = 2, 2, 20, 20\n"},
    {"a caption of 1,000", "[SysMetrics]\nCaptionBarHeight = 1000\n" CAPTION_PART},
    {"a caption of 1,020", "[SysMetrics]\nCaptionBarHeight = 1020\n" CAPTION_PART},
    {"a caption of 100,000", "[SysMetrics]\nCaptionBarHeight = 100000\n" CAPTION_PART},
    {"a caption of 99,999,999,999", "[SysMetrics]\nCaptionBarHeight = 99999999999\n" CAPTION_PART},
    {"a negative caption", "[SysMetrics]\nCaptionBarHeight = -5\n" CAPTION_PART},
    {"a small caption of 100,000", "[SysMetrics]\nSmCaptionBarHeight = 100000\n" CAPTION_PART},
    {"scroll bars of 100,000", "[SysMetrics]\nScrollbarWidth = 100000\nScrollbarHeight = 100000\n" CAPTION_PART},
    {"more images than the picture has rows", CAPTION_PART "ImageCount = 100000000\n"},
    {"no image at all", CAPTION_PART "ImageCount = 0\n"},
    {"a picture that is missing", "[Window.Caption]\nImageFile = Missing.bmp\n"},
    {"a picture that does not decode", "[Window.Caption]\nImageFile = Junk.bmp\n"},
};

// The height of a window's frame above its client area.
int TopFrame(HWND hwnd)
{
    RECT window;
    ::GetWindowRect(hwnd, &window);
    POINT origin = {0, 0};
    ::ClientToScreen(hwnd, &origin);
    return origin.y - window.top;
}

// A skin is checked whole when it loads: one that is empty, names no known section, has a number
// that wraps, a size far beyond the screen, margins or image counts its picture cannot hold, or a
// picture that does not decode is refused, and the skin loaded before stays in use, drawing the
// windows it drew.
TEST(SkinManagerValidator, HostileSkinsAreRefusedWholeAndTheCurrentSkinStays)
{
    const std::string dir = rwtest::ScratchDir("hostile-skins");
    const std::string caption = rwtest::ProgramDir() + "/../skins/NormalBlue/Caption.bmp";
    ASSERT_TRUE(::CopyFileW(CString(rwtest::ToWin32Path(caption).c_str()),
                            CString(rwtest::ToWin32Path(dir + "/Caption.bmp").c_str()), FALSE));
    FILE* junk = fopen((dir + "/Junk.bmp").c_str(), "wb");
    ASSERT_NE(nullptr, junk);
    fputs("BM this is no picture at all", junk);
    fclose(junk);
    const CString folder(rwtest::ToWin32Path(dir).c_str());

    CWVPSkinManager manager;
    // The same part with sound values loads: the refusals below are the values', not the part's.
    ASSERT_TRUE(rwtest::WriteSkinIni(dir + "/good.ini", kGoodSkin));
    ASSERT_TRUE(manager.LoadSkin(folder, L"good.ini")) << rwtest::Utf8(manager.GetLoadFault());
    EXPECT_EQ(31, manager.GetMetrics()->m_cyCaption);

    // The shipped skin comes from the program's resources, the skins below from the folder.
    auto loadBlue = [&manager] {
        manager.GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
        const BOOL loaded = manager.LoadSkin(nullptr, L"NORMALBLUE_INI");
        manager.GetResourceFile()->m_hCallerModule = nullptr;
        return loaded;
    };
    ASSERT_TRUE(loadBlue());
    const int blueCaption = manager.GetMetrics()->m_cyCaption;
    HWND hwnd = ::CreateWindowExW(0, L"Static", L"Hostile", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, hwnd);
    const int blueFrame = TopFrame(hwnd);
    EXPECT_GT(blueFrame, blueCaption - 1);

    int index = 0;
    for (const HostileSkin& skin : kHostileSkins)
    {
        const std::string name = "hostile" + std::to_string(index++) + ".ini";
        ASSERT_TRUE(rwtest::WriteSkinIni(dir + "/" + name, skin.text));
        const BOOL loaded = manager.LoadSkin(folder, CString(name.c_str()));
        EXPECT_FALSE(loaded) << skin.name;
        EXPECT_FALSE(manager.GetLoadFault().IsEmpty()) << skin.name;
        if (loaded)
        {
            ASSERT_TRUE(loadBlue());
            continue;
        }
        EXPECT_TRUE(manager.IsSkinLoaded()) << skin.name;
        EXPECT_EQ("NORMALBLUE_INI", rwtest::Utf8(manager.GetResourceFile()->GetIniFileName())) << skin.name;
        EXPECT_EQ(blueCaption, manager.GetMetrics()->m_cyCaption) << skin.name;

        // The window still wears the shipped skin: its frame keeps its size and its caption draws.
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        EXPECT_EQ(blueFrame, TopFrame(hwnd)) << skin.name;
        RECT rc;
        ::GetWindowRect(hwnd, &rc);
        DibCanvas canvas(rc.right - rc.left, rc.bottom - rc.top, RGB(255, 0, 255));
        ::SendMessageW(hwnd, WM_PRINT, WPARAM(canvas.dc()), PRF_NONCLIENT);
        ::GdiFlush();
        EXPECT_NE(DibCanvas::Raw(RGB(255, 0, 255), 0), canvas.Rgb((rc.right - rc.left) / 2, blueFrame / 2))
            << skin.name;
    }
    ::DestroyWindow(hwnd);
}

// The bound of captions and scroll bars stays well below the screen, whatever its size.
TEST(SkinManagerValidator, TheSizeBoundIsAFractionOfTheScreen)
{
    const int bound = CWVPSkinManagerValidator::GetMaxMetricSize();
    EXPECT_GE(bound, 64);
    EXPECT_LE(bound, std::max(64, ::GetSystemMetrics(SM_CYSCREEN) / 4));
}

} // namespace
