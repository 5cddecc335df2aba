// The paint manager's theme selection, colours, metrics and the glyphs every theme shares.
#include "../foundation/ThemeState.h"
#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/foundation/OSVersionInfo.h"
#include "uilib/themes/DefaultTheme.h"

#include <string>
#include <uxtheme.h>

namespace
{
// A classic theme that reports its destruction.
class CWatchedTheme : public CWVPDefaultTheme
{
  public:
    explicit CWatchedTheme(bool* destroyed) : m_destroyed(destroyed)
    {
    }
    // Runs only when the last reference goes, so the flag tells a real destruction from a mere
    // release. The bool it points to must outlive the theme.
    ~CWatchedTheme() override
    {
        *m_destroyed = true;
    }
    bool* m_destroyed;
};

std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}
} // namespace

TEST(PaintManagerBaseTest, ThemeNumbersAndTheProcessWideSlot)
{
    // Unknown numbers give the classic theme.
    const struct
    {
        // The last two rows pair a number without a theme of its own with type 0: the classic
        // theme is made, yet it still carries the number that was asked for.
        int number, type;
    } themes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {12, 0}, {-1, 0}};
    for (const auto& theme : themes)
    {
        const int number = theme.number;
        CWVPPaintManager* made = CWVPPaintManager::CreateTheme(number);
        EXPECT_EQ(number, made->m_nThemeNumber);
        EXPECT_EQ(theme.type, made->GetThemeType()) << number;
        // The caller owns the reference that CreateTheme returns and gives it back here, once per
        // pass.
        made->InternalRelease();
    }
    CWVPPaintManager::SetTheme(12);
    ASSERT_NE(nullptr, CWVPPaintManager::GetCurrent());
    EXPECT_EQ(12, CWVPPaintManager::GetCurrent()->m_nThemeNumber);
    EXPECT_GT(CWVPPaintManager::GetCurrent()->m_nTextHeight, 6);

    bool destroyed = false;
    // No InternalRelease follows for this theme: SetCustomTheme hands the creation reference to
    // the process-wide slot, and ReleaseInstance below drops it and so destroys the theme.
    CWatchedTheme* custom = new CWatchedTheme(&destroyed);
    CWVPPaintManager::SetCustomTheme(custom);
    EXPECT_EQ(custom, CWVPPaintManager::GetCurrent());
    EXPECT_EQ(int(wvpThemeCustom), custom->m_nThemeNumber);
    EXPECT_GT(custom->m_nTextHeight, 6); // its metrics were refreshed
    CWVPPaintManager::ReleaseInstance();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(nullptr, CWVPPaintManager::GetCurrent());
    // GetCurrent only reports the slot and may give null, while GetInstance fills an empty slot.
    // The release after it leaves the slot empty again for the tests that follow.
    EXPECT_NE(nullptr, CWVPPaintManager::GetInstance());
    CWVPPaintManager::ReleaseInstance();
}

TEST(PaintManagerBaseTest, ColoursAndMetrics)
{
    CWVPDefaultTheme* theme = new CWVPDefaultTheme;
    theme->RefreshMetrics();
    // 63 and a full RGB value come back as they are, while COLOR_BTNFACE (15) and 5 are looked up
    // as indices in the theme's colours.
    EXPECT_EQ(63u, theme->GetColor(63));
    EXPECT_EQ(RGB(9, 9, 9) + 0u, theme->GetColor(RGB(9, 9, 9)));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), theme->GetColor(COLOR_BTNFACE));
    theme->m_colors[5].SetOverride(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), theme->GetColor(5));
    const int index = 5;
    const COLORREF value = RGB(7, 7, 7);
    // Passes one index with its value. It sets the standard colour, which an override hides, so
    // index 5 still gives RGB(1, 2, 3) and not RGB(7, 7, 7).
    theme->SetColors(1, &index, &value);
    EXPECT_EQ(RGB(1, 2, 3), theme->GetColor(5)); // the override stays

    // Set by hand after RefreshMetrics, so that the sizes below do not depend on the fonts of the
    // machine. Another refresh here would replace the value.
    theme->m_nTextHeight = 19;
    theme->m_nEditHeight = 0;
    EXPECT_EQ(27, theme->GetSplitDropDownHeight());
    EXPECT_EQ(22, theme->GetControlHeight());
    EXPECT_EQ(CSize(16, 16), theme->GetDefaultIconSize(FALSE));
    // With resizing on, the icons follow the text height, but not below their usual sizes here: 19
    // still gives 16 and 32, while 40 gives 32 and 72.
    theme->m_bAutoResizeIcons = TRUE;
    EXPECT_EQ(CSize(16, 16), theme->GetDefaultIconSize(FALSE));
    EXPECT_EQ(CSize(32, 32), theme->GetDefaultIconSize(TRUE));
    theme->m_nTextHeight = 40;
    EXPECT_EQ(CSize(32, 32), theme->GetDefaultIconSize(FALSE));
    EXPECT_EQ(CSize(72, 72), theme->GetDefaultIconSize(TRUE));
    theme->InternalRelease();
}

