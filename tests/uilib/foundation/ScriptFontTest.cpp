// A one-line field showing a name in any script gets a font whose face has every letter of it:
// Chinese, Japanese, Korean, Cyrillic, Greek, Arabic and Hebrew names in the dialog fonts. Wine's
// edit control draws the letters its font's face lacks as boxes (the linked faces are not used
// there), which the Properties path and the parameter panel's file name showed for Japanese.
#include "RwTest.h"

#include "LetterInk.h"
#include "WideText.h"
#include "uilib/foundation/ScriptEdit.h"
#include "uilib/foundation/ScriptFont.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The letters of the text the control's font has no glyph for, as GDI reports them.
int LettersWithoutGlyph(HWND control, const CString& text)
{
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    std::vector<WORD> glyphs(size_t(text.GetLength()), 0);
    ::GetGlyphIndicesW(dc, text, text.GetLength(), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    int missing = 0;
    for (size_t i = 0; i < glyphs.size(); ++i)
        missing += glyphs[i] == 0xFFFF && text[int(i)] != L' ';
    return missing;
}
} // namespace

TEST(ScriptFont, EditFieldsGetAFaceWithEveryLetterOfTheName)
{
    const struct
    {
        const char* script;
        std::u16string name;
    } names[] = {
        {"Chinese", u"\u4E2D\u6587\u89C6\u9891.mp4"},
        {"Japanese", u"\u65E5\u672C\u8A9E\u306E\u52D5\u753B\u30D5\u30A1\u30A4\u30EB.avi"},
        {"Korean", u"\uD55C\uAD6D\uC5B4 \uC601\uC0C1.mkv"},
        {"Cyrillic", u"\u0412\u0438\u0434\u0435\u043E.mp4"},
        {"Greek", u"\u0392\u03AF\u03BD\u03C4\u03B5\u03BF.mp4"},
        {"Arabic", u"\u0641\u064A\u062F\u064A\u0648.mp4"},
        {"Hebrew", u"\u05E1\u05E8\u05D8\u05D5\u05DF.mp4"},
    };
    const struct
    {
        const char* name;
        const WCHAR* face;
        int weight;
        BYTE charset;
    } fonts[] = {
        {"DEFAULT_GUI_FONT", nullptr, FW_NORMAL, DEFAULT_CHARSET},
        {"MS Shell Dlg", L"MS Shell Dlg", FW_NORMAL, DEFAULT_CHARSET},
        // As a dialog template's font makes it.
        {"MS Shell Dlg, Western", L"MS Shell Dlg", FW_NORMAL, ANSI_CHARSET},
        {"Tahoma bold", L"Tahoma", FW_BOLD, DEFAULT_CHARSET},
    };
    for (const auto& f : fonts)
    {
        SCOPED_TRACE(f.name);
        HFONT made = nullptr;
        if (f.face)
        {
            LOGFONTW logical = {};
            logical.lfHeight = -11;
            logical.lfWeight = f.weight;
            logical.lfCharSet = f.charset;
            ::lstrcpynW(logical.lfFaceName, f.face, LF_FACESIZE);
            made = ::CreateFontIndirectW(&logical);
        }
        HFONT base = made ? made : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        for (const auto& n : names)
        {
            SCOPED_TRACE(n.script);
            HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_AUTOHSCROLL | ES_READONLY, 0, 0, 200, 20,
                                          nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(edit, nullptr);
            ::SendMessageW(edit, WM_SETFONT, WPARAM(base), FALSE);
            const CString name(reinterpret_cast<const WCHAR*>(n.name.c_str()));
            {
                CWVPScriptFont font;
                font.Apply(edit, name);
                EXPECT_EQ(LettersWithoutGlyph(edit, name), 0);
            }
            EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)), base)
                << "the field's own font given back";
            ::DestroyWindow(edit);
        }
        {
            HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
            ::SendMessageW(edit, WM_SETFONT, WPARAM(base), FALSE);
            CWVPScriptFont font;
            font.Apply(edit, L"plain name.mp4");
            EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)), base) << "a Latin name";
            ::DestroyWindow(edit);
        }
        if (made)
            ::DeleteObject(made);
    }
}

