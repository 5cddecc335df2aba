// An edit field on a bar while a skin is loaded: the skin's edit object takes over the field's
// window, which must still show the grey hint and take typed text.
#include "CommandBarHost.h"
#include "EditFieldProbe.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RwTest.h"
#include "TestPaths.h"
#include "WideText.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinObject.h"

using rwtest::CommandBarHost;

namespace
{
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The pixels of the window's client area as the screen shows them.
void ShootClient(HWND window, DibCanvas& canvas)
{
    CRect client;
    ::GetClientRect(window, &client);
    HDC screen = ::GetDC(window);
    ::BitBlt(canvas.dc(), 0, 0, client.Width(), client.Height(), screen, 0, 0, SRCCOPY);
    ::ReleaseDC(window, screen);
    ::GdiFlush();
}

// Pixels far from the field's ground (at its right end, where no short text reaches): the text's.
int InkPixels(const DibCanvas& canvas, int width, int height)
{
    const COLORREF ground = canvas.At(width - 2, height / 2);
    int ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const COLORREF c = canvas.At(x, y);
            ink += std::max({abs(GetRValue(c) - GetRValue(ground)), abs(GetGValue(c) - GetGValue(ground)),
                             abs(GetBValue(c) - GetBValue(ground))}) > 60;
        }
    return ink;
}
} // namespace

// A tool bar's field in a frame with a ribbon, enabled and not, when a skin is chosen while the frame
// is shown: the field's text is drawn (photographed into the scratch folder). After the skin's colour
// change the ribbon repaints and the bar paints again once the field had; without the ribbon the
// bar paints once.
TEST(ControlEditSkinTest, FieldBesideARibbonShowsItsTextWhenASkinIsChosen)
{
    const std::string shots = rwtest::ScratchDir("ControlEditSkinTest");
    CWVPSkinManager* skin = WVPSkinManager();
    skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    const struct
    {
        LPCWSTR resource;
        const char* name;
    } skins[] = {{L"NORMALBLUE_INI", "blue"}, {L"NORMALAQUA_INI", "aqua"}};
    for (const auto& look : skins)
        for (BOOL enabled : {TRUE, FALSE})
        {
            const std::string name = std::string(look.name) + (enabled ? "" : "-disabled");
            SCOPED_TRACE(name);
            CWVPPaintManager::SetTheme(wvpThemeRibbon);
            {
                ribbontest::Frame host(640, 400);
                host.AddGroup(host.ribbon->AddTab(L"&Home"), L"Clipboard", 3, 1);
                CWVPToolBar* bar = host.manager->AddToolBar(L"Search", 900);
                ASSERT_TRUE(bar != nullptr);
                auto* edit = static_cast<CWVPControlEdit*>(bar->GetControls()->AddByType(wvpControlEdit, 901));
                edit->SetWidth(160);
                edit->SetEnabled(enabled);
                edit->SetEditText(L"Find 123");
                host.Relayout();

                ASSERT_TRUE(skin->LoadSkin(nullptr, look.resource));
                host.Relayout();
                const HWND window = edit->GetEditCtrl()->GetSafeHwnd();
                ASSERT_TRUE(::IsWindowVisible(window));
                EXPECT_EQ("Find 123", rwtest::Utf8(edit->GetEditText()));
                CRect client;
                ::GetClientRect(window, &client);
                DibCanvas field(client.Width(), client.Height());
                ShootClient(window, field);
                DibCanvas frame(640, 400);
                ShootClient(host.frame->m_hWnd, frame);
                rwtest::WritePng(shots + "/frame-" + name + ".png", frame, CRect(0, 0, 640, 400));
                EXPECT_GT(InkPixels(field, client.Width(), client.Height()), 20)
                    << "the text is drawn: " << shots << "/frame-" << name << ".png";
            }
            CWVPPaintManager::SetTheme(wvpThemeDefault);
            skin->LoadSkin(nullptr, nullptr);
        }
}

TEST(ControlEditSkinTest, SkinnedFieldShowsItsHintAndTakesInput)
{
    CWVPSkinManager* skin = WVPSkinManager();
    skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    ASSERT_TRUE(skin->LoadSkin(nullptr, L"NORMALBLUE_INI"));
    {
        CommandBarHost host;
        CWVPControlEdit* edit = static_cast<CWVPControlEdit*>(host.Add(wvpControlEdit, 300, L"Find"));
        edit->SetHasLabel(TRUE);
        edit->SetWidth(160);
        edit->SetEditHint(L"Search");
        host.Layout();
        const HWND window = edit->GetEditCtrl()->GetSafeHwnd();
        ASSERT_TRUE(::IsWindow(window));
        ASSERT_NE(nullptr, skin->SetHook(window, L"Edit", nullptr, FALSE)) << "the skin's edit object takes the field";
        Pump();

        WCHAR text[64] = {};
        ::GetWindowTextW(window, text, ARRAYSIZE(text));
        EXPECT_EQ("Search", rwtest::Utf8(text));
        EXPECT_EQ("", rwtest::Utf8(edit->GetEditText()));
        const int hint = rwtest::DarkestPrintedPixel(window);
        EXPECT_LT(hint, 255) << "the hint is drawn";
        EXPECT_GE(hint, 64) << "in grey";

        ::SetForegroundWindow(host.host);
        ::SetFocus(window);
        Pump();
        ASSERT_TRUE(edit->IsFocused());
        for (WCHAR ch : {L'o', L'k'})
            ::SendMessageW(window, WM_CHAR, WPARAM(ch), 1);
        EXPECT_EQ("ok", rwtest::Utf8(edit->GetEditText()));
        ::SetFocus(host.host);
        Pump();
        EXPECT_LT(rwtest::DarkestPrintedPixel(window), 64) << "typed text is drawn in the text colour";
        skin->Remove(window);
    }
    skin->LoadSkin(nullptr, nullptr);
}
