// The prefix's window fonts draw names in every script the program's users write: no letter of a
// Chinese, Japanese, Korean, Cyrillic, Greek or Arabic name comes out as the box that stands for a
// missing glyph, through the font of dialogs (DEFAULT_GUI_FONT, "MS Shell Dlg") and Tahoma.
#include "RwTest.h"

#include <windows.h>

#include <string>
#include <vector>

namespace
{
const int kWidth = 48;
const int kHeight = 32;

// A white canvas the size of one letter.
class LetterCanvas
{
  public:
    LetterCanvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~LetterCanvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    LetterCanvas(const LetterCanvas&) = delete;
    LetterCanvas& operator=(const LetterCanvas&) = delete;

    // The letter's pixels as the window controls draw text (DrawTextW, the complex-script path).
    std::vector<DWORD> Draw(HFONT font, WCHAR letter)
    {
        RECT all = {0, 0, kWidth, kHeight};
        ::FillRect(m_dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HGDIOBJ old = ::SelectObject(m_dc, font);
        ::SetBkMode(m_dc, TRANSPARENT);
        ::SetTextColor(m_dc, RGB(0, 0, 0));
        RECT text = {2, 2, kWidth, kHeight};
        ::DrawTextW(m_dc, &letter, 1, &text, DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(m_dc, old);
        ::GdiFlush();
        return std::vector<DWORD>(m_bits, m_bits + kWidth * kHeight);
    }

  private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

bool HasInk(const std::vector<DWORD>& pixels)
{
    for (DWORD p : pixels)
        if ((p & 0xFFFFFF) != 0xFFFFFF)
            return true;
    return false;
}

// The stock dialog font, or a font of the face and weight made for the test.
class TestFont
{
  public:
    TestFont(const WCHAR* face, int weight)
    {
        if (!face)
            return;
        LOGFONTW logical = {};
        logical.lfHeight = -11;
        logical.lfWeight = weight;
        logical.lfCharSet = DEFAULT_CHARSET;
        ::lstrcpynW(logical.lfFaceName, face, LF_FACESIZE);
        m_made = ::CreateFontIndirectW(&logical);
    }
    ~TestFont()
    {
        if (m_made)
            ::DeleteObject(m_made);
    }
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;
    HFONT Get() const
    {
        return m_made ? m_made : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }

  private:
    HFONT m_made = nullptr;
};
} // namespace

TEST(PrefixFontsTest, NamesInEveryScriptDrawWithoutBoxes)
{
    const struct
    {
        const char* script;
        std::u16string name;
    } names[] = {
        {"Chinese", u"\u4E2D\u6587\u89C6\u9891"},
        {"Japanese", u"\u65E5\u672C\u8A9E\u306E\u52D5\u753B\u30D5\u30A1\u30A4\u30EB"},
        {"Korean", u"\uD55C\uAD6D\uC5B4 \uC601\uC0C1"},
        {"Cyrillic", u"\u0412\u0438\u0434\u0435\u043E"},
        {"Greek", u"\u0392\u03AF\u03BD\u03C4\u03B5\u03BF"},
        {"Arabic", u"\u0641\u064A\u062F\u064A\u0648"},
    };
    const struct
    {
        const char* name;
        const WCHAR* face;
        int weight;
    } fonts[] = {
        {"DEFAULT_GUI_FONT", nullptr, FW_NORMAL},
        {"MS Shell Dlg", L"MS Shell Dlg", FW_NORMAL},
        {"MS Shell Dlg 2", L"MS Shell Dlg 2", FW_NORMAL},
        {"Tahoma", L"Tahoma", FW_NORMAL},
        {"Tahoma bold", L"Tahoma", FW_BOLD},
    };
    LetterCanvas canvas;
    for (const auto& f : fonts)
    {
        SCOPED_TRACE(f.name);
        const TestFont font(f.face, f.weight);
        // U+FFFF is in no font: what it draws is the box.
        const std::vector<DWORD> box = canvas.Draw(font.Get(), 0xFFFF);
        ASSERT_TRUE(HasInk(box));
        for (const auto& n : names)
            for (char16_t letter : n.name)
            {
                if (letter == u' ')
                    continue;
                const std::vector<DWORD> drawn = canvas.Draw(font.Get(), WCHAR(letter));
                EXPECT_TRUE(HasInk(drawn) && drawn != box) << n.script << " U+" << std::hex << int(letter);
            }
    }
}
