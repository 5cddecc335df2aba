// The small dialogs of the shell, run modally on the program's own templates: the custom split
// and custom resolution dialogs and the About box.
#include "RwTest.h"
#include "ModalScript.h"
#include "WideText.h"

#include "tests/platform/mfc/MfcTestApp.h"
#include "app/core/LangMgr.h"
#include "app/core/UpdateManager.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/CustomSplitDlg.h"
#include "app/shell/ResolutionDlg.h"

#include <functional>
#include <vector>

namespace
{
INT_PTR RunModal(CDialog& dialog, std::vector<rwtest::ModalStep> steps)
{
    return rwtest::RunModalScript([&dialog] { return dialog.DoModal(); }, std::move(steps));
}

std::string ItemText(HWND dialog, int id)
{
    WCHAR text[256] = {};
    ::GetDlgItemTextW(dialog, id, text, 256);
    return rwtest::Utf8(text);
}

std::string Title(HWND window)
{
    WCHAR text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return rwtest::Utf8(text);
}

void Type(HWND dialog, int id, LPCWSTR text)
{
    ::SetDlgItemTextW(dialog, id, text);
}

// Types the text into an edit key by key, as the keyboard does, over what it held.
void TypeKeys(HWND dialog, int id, LPCWSTR text)
{
    HWND edit = ::GetDlgItem(dialog, id);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (const WCHAR* c = text; *c; ++c)
        ::SendMessageW(edit, WM_CHAR, *c, 0);
}

void Press(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

int Selected(HWND dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

std::string SelectedText(HWND dialog, int id)
{
    const int index = Selected(dialog, id);
    if (index < 0)
        return std::string();
    WCHAR text[64] = {};
    ::SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return rwtest::Utf8(text);
}

class ShellDialogsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TestApp().m_messageBoxes.clear();
        LangMgr::LoadLanguageFile(CString(rwtest::ToWin32Path(rwtest::ProgramDir() + "/lang/English.xml").c_str()));
    }
};
} // namespace

// Every field of the split and frame size dialogs that takes a number, typed at: a text that is no
// number the field takes ("1e9", "12abc", a second number, a sign, a fraction of a pixel) or lies
// outside the field's range is refused with the range, and the dialog stays with the field
// focused; a number the field takes closes the dialog with it.
TEST_F(ShellDialogsTest, NumberFieldsRefuseWhatTheyCannotTakeWithTheRange)
{
    enum Field
    {
        kSplitSize,
        kSplitTime,
        kWidth,
        kHeight
    };
    const char* const kSizeRange = "The size of each part must be a number of megabytes from 0.36 to 2147483647.";
    const char* const kTimeRange = "The length of each part must be a number of minutes from 0.1 to 35791394.";
    const char* const kSideRange = "Width and height must be whole numbers of pixels from 1 to 16384.";
    const struct Case
    {
        Field field;
        LPCWSTR typed;
        bool taken;
    } cases[] = {
        {kSplitTime, L"1e9", false},
        {kSplitTime, L"12abc", false},
        {kSplitTime, L"", false},
        {kSplitTime, L"0", false},
        {kSplitTime, L"-2", false},
        {kSplitTime, L"0.05", false},
        {kSplitTime, L"1 2", false},
        {kSplitTime, L"99999999", false},
        {kSplitTime, L"35791394.5", false},
        {kSplitTime, L"0.1", true},
        {kSplitTime, L" 2,5 ", true},
        {kSplitTime, L"35791394", true},
        {kSplitSize, L"1e3", false},
        {kSplitSize, L"12MB", false},
        {kSplitSize, L"abc", false},
        {kSplitSize, L"0.1", false},
        {kSplitSize, L"99999999999", false},
        {kSplitSize, L"0.36", true},
        {kSplitSize, L"700", true},
        {kSplitSize, L"2147483647", true},
        {kWidth, L"1e3", false},
        {kWidth, L"320.5", false},
        {kWidth, L"8px", false},
        {kWidth, L"-8", false},
        {kWidth, L"16386", false},
        {kHeight, L"0x10", false},
        {kHeight, L"", false},
        {kWidth, L"8", true},
        {kHeight, L" 240 ", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.field)) + " '" + rwtest::Utf8(c.typed) + "'");
        TestApp().m_messageBoxes.clear();
        const bool split = c.field == kSplitSize || c.field == kSplitTime;
        const int id = split ? int(CCustomSplitDlg::kValueId)
                             : (c.field == kWidth ? int(CResolutionDlg::kWidthId) : int(CResolutionDlg::kHeightId));
        bool stayed = false;
        HWND focused = nullptr, field = nullptr;
        auto typeAndPress = [&](HWND d) {
            if (!split)
            {
                TypeKeys(d, CResolutionDlg::kWidthId, L"320");
                TypeKeys(d, CResolutionDlg::kHeightId, L"240");
            }
            TypeKeys(d, id, c.typed);
            Press(d, IDOK);
            stayed = ::IsWindow(d) && ::IsWindowVisible(d);
            focused = ::GetFocus();
            field = ::GetDlgItem(d, id);
            if (stayed)
                Press(d, IDCANCEL);
        };
        CCustomSplitDlg splitDialog;
        splitDialog.m_mode = c.field == kSplitTime ? CCustomSplitDlg::kTimeMode : CCustomSplitDlg::kSizeMode;
        CResolutionDlg sizeDialog;
        const INT_PTR result = split ? RunModal(splitDialog, {typeAndPress}) : RunModal(sizeDialog, {typeAndPress});
        if (c.taken)
        {
            EXPECT_EQ(IDOK, result);
            EXPECT_TRUE(TestApp().m_messageBoxes.empty());
            if (split)
                EXPECT_EQ(rwtest::Utf8(c.typed), rwtest::Utf8(splitDialog.m_value));
            continue;
        }
        EXPECT_TRUE(stayed);
        EXPECT_EQ(field, focused);
        EXPECT_EQ(IDCANCEL, result);
        if (TestApp().m_messageBoxes.size() != 1u)
        {
            ADD_FAILURE() << TestApp().m_messageBoxes.size() << " messages";
            continue;
        }
        EXPECT_EQ(c.field == kSplitSize   ? kSizeRange
                  : c.field == kSplitTime ? kTimeRange
                                          : kSideRange,
                  rwtest::Utf8(TestApp().m_messageBoxes[0]));
    }
}

