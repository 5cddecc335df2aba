#include "uilib/foundation/CoveringFont.h"

#include <cstring>

namespace
{
// The faces that fill in for the window fonts, as linked to Tahoma in the program's prefix: one
// with Latin, Greek, Cyrillic, Hebrew and Arabic letters, one with Chinese, Japanese and Korean.
const WCHAR* const kCoveringFaces[] = {L"DejaVu Sans", L"WenQuanYi Zen Hei"};
const int kFaceCount = int(sizeof kCoveringFaces / sizeof kCoveringFaces[0]);
const WORD kMissingGlyph = 0xFFFF;

HFONT MakeInFace(HFONT base, const WCHAR* face)
{
    LOGFONTW logical = {};
    if (!::GetObjectW(base, sizeof logical, &logical))
        return nullptr;
    ::lstrcpynW(logical.lfFaceName, face, LF_FACESIZE);
    logical.lfCharSet = DEFAULT_CHARSET;
    return ::CreateFontIndirectW(&logical);
}

// How many letters of the text the font's face lacks: all of them, and those an edit field cannot
// find elsewhere (any but right-to-left letters).
struct Lack
{
    int letters = 0;
    int inEdit = 0;
};

Lack LackOf(HFONT font, const WCHAR* text, int length)
{
    Lack lack;
    if (!font || !text || length <= 0)
        return lack;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc)
        return lack;
    HGDIOBJ old = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(size_t(length), 0);
    std::vector<WORD> types(size_t(length), 0);
    ::GetStringTypeW(CT_CTYPE2, text, length, types.data());
    if (::GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR)
        for (size_t i = 0; i < size_t(length); ++i)
            if (glyphs[i] == kMissingGlyph && text[i] > L' ')
            {
                ++lack.letters;
                lack.inEdit += types[i] != C2_RIGHTTOLEFT;
            }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return lack;
}

// True when the first lack is the smaller, for drawing code or for an edit field.
bool LessLack(const Lack& a, const Lack& b, bool edit)
{
    if (edit && a.inEdit != b.inEdit)
        return a.inEdit < b.inEdit;
    return a.letters < b.letters;
}
} // namespace

CWVPCoveringFont::~CWVPCoveringFont()
{
    for (const Made& made : m_made)
        if (made.font)
            ::DeleteObject(made.font);
}

int CWVPCoveringFont::MissingLetters(HFONT font, const WCHAR* text, int length)
{
    return LackOf(font, text, length).letters;
}

HFONT CWVPCoveringFont::ForEveryScript(HFONT base)
{
    return MakeInFace(base, kCoveringFaces[0]);
}

HFONT CWVPCoveringFont::ChooseForEdit(HFONT base, const WCHAR* text, int length)
{
    CWVPCoveringFont fonts;
    HFONT chosen = fonts.Choose(base, text, length, true);
    // The chosen font goes to the caller; the others go with the cache.
    for (Made& made : fonts.m_made)
        if (made.font == chosen)
            made.font = nullptr;
    return chosen;
}

HFONT CWVPCoveringFont::InFace(HFONT base, int face)
{
    LOGFONTW logical = {};
    if (!::GetObjectW(base, sizeof logical, &logical))
        return nullptr;
    for (const Made& made : m_made)
        if (made.face == face && std::memcmp(&made.base, &logical, sizeof logical) == 0)
            return made.font;
    HFONT font = MakeInFace(base, kCoveringFaces[face]);
    m_made.push_back({logical, face, font});
    return font;
}

HFONT CWVPCoveringFont::For(HFONT base, const WCHAR* text, int length)
{
    return Choose(base, text, length, false);
}

HFONT CWVPCoveringFont::Choose(HFONT base, const WCHAR* text, int length, bool edit)
{
    Lack fewest = LackOf(base, text, length);
    HFONT chosen = base;
    for (int face = 0; face < kFaceCount && fewest.letters > 0; ++face)
    {
        HFONT candidate = InFace(base, face);
        if (!candidate)
            continue;
        const Lack lack = LackOf(candidate, text, length);
        if (LessLack(lack, fewest, edit))
        {
            chosen = candidate;
            fewest = lack;
        }
    }
    return chosen;
}
