#include "uilib/foundation/CoveringFont.h"

#include <cstring>

namespace
{
// The faces that fill in for the window fonts, as linked to Tahoma in the program's prefix: one
// with Latin, Greek, Cyrillic, Hebrew and Arabic letters, one with Chinese, Japanese and Korean.
const WCHAR* const kCoveringFaces[] = {L"DejaVu Sans", L"WenQuanYi Zen Hei"};
const int kFaceCount = int(sizeof kCoveringFaces / sizeof kCoveringFaces[0]);
const WORD kMissingGlyph = 0xFFFF;

// A memory DC to look letters up in, made when asked for and deleted with the object.
struct MemoryDC
{
    explicit MemoryDC(bool make) : dc(make ? ::CreateCompatibleDC(nullptr) : nullptr)
    {
    }
    ~MemoryDC()
    {
        if (dc)
            ::DeleteDC(dc);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC dc;
};

HFONT MakeInFace(HFONT base, const WCHAR* face)
{
    LOGFONTW logical = {};
    if (!::GetObjectW(base, sizeof logical, &logical))
        return nullptr;
    ::lstrcpynW(logical.lfFaceName, face, LF_FACESIZE);
    logical.lfCharSet = DEFAULT_CHARSET;
    return ::CreateFontIndirectW(&logical);
}
} // namespace

CWVPCoveringFont::~CWVPCoveringFont()
{
    for (const Made& made : m_made)
        if (made.font)
            ::DeleteObject(made.font);
}

int CWVPCoveringFont::MissingLetters(HDC dc, HFONT font, const WCHAR* text, int length)
{
    HGDIOBJ old = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(size_t(length), 0);
    int missing = 0;
    if (::GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR)
        for (int i = 0; i < length; ++i)
            missing += glyphs[size_t(i)] == kMissingGlyph && text[i] > L' ';
    ::SelectObject(dc, old);
    return missing;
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

HFONT CWVPCoveringFont::For(HFONT base, const WCHAR* text, int length, HDC dc)
{
    if (!base || !text || length <= 0)
        return base;
    // One DC for the base face and every candidate.
    MemoryDC own(dc == nullptr);
    if (!dc)
        dc = own.dc;
    if (!dc)
        return base;
    int fewest = MissingLetters(dc, base, text, length);
    HFONT chosen = base;
    for (int face = 0; face < kFaceCount && fewest > 0; ++face)
    {
        HFONT candidate = InFace(base, face);
        const int missing = candidate ? MissingLetters(dc, candidate, text, length) : fewest;
        if (missing < fewest)
        {
            chosen = candidate;
            fewest = missing;
        }
    }
    return chosen;
}
