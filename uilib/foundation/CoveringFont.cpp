#include "uilib/foundation/CoveringFont.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// The faces that fill in for the window fonts, as linked to Tahoma in the program's prefix: one
// with Latin, Greek, Cyrillic, Hebrew and Arabic letters, one with Chinese, Japanese and Korean.
const WCHAR* const kCoveringFaces[] = {L"DejaVu Sans", L"WenQuanYi Zen Hei"};
// The faces whose letters keep their shape unsmoothed at the window fonts' sizes (DejaVu Sans is
// hinted for it; the CJK face's strokes break apart and stay smoothed).
const bool kDrawsUnsmoothed[] = {true, false};
const int kFaceCount = int(sizeof kCoveringFaces / sizeof kCoveringFaces[0]);
const WORD kMissingGlyph = 0xFFFF;
const WCHAR kFirstPrintableAscii = L' ';
const WCHAR kLastPrintableAscii = L'~';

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

HFONT MakeInFace(HFONT base, const WCHAR* face, bool unsmoothed = false)
{
    LOGFONTW logical = {};
    if (!::GetObjectW(base, sizeof logical, &logical))
        return nullptr;
    ::lstrcpynW(logical.lfFaceName, face, LF_FACESIZE);
    logical.lfCharSet = DEFAULT_CHARSET;
    if (unsmoothed)
        logical.lfQuality = NONANTIALIASED_QUALITY;
    return ::CreateFontIndirectW(&logical);
}

// The table of a face's own bitmaps: a header of 8 bytes (its count last), then 48 bytes for each
// size, whose vertical pixels per em stand at byte 45.
const DWORD kBitmapLocationTable = 0x434C4245; // "EBLC"
const DWORD kBitmapHeaderBytes = 8;
const DWORD kBitmapSizeBytes = 48;
const DWORD kBitmapSizePpemOffset = 45;

DWORD BigEndian32(const BYTE* bytes)
{
    return DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | DWORD(bytes[3]);
}

// Whether the DC's font draws its letters at its size from bitmaps of its own face (Tahoma has
// them from 8 to 16 pixels): strokes of one crisp pixel, beside which another face drawn smoothed
// looks bigger and bolder.
bool DrawsFromBitmaps(HDC dc, HFONT font)
{
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    bool found = false;
    const DWORD size = ::GetFontData(dc, kBitmapLocationTable, 0, nullptr, 0);
    if (::GetTextMetricsW(dc, &metrics) && size != GDI_ERROR && size >= kBitmapHeaderBytes)
    {
        std::vector<BYTE> table(size);
        if (::GetFontData(dc, kBitmapLocationTable, 0, table.data(), size) == size)
        {
            const DWORD ppem = DWORD(metrics.tmHeight - metrics.tmInternalLeading);
            const DWORD count = BigEndian32(&table[4]);
            for (DWORD i = 0; i < count && !found; ++i)
            {
                const DWORD at = kBitmapHeaderBytes + i * kBitmapSizeBytes + kBitmapSizePpemOffset;
                found = at < size && table[at] == ppem;
            }
        }
    }
    ::SelectObject(dc, old);
    return found;
}

// How many letters of the text the font's face lacks: all of them, and those an edit field cannot
// find elsewhere (any but right-to-left letters).
struct Lack
{
    int letters = 0;
    int inEdit = 0;
};