// ClearType text asks for ClearType quality on Windows XP and later only, as the process's version
// record (which tests may replace) tells; the bar fonts and the standard fonts follow it.
TEST(PaintManagerBaseTest, ClearTypeFontsFollowTheVersionRecord)
{
    const struct
    {
        const char* name;
        // Windows 2000 and XP share major version 5, so the minor number decides between them: 5.0
        // is refused and 5.1 accepted.
        DWORD platform, major, minor;
        bool clearType;
    } systems[] = {
        {"Windows 2000", VER_PLATFORM_WIN32_NT, 5, 0, false},
        {"Windows Me", VER_PLATFORM_WIN32_WINDOWS, 4, 90, false},
        {"Windows XP", VER_PLATFORM_WIN32_NT, 5, 1, true},
        {"Windows 7", VER_PLATFORM_WIN32_NT, 6, 1, true},
    };
    for (const auto& system : systems)
    {
        SCOPED_TRACE(system.name);
        OSVERSIONINFOW record = {sizeof record};
        record.dwPlatformId = system.platform;
        record.dwMajorVersion = system.major;
        record.dwMinorVersion = system.minor;
        // Must come before RefreshMetrics, which makes the fonts and picks their quality from this
        // record.
        WVPOSVersionInfo().Assign(record);
        CWVPDefaultTheme* theme = new CWVPDefaultTheme;
        theme->m_bClearTypeText = TRUE;
        theme->RefreshMetrics();
        for (CFont* font : {&theme->m_fontBar, &theme->m_fontBarBold})
        {
            LOGFONTW lf = {};
            ASSERT_NE(0, ::GetObjectW(font->m_hObject, sizeof lf, &lf));
            EXPECT_EQ(system.clearType, lf.lfQuality == CLEARTYPE_QUALITY) << int(lf.lfQuality);
        }
        theme->InternalRelease();
    }
    // The record is shared by the whole process; without this, later tests would run as if on the
    // last system of the table.
    WVPOSVersionInfo().Reload();
}

TEST(PaintManagerBaseTest, GlyphsAndBlends)
{
    // The combo box's arrow: rows of 5, 3, 1 pixels in a 10-pixel box; 13 down to 1 in 20.
    for (int width : {10, 20})
    {
        // A fresh canvas for each width, so the count below holds one arrow only.
        DibCanvas canvas(30, 30);
        CDC dc;
        dc.Attach(canvas.dc());
        CWVPDefaultTheme* theme = new CWVPDefaultTheme;
        theme->DrawComboExpandMark(&dc, CRect(0, 0, width, 20), RGB(200, 0, 0));
        dc.Detach();
        ::GdiFlush();
        // 5 + 3 + 1 = 9 pixels for the narrow box, 13 + 11 + 9 + 7 + 5 + 3 + 1 = 49 for the wide
        // one.
        EXPECT_EQ(width == 10 ? 9 : 49, canvas.Painted()) << width;
        theme->InternalRelease();
    }

    DWORD first[2] = {0x11000000, 0x22FFFFFF}, second[2] = {0x00FFFFFF, 0x00000000},
          target[2] = {0xAA000000, 0xBB000000};
    // The last argument weighs the second picture, and the first gets 255 - 128 = 127. Each pixel
    // pairs black with white, so each result shows one weight alone.
    CWVPPaintManager::AlphaBlendPixels(target, first, 2, 1, second, 128);
    EXPECT_EQ(0xAA7F7F7Fu, target[0]); // (255 x 128) >> 8; the fourth byte stays
    EXPECT_EQ(0xBB7E7E7Eu, target[1]); // (255 x 127) >> 8
}