// Time mode takes its texts from the language; Cancel closes without a check.
TEST_F(ShellDialogsTest, CustomSplitTimeModeAndCancel)
{
    CCustomSplitDlg dialog;
    dialog.m_mode = CCustomSplitDlg::kTimeMode;
    const INT_PTR result = RunModal(dialog, {[](HWND d) {
                                        EXPECT_EQ(rwtest::Utf8(LangMgr::GetText(L"customsplit_time_size")),
                                                  ItemText(d, CCustomSplitDlg::kUnitId));
                                        EXPECT_EQ(rwtest::Utf8(LangMgr::GetText(L"customsplit_time_title")), Title(d));
                                        Type(d, CCustomSplitDlg::kValueId, L"");
                                        Press(d, IDCANCEL);
                                    }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(TestApp().m_messageBoxes.empty());
}

// The list follows typed numbers (640 x 480 is "sntsc", the first such row), a chosen name
// fills both numbers, an unknown size clears the selection, and a width of 0 and odd sizes are
// refused.
TEST_F(ShellDialogsTest, ResolutionListFollowsTheNumbers)
{
    CResolutionDlg dialog;
    const INT_PTR result = RunModal(
        dialog,
        {[](HWND d) {
             EXPECT_EQ(-1, Selected(d, CResolutionDlg::kReferenceId));
             EXPECT_EQ(37, static_cast<int>(::SendDlgItemMessageW(d, CResolutionDlg::kReferenceId, CB_GETCOUNT, 0, 0)));
             Type(d, CResolutionDlg::kWidthId, L"640");
             Type(d, CResolutionDlg::kHeightId, L"480");
             EXPECT_EQ("sntsc (640 x 480)", SelectedText(d, CResolutionDlg::kReferenceId));
             Type(d, CResolutionDlg::kHeightId, L"1000");
             EXPECT_EQ(-1, Selected(d, CResolutionDlg::kReferenceId));
         },
         [](HWND d) {
             HWND list = ::GetDlgItem(d, CResolutionDlg::kReferenceId);
             ::SendMessageW(list, CB_SETCURSEL, 35, 0); // hd720
             ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(CResolutionDlg::kReferenceId, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list));
             EXPECT_EQ("1280", ItemText(d, CResolutionDlg::kWidthId));
             EXPECT_EQ("720", ItemText(d, CResolutionDlg::kHeightId));
             EXPECT_EQ("hd720 (1280 x 720)", SelectedText(d, CResolutionDlg::kReferenceId));
             Type(d, CResolutionDlg::kWidthId, L"0");
             Press(d, IDOK);
             EXPECT_TRUE(::IsWindow(d));
         },
         [](HWND d) {
             // Odd sizes are what the note under the numbers forbids.
             for (const auto& size : {std::make_pair(L"481", L"320"), std::make_pair(L"480", L"321")})
             {
                 Type(d, CResolutionDlg::kWidthId, size.first);
                 Type(d, CResolutionDlg::kHeightId, size.second);
                 Press(d, IDOK);
                 EXPECT_TRUE(::IsWindow(d));
             }
         },
         [](HWND d) {
             Type(d, CResolutionDlg::kWidthId, L"320");
             Type(d, CResolutionDlg::kHeightId, L"240");
             EXPECT_EQ("qvga (320 x 240)", SelectedText(d, CResolutionDlg::kReferenceId));
             Press(d, IDOK);
         }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(320, dialog.m_width);
    EXPECT_EQ(240, dialog.m_height);
    ASSERT_EQ(3u, TestApp().m_messageBoxes.size());
    EXPECT_EQ(LangMgr::GetText(L"resolution_format_ref"), TestApp().m_messageBoxes[1]);
    EXPECT_EQ(LangMgr::GetText(L"resolution_format_ref"), TestApp().m_messageBoxes[2]);
}

// A side typed with a sign, a word or a number out of range is refused as typed, with the range
// and the unit in the message, instead of being read as another number; a good size then closes.
TEST_F(ShellDialogsTest, ResolutionRefusesSidesOutsideTheRangeAsTyped)
{
    CResolutionDlg dialog;
    const struct
    {
        int id;
        LPCWSTR typed;
    } refused[] = {{CResolutionDlg::kWidthId, L"-8"},
                   {CResolutionDlg::kHeightId, L"-240"},
                   {CResolutionDlg::kWidthId, L"8px"},
                   {CResolutionDlg::kWidthId, L"16386"}};
    std::vector<rwtest::ModalStep> steps;
    for (const auto& r : refused)
        steps.push_back([r](HWND d) {
            TypeKeys(d, CResolutionDlg::kWidthId, L"320");
            TypeKeys(d, CResolutionDlg::kHeightId, L"240");
            TypeKeys(d, r.id, r.typed);
            EXPECT_EQ(rwtest::Utf8(r.typed), ItemText(d, r.id));
            Press(d, IDOK);
            EXPECT_TRUE(::IsWindow(d));
            EXPECT_EQ(::GetDlgItem(d, r.id), ::GetFocus());
        });
    steps.push_back([](HWND d) {
        TypeKeys(d, CResolutionDlg::kWidthId, L"8");
        TypeKeys(d, CResolutionDlg::kHeightId, L"240");
        Press(d, IDOK);
    });
    EXPECT_EQ(IDOK, RunModal(dialog, steps));
    EXPECT_EQ(8, dialog.m_width);
    EXPECT_EQ(240, dialog.m_height);
    ASSERT_EQ(4u, TestApp().m_messageBoxes.size());
    for (const CString& message : TestApp().m_messageBoxes)
        EXPECT_EQ("Width and height must be whole numbers of pixels from 1 to 16384.", rwtest::Utf8(message));
}

// A frame larger than the converter encodes within bounded memory is refused with the limit in the
// message; the largest one it takes closes the dialog.
TEST_F(ShellDialogsTest, ResolutionRefusesFramesTooLargeToEncode)
{
    CResolutionDlg dialog;
    const INT_PTR result = RunModal(dialog, {[](HWND d) {
                                                 Type(d, CResolutionDlg::kWidthId, L"8192");
                                                 Type(d, CResolutionDlg::kHeightId, L"8192");
                                                 Press(d, IDOK);
                                                 EXPECT_TRUE(::IsWindow(d));
                                             },
                                             [](HWND d) {
                                                 Type(d, CResolutionDlg::kWidthId, L"4096");
                                                 Type(d, CResolutionDlg::kHeightId, L"2304");
                                                 Press(d, IDOK);
                                             }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(4096, dialog.m_width);
    EXPECT_EQ(2304, dialog.m_height);
    ASSERT_EQ(1u, TestApp().m_messageBoxes.size());
    EXPECT_NE(std::string::npos, rwtest::Utf8(TestApp().m_messageBoxes[0]).find("4096 x 2304"));
}

// The note under the sizes shows its whole text on one line and covers no other control.
TEST_F(ShellDialogsTest, ResolutionNoteHasRoomForItsText)
{
    CResolutionDlg dialog;
    RunModal(dialog, {[](HWND d) {
                 HWND note = ::GetDlgItem(d, CResolutionDlg::kReferenceLabelId);
                 ASSERT_TRUE(note);
                 WCHAR text[256] = {};
                 const int length = ::GetWindowTextW(note, text, 256);
                 EXPECT_EQ(LangMgr::GetText(L"resolution_format_ref"), CString(text));
                 HDC dc = ::GetDC(note);
                 HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(note, WM_GETFONT, 0, 0)));
                 SIZE extent = {};
                 ::GetTextExtentPoint32W(dc, text, length, &extent);
                 ::SelectObject(dc, old);
                 ::ReleaseDC(note, dc);
                 RECT area = {};
                 ::GetClientRect(note, &area);
                 EXPECT_GE(area.right, extent.cx) << rwtest::Utf8(text);
                 EXPECT_GE(area.bottom, extent.cy);
                 RECT noteRect = {};
                 ::GetWindowRect(note, &noteRect);
                 for (HWND child = ::GetWindow(d, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                 {
                     RECT rect = {}, overlap = {};
                     ::GetWindowRect(child, &rect);
                     if (child != note)
                         EXPECT_FALSE(::IntersectRect(&overlap, &rect, &noteRect)) << ::GetDlgCtrlID(child);
                 }
                 Press(d, IDCANCEL);
             }});
}

// A preset size shows in the edits and selects its name; the title and the list's label come from
// the language like every other dialog's.
TEST_F(ShellDialogsTest, ResolutionPresetSize)
{
    CResolutionDlg dialog;
    dialog.m_width = 176;
    dialog.m_height = 144;
    EXPECT_EQ(IDCANCEL, RunModal(dialog, {[](HWND d) {
                                     EXPECT_EQ("Custom resolution", Title(d));
                                     EXPECT_EQ("Standard size:", ItemText(d, CResolutionDlg::kStandardLabelId));
                                     EXPECT_EQ("176", ItemText(d, CResolutionDlg::kWidthId));
                                     EXPECT_EQ("qcif (176 x 144)", SelectedText(d, CResolutionDlg::kReferenceId));
                                     Press(d, IDCANCEL);
                                 }}));
}

namespace
{
std::vector<int> g_alphas;
BOOL WINAPI RecordAlpha(HWND, COLORREF key, BYTE alpha, DWORD flags)
{
    EXPECT_EQ(0u, key);
    EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags);
    g_alphas.push_back(alpha);
    return TRUE;
}
} // namespace

// The version line shows the update manager's current version; OK and Escape both fade the
// box out in ten steps (a second request during the fade changes nothing) and end it with 1.
TEST_F(ShellDialogsTest, AboutShowsTheVersionAndFadesOut)
{
    UpdateManager manager;
    manager.ParseCommandLine(L"reelwright.exe -setver=6.1.2.3");
    for (UINT key : {static_cast<UINT>(IDOK), static_cast<UINT>(VK_ESCAPE)})
    {
        g_alphas.clear();
        CAboutDlg dialog;
        dialog.m_setAlpha = RecordAlpha;
        const INT_PTR result =
            RunModal(dialog, {[key](HWND d) {
                         EXPECT_EQ("Version 6.1.2.3", ItemText(d, CAboutDlg::kVersionId));
                         EXPECT_EQ(rwtest::Utf8(LangMgr::GetText(L"web_url")), ItemText(d, CAboutDlg::kWebLinkId));
                         // The link is as wide as its address (its template place is 11 units).
                         RECT link = {};
                         ::GetWindowRect(::GetDlgItem(d, CAboutDlg::kWebLinkId), &link);
                         EXPECT_GT(link.right - link.left, 100);
                         if (key == IDOK)
                             Press(d, IDOK);
                         else
                         {
                             MSG escape = {::GetDlgItem(d, IDOK), WM_KEYDOWN, VK_ESCAPE, 0};
                             EXPECT_TRUE(::IsDialogMessageW(d, &escape));
                         }
                         EXPECT_TRUE(::GetWindowLongPtrW(d, GWL_EXSTYLE) & WS_EX_LAYERED);
                         Press(d, IDOK);
                     }});
        EXPECT_EQ(1, result);
        EXPECT_EQ(LangMgr::GetText(L"web_url"), dialog.m_webLink.GetURL());
        const std::vector<int> expected = {229, 204, 178, 153, 127, 102, 76, 51, 25};
        EXPECT_EQ(expected, g_alphas);
    }
}