// Looked up in the DC, whose font is left as it was.
Lack LackOf(HDC dc, HFONT font, const WCHAR* text, int length)
{
    Lack lack;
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

HFONT CWVPCoveringFont::ForEveryScript(HFONT base)
{
    return MakeInFace(base, kCoveringFaces[0]);
}

HFONT CWVPCoveringFont::InFace(HFONT base, int face, HDC dc)
{
    LOGFONTW logical = {};
    if (!::GetObjectW(base, sizeof logical, &logical))
        return nullptr;
    for (const Made& made : m_made)
        if (made.face == face && std::memcmp(&made.base, &logical, sizeof logical) == 0)
            return made.font;
    // Beside a face drawn from its bitmaps, the other face is drawn unsmoothed too where it can be:
    // names of every script stand in one size and weight.
    HFONT font = MakeInFace(base, kCoveringFaces[face], kDrawsUnsmoothed[face] && DrawsFromBitmaps(dc, base));
    m_made.push_back({logical, face, font});
    return font;
}

bool CWVPCoveringFont::CoversAscii(HFONT base, HDC dc)
{
    LOGFONTW logical = {};
    if (!::GetObjectW(base, sizeof logical, &logical))
        return false;
    for (const AsciiCover& cover : m_asciiCovers)
        if (std::memcmp(&cover.base, &logical, sizeof logical) == 0)
            return cover.covered;
    WCHAR ascii[kLastPrintableAscii - kFirstPrintableAscii + 1];
    for (WCHAR c = kFirstPrintableAscii; c <= kLastPrintableAscii; ++c)
        ascii[c - kFirstPrintableAscii] = c;
    WORD glyphs[ARRAYSIZE(ascii)];
    HGDIOBJ old = ::SelectObject(dc, base);
    const bool covered =
        ::GetGlyphIndicesW(dc, ascii, ARRAYSIZE(ascii), glyphs, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
        std::find(std::begin(glyphs), std::end(glyphs), kMissingGlyph) == std::end(glyphs);
    ::SelectObject(dc, old);
    m_asciiCovers.push_back({logical, covered});
    return covered;
}

bool CWVPCoveringFont::DrawsSmoothedByHand(HFONT font) const
{
    return font && std::any_of(m_made.begin(), m_made.end(),
                               [font](const Made& made) { return made.font == font && !kDrawsUnsmoothed[made.face]; });
}

HFONT CWVPCoveringFont::For(HFONT base, const WCHAR* text, int length, HDC dc)
{
    return Choose(base, text, length, dc, false);
}

HFONT CWVPCoveringFont::ForEdit(HFONT base, const WCHAR* text, int length)
{
    return Choose(base, text, length, nullptr, true);
}

HFONT CWVPCoveringFont::Choose(HFONT base, const WCHAR* text, int length, HDC dc, bool edit)
{
    if (!base || !text || length <= 0)
        return base;
    // One DC for the base face and every candidate.
    MemoryDC own(dc == nullptr);
    if (!dc)
        dc = own.dc;
    if (!dc)
        return base;
    Lack fewest = LackOf(dc, base, text, length);
    HFONT chosen = base;
    for (int face = 0; face < kFaceCount && fewest.letters > 0; ++face)
    {
        HFONT candidate = InFace(base, face, dc);
        if (!candidate)
            continue;
        const Lack lack = LackOf(dc, candidate, text, length);
        if (LessLack(lack, fewest, edit))
        {
            chosen = candidate;
            fewest = lack;
        }
    }
    return chosen;
}

std::vector<CWVPCoveringFont::Run> CWVPCoveringFont::Runs(HFONT base, const WCHAR* text, int length, HDC dc)
{
    std::vector<Run> runs;
    if (!text || length <= 0)
        return runs;
    MemoryDC own(dc == nullptr);
    if (!dc)
        dc = own.dc;
    if (!base || !dc)
    {
        runs.push_back({0, length, base});
        return runs;
    }
    // Which letters each candidate has, looked up once for the whole text; most texts need base
    // alone, and no other face is asked.
    HFONT candidates[1 + kFaceCount] = {base};
    std::vector<WORD> glyphs[1 + kFaceCount];
    auto lookUp = [&](int i) {
        glyphs[i].assign(size_t(length), kMissingGlyph);
        // Only a font the DC does not hold yet is selected: a selection costs the font driver's
        // look-up, and a list asks this for each cell it paints.
        HGDIOBJ old = ::GetCurrentObject(dc, OBJ_FONT);
        const bool other = old != candidates[i];
        if (other)
            ::SelectObject(dc, candidates[i]);
        ::GetGlyphIndicesW(dc, text, length, glyphs[i].data(), GGI_MARK_NONEXISTING_GLYPHS);
        if (other)
            ::SelectObject(dc, old);
    };
    // Plain ASCII text, as most names and every number a list shows, is base's alone.
    if (std::all_of(text, text + length,
                    [](WCHAR c) { return c >= kFirstPrintableAscii && c <= kLastPrintableAscii; }) &&
        CoversAscii(base, dc))
    {
        runs.push_back({0, length, base});
        return runs;
    }
    lookUp(0);
    if (std::find(glyphs[0].begin(), glyphs[0].end(), kMissingGlyph) == glyphs[0].end())
    {
        runs.push_back({0, length, base});
        return runs;
    }
    int count = 1;
    for (int face = 0; face < kFaceCount; ++face)
        if (HFONT font = InFace(base, face, dc))
        {
            candidates[count] = font;
            lookUp(count++);
        }
    std::vector<WORD> types(size_t(length), 0);
    ::GetStringTypeW(CT_CTYPE1, text, length, types.data());
    int current = 0;
    for (int at = 0; at < length; ++at)
    {
        const WCHAR c = text[at];
        const bool trailing = c >= 0xDC00 && c <= 0xDFFF && at > 0; // the second half of a pair
        const bool letter = (types[size_t(at)] & C1_ALPHA) != 0 || (c >= 0xD800 && c <= 0xDBFF);
        int chosen = current;
        if (!trailing && (letter || glyphs[current][size_t(at)] == kMissingGlyph))
        {
            // A letter goes to the first face that has it; anything else only when the run's lacks it.
            for (int i = 0; i < count; ++i)
                if (glyphs[i][size_t(at)] != kMissingGlyph)
                {
                    chosen = i;
                    break;
                }
        }
        if (runs.empty() || chosen != current)
            runs.push_back({at, 0, candidates[chosen]});
        current = chosen;
        ++runs.back().length;
    }
    return runs;
}