TEST(PaintManagerBaseTest, CaptionsSplitNearTheirMiddle)
{
    // The blank at the split belongs to neither half. "abc de fgh" has blanks at 3 and 6, and the
    // one at 6 is nearer to the middle of its ten characters. A leading blank does not split, and
    // "a b" stays whole.
    struct Case
    {
        const wchar_t* caption;
        const char* first;
        const char* second;
    } cases[] = {
        {L" leading", " leading", ""},        {L"nospace", "nospace", ""}, {L"abc de fgh", "abc de", "fgh"},
        {L"New Document", "New", "Document"}, {L"a b", "a b", ""},         {L"", "", ""},
    };
    for (const Case& c : cases)
    {
        CString first, second;
        CWVPPaintManager::SplitCaption(c.caption, first, second);
        EXPECT_EQ(c.first, Narrow(first)) << Narrow(c.caption);
        EXPECT_EQ(c.second, Narrow(second)) << Narrow(c.caption);
    }
}

// The expanding animation stretches the band of revealed items; its last frame is the popup.
TEST(PaintManagerBaseTest, ExpandingEndsOnTheWholePopup)
{
    // As large as the two canvases below, so popup and picture coordinates agree.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 60, nullptr, nullptr, nullptr, nullptr);
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(nullptr);
    popup->Attach(window);
    for (int i = 0; i < 3; ++i)
    {
        CWVPControl* item = popup->GetControls()->AddByType(wvpControlButton, 10 + i);
        item->SetRect(CRect(0, 20 * i, 50, 20 * i + 20));
        // Only the middle item, rows 20 to 39, is revealed by the expansion; the ones above and
        // below it are there from the start.
        item->SetExpandReveal(i == 1);
    }
    DibCanvas source(50, 60), dest(50, 60, RGB(1, 2, 3));
    // One colour for each item, so a band left stretched or shifted in the last frame shows up as
    // a wrong colour.
    const COLORREF bands[3] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
    for (int i = 0; i < 3; ++i)
    {
        RECT rc = {0, 20 * i, 50, 20 * i + 20};
        HBRUSH brush = ::CreateSolidBrush(bands[i]);
        ::FillRect(source.dc(), &rc, brush);
        ::DeleteObject(brush);
    }
    CWVPDefaultTheme* theme = new CWVPDefaultTheme;
    theme->m_nAnimationSteps = 4;
    // No time for the animation, so the test need not wait; the four steps are still played and
    // returned as the count.
    theme->m_nAnimationTime = 0;
    CDC sourceDC, destDC;
    sourceDC.Attach(source.dc());
    destDC.Attach(dest.dc());
    for (BOOL topDown : {TRUE, FALSE})
    {
        EXPECT_EQ(4, theme->AnimateExpanding(popup, &destDC, &sourceDC, topDown));
        ::GdiFlush();
        // The first and last row of each band, where an error of one pixel would show.
        for (int y : {0, 19, 20, 39, 40, 59})
            EXPECT_EQ(source.At(25, y), dest.At(25, y)) << y << (topDown ? " top down" : " bottom up");
    }
    // The canvases own these DCs; a CDC still attached would delete its DC when it goes out of
    // scope.
    sourceDC.Detach();
    destDC.Detach();
    theme->InternalRelease();
    // Parts the popup from the window first, since the test made the window and destroys it
    // itself.
    popup->Detach();
    popup->InternalRelease();
    ::DestroyWindow(window);
}

// With themed check boxes on, the marks come from the "BUTTON" visual style where one is active
// (the themed prefix) and from the classic frame controls otherwise.
TEST(PaintManagerBaseTest, CheckBoxMarksFollowTheVisualStyle)
{
    CWVPDefaultTheme* theme = new CWVPDefaultTheme;
    theme->m_bThemedCheckBoxes = TRUE;
    theme->RefreshMetrics();
    // 13 pixels each way, the size the call below must return, with a margin of 2 in the 17-pixel
    // canvas.
    const CRect rc(2, 2, 15, 15);
    DibCanvas canvas(17, 17, RGB(1, 2, 3));
    CDC dc;
    dc.Attach(canvas.dc());
    EXPECT_EQ(CSize(13, 13), theme->DrawControlCheckBoxMark(&dc, rc, TRUE, FALSE, FALSE, 1, TRUE));
    dc.Detach();
    EXPECT_GT(canvas.Painted(), 50);

    // Null when no visual style is active. The expected mark is then drawn straight through the
    // system by the same choice, so the test holds in both prefixes without stored pixels.
    HTHEME button = ::OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(ExpectThemed(), button != nullptr);
    EXPECT_TRUE(canvas.Shows([&](HDC hdc) {
        if (button)
            ::DrawThemeBackground(button, hdc, 3, 5, &rc, nullptr); // checked, normal
        else
        {
            // DrawFrameControl takes a pointer to a writable rectangle, and rc is const.
            CRect box = rc;
            ::DrawFrameControl(hdc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
        }
    }));
    if (button)
        ::CloseThemeData(button);
    theme->InternalRelease();
}
