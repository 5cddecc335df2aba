// Whether a script's letters are drawn as themselves: a face draws every letter it lacks as the
// same box, so a text drawn once as it is and once with those letters all made the first of them
// looks the same where they were boxes, and differs where they were drawn. (A letter of another
// script in their place would not do: Wine's edit looks for it in other faces and draws their box.)
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DibCanvas.h"

namespace rwtest
{
// The script ranges the name tests check, as their letters' code points.
struct LetterRange
{
    const char* script;
    char16_t first;
    char16_t last;
};
const LetterRange kHebrewLetters = {"Hebrew", 0x0590, 0x05FF};
const LetterRange kArabicLetters = {"Arabic", 0x0600, 0x06FF};
const LetterRange kCjkLetters = {"CJK", 0x3000, 0xD7AF};
const LetterRange kGreekLetters = {"Greek", 0x0370, 0x03FF};
const LetterRange kCyrillicLetters = {"Cyrillic", 0x0400, 0x04FF};

// How many letters of the text the font's face lacks (which an edit control draws as boxes); -1
// when the face cannot be asked.
inline int MissingLetters(HFONT font, const WCHAR* text, int length)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(size_t(std::max(length, 0)), 0);
    int missing = -1;
    if (::GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR)
    {
        missing = 0;
        for (int i = 0; i < length; ++i)
            missing += glyphs[size_t(i)] == 0xFFFF && text[i] > L' ';
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return missing;
}

// The text with the range's letters all made the first of them.
inline std::u16string WithLettersAlike(std::u16string text, const LetterRange& range)
{
    char16_t first = 0;
    for (char16_t& c : text)
        if (c >= range.first && c <= range.last)
            c = first ? first : (first = c);
    return text;
}

// Pixels of the rectangle that differ between two drawings (the second moved down by shift rows).
inline int DifferingPixels(const DibCanvas& a, const DibCanvas& b, const RECT& area, int shift = 0)
{
    int differing = 0;
    const int top = std::max({0, int(area.top), -shift});
    const int bottom = std::min({a.height(), int(area.bottom), b.height() - shift});
    const int left = std::max(0, int(area.left)), right = std::min({a.width(), b.width(), int(area.right)});
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            differing += a.Rgb(x, y) != b.Rgb(x, y + shift);
    return differing;
}

// One past the last column of the rectangle holding a pixel unlike its top left one (the ground),
// or the rectangle's left.
inline int InkRight(const DibCanvas& canvas, const RECT& area)
{
    const DWORD ground = canvas.Rgb(area.left, area.top);
    int right = area.left;
    for (int y = std::max(0, int(area.top)); y < std::min(canvas.height(), int(area.bottom)); ++y)
        for (int x = std::max(0, int(area.left)); x < std::min(canvas.width(), int(area.right)); ++x)
            if (canvas.Rgb(x, y) != ground)
                right = std::max(right, x + 1);
    return right;
}

// The first row of the rectangle holding a pixel unlike its top left one (the ground), or -1.
inline int InkTop(const DibCanvas& canvas, const RECT& area)
{
    const DWORD ground = canvas.Rgb(area.left, area.top);
    for (int y = std::max(0, int(area.top)); y < std::min(canvas.height(), int(area.bottom)); ++y)
        for (int x = std::max(0, int(area.left)); x < std::min(canvas.width(), int(area.right)); ++x)
            if (canvas.Rgb(x, y) != ground)
                return y;
    return -1;
}
} // namespace rwtest