// A name of two scripts, right-to-left letters and CJK ones, is shown in the letters of both. The
// face a field gets has only one script's letters: Wine's edit finds Hebrew and Arabic in another
// face itself, but not CJK, so the field showed a Hebrew and Japanese file name with the Japanese
// as boxes. Each script's letters are checked by their ink.
TEST(ScriptFont, AnEditFieldShowsANameOfTwoScriptsInTheLettersOfBoth)
{
    const struct
    {
        const char* name;
        std::u16string text;
        rwtest::LetterRange scripts[2];
    } names[] = {
        {"Hebrew, Japanese",
         u"\u05E1\u05E8\u05D8\u05D5\u05DF \u65E5\u672C\u8A9E.mp4",
         {rwtest::kHebrewLetters, rwtest::kCjkLetters}},
        {"Chinese, Hebrew",
         u"\u4E2D\u6587 \u05E1\u05E8\u05D8\u05D5\u05DF.avi",
         {rwtest::kCjkLetters, rwtest::kHebrewLetters}},
        {"Arabic, Korean",
         u"\u0641\u064A\u062F\u064A\u0648 \uD55C\uAD6D\uC5B4.mkv",
         {rwtest::kArabicLetters, rwtest::kCjkLetters}},
    };
    LOGFONTW logical = {};
    logical.lfHeight = -11;
    logical.lfCharSet = ANSI_CHARSET; // as a dialog template's font makes it
    ::lstrcpynW(logical.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
    HFONT base = ::CreateFontIndirectW(&logical);
    const int width = 300, height = 20;
    for (const auto& n : names)
    {
        SCOPED_TRACE(n.name);
        HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL | ES_READONLY, 0, 0,
                                      width, height, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        ::SendMessageW(edit, WM_SETFONT, WPARAM(base), FALSE);
        CWVPScriptFont font;
        font.Apply(edit, rwtest::W(n.text));
        auto shown = [&](const std::u16string& text) {
            ::SetWindowTextW(edit, rwtest::W(text));
            auto canvas = std::make_unique<DibCanvas>(width, height);
            ::SendMessageW(edit, WM_PRINTCLIENT, WPARAM(canvas->dc()), PRF_CLIENT | PRF_ERASEBKGND);
            return canvas;
        };
        const auto asItIs = shown(n.text);
        EXPECT_GT(asItIs->Painted(), 20) << "the field drew its text";
        for (const auto& script : n.scripts)
        {
            SCOPED_TRACE(script.script);
            const auto alike = shown(rwtest::WithLettersAlike(n.text, script));
            EXPECT_GT(rwtest::DifferingPixels(*asItIs, *alike, RECT{0, 0, width, height}), 20)
                << "the letters were drawn as boxes";
        }
        ::DestroyWindow(edit);
    }
    ::DeleteObject(base);
}

// A selection in a field painted by runs is repainted as far as the runs reach: the field itself
// repaints a changed selection only as far as its own measure of the letters reaches, which is
// short of a line with Chinese letters drawn by runs, and the highlight stopped before the line's
// last letters (the log window's Ctrl+A).
TEST(ScriptFont, ASelectionIsRepaintedToTheEndOfALineDrawnByRuns)
{
    const std::u16string lines[] = {
        u"Written: C:\\\u97F3\u697D \u8A9E \u673A mixed \u03A9\u03B4\u03AE, 270 KB, 00:00:03.06", u"video: 640 x 480"};
    const std::u16string text = lines[0] + u"\r\n" + lines[1];
    LOGFONTW logical = {};
    logical.lfHeight = -11;
    ::lstrcpynW(logical.lfFaceName, L"Tahoma", LF_FACESIZE);
    HFONT font = ::CreateFontIndirectW(&logical);
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"",
                                  WS_POPUP | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL, 0,
                                  0, 600, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ::SendMessageW(edit, WM_SETFONT, WPARAM(font), FALSE);
    ::SetWindowTextW(edit, rwtest::W(text));
    ASSERT_TRUE(CWVPScriptEdit::Attach(edit));
    const struct
    {
        const char* how;
        int start, end;
    } selections[] = {{"all", 0, -1}, {"the first line", 0, int(lines[0].size())}};
    for (const auto& s : selections)
    {
        SCOPED_TRACE(s.how);
        ::SendMessageW(edit, EM_SETSEL, 0, 0);
        ::ValidateRect(edit, nullptr);
        ::SendMessageW(edit, EM_SETSEL, WPARAM(s.start), LPARAM(s.end));
        RECT update = {};
        ASSERT_TRUE(::GetUpdateRect(edit, &update, FALSE));
        const LRESULT first = ::SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
        const int drawnEnd =
            short(LOWORD(first)) + CWVPScriptEdit::Measure(edit, rwtest::W(lines[0]), int(lines[0].size())).cx;
        EXPECT_GE(update.right, drawnEnd) << "the highlight is repainted as far as the line is drawn";
    }
    ::DestroyWindow(edit);
    ::DeleteObject(font);
}
