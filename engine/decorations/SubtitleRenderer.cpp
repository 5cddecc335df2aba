#include "engine/decorations/SubtitleRenderer.h"

#include "engine/UnixPath.h"
#include "engine/decorations/DrawScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
const char kFontFile[] = "SIMHEI.TTF";
const FT_Int32 kGlyphLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
const int kFindBufferSize = 1024;

bool IsPrintable(char16_t c)
{
    WORD type = 0;
    WCHAR ch = static_cast<WCHAR>(c);
    return ::GetStringTypeW(CT_CTYPE1, &ch, 1, &type) && (type & C1_DEFINED) && !(type & C1_CNTRL);
}

// Chinese and Japanese are written without blanks: a line may break before any of their
// characters, or after one, except before the marks that close a phrase and after those that
// open one.
bool WrittenWithoutBlanks(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool BreaksBetween(char16_t previous, char16_t c)
{
    static const char16_t kNoLineStart[] = u"\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\uFF09\u300D\u300F"
                                           u"\u3011\u3015\u3009\u300B\u30FC\u3005";
    static const char16_t kNoLineEnd[] = u"\uFF08\u300C\u300E\u3010\u3014\u3008\u300A";
    if (!previous || !(WrittenWithoutBlanks(previous) || WrittenWithoutBlanks(c)))
        return false;
    return !std::char_traits<char16_t>::find(kNoLineStart, std::size(kNoLineStart) - 1, c) &&
           !std::char_traits<char16_t>::find(kNoLineEnd, std::size(kNoLineEnd) - 1, previous);
}
} // namespace

void BlendGlyph(const GlyphCell& cell, uint8_t* pixels, int width, int height)
{
    for (int r = 0; r < cell.rows; ++r)
    {
        const int y = cell.y + r;
        if (y < 0)
            continue;
        if (y >= height)
            break;
        uint8_t* row = pixels + static_cast<size_t>(y) * width * 4;
        for (int c = 0; c < cell.width; ++c)
        {
            const int x = cell.x + c;
            if (x < 0)
                continue;
            if (x >= width)
                break;
            const int g = cell.coverage[r][c];
            uint8_t* pixel = row + static_cast<size_t>(x) * 4;
            if (g == 0)
                continue;
            if (g == 255)
            {
                std::memset(pixel, 255, 4);
                continue;
            }
            for (int k = 0; k < 3; ++k)
                pixel[k] = static_cast<uint8_t>(std::min(255, (g * 255 + pixel[k] * (256 - g)) >> 8));
        }
    }
}

SubtitleRenderer::SubtitleRenderer()
    : m_fileKey(0), m_bottomMargin(kDefaultBottomMargin), m_pixelSize(kDefaultPixelSize),
      m_askedMargin(kDefaultBottomMargin), m_askedPixelSize(kDefaultPixelSize), m_drawScale(kUnscaledDraw),
      m_face(nullptr), m_library(nullptr), m_glyphCount(0), m_lineCount(0), m_ascender(0),
      m_lineHeight(kDefaultPixelSize), m_layouts(0)
{
    m_storedText[0] = 0;
}

SubtitleRenderer::~SubtitleRenderer()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

void SubtitleRenderer::SetPixelSize(int size)
{
    if (size <= 0)
        return;
    m_askedPixelSize = size;
    ApplyDrawnSizes();
}

void SubtitleRenderer::SetBottomMargin(int margin)
{
    m_askedMargin = margin;
    ApplyDrawnSizes();
}

void SubtitleRenderer::SetDrawScale(double scale)
{
    if (!(scale > 0) || scale == m_drawScale)
        return;
    m_drawScale = scale;
    ApplyDrawnSizes();
}

void SubtitleRenderer::ApplyDrawnSizes()
{
    m_bottomMargin = static_cast<int>(std::lround(m_askedMargin * m_drawScale));
    const int size = DrawnSize(m_askedPixelSize, m_drawScale, GlyphCell::kSize);
    if (size == m_pixelSize)
        return;
    m_pixelSize = size;
    m_lineHeight = size;
    if (m_face)
        SizeFace();
    m_lastText.clear();
}

void SubtitleRenderer::SizeFace()
{
    FT_Set_Pixel_Sizes(m_face, 0, m_pixelSize);
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    m_ascender = static_cast<int>(metrics.ascender >> 6);
    // The descender is negative, in 26.6 fixed point: rounded up, so that no descent is cut.
    const int descent = static_cast<int>((-metrics.descender + 63) >> 6);
    m_lineHeight = std::max(m_pixelSize, m_ascender + std::max(0, descent));
}

void SubtitleRenderer::SetStoredText(const WCHAR* text)
{
    ::lstrcpynW(m_storedText, text ? text : L"", kStoredTextSize);
}

int SubtitleRenderer::Load(int mode, const char* sourcePath, const WCHAR* subtitlePath)
{
    if (mode == kSubtitleModeFile)
        m_fileKey = m_parser.LoadFile(subtitlePath ? subtitlePath : L"");
    else if (mode == kSubtitleModeCompanion)
        m_fileKey = m_parser.LoadCompanion(std::vector<int>{kDefaultLocale}, sourcePath);
    else
        m_fileKey = kSubtitleNoEntries;
    if (m_fileKey > 0)
        OpenFont();
    return m_fileKey;
}

int SubtitleRenderer::OpenFont()
{
    char windows[MAX_PATH];
    UINT length = ::GetWindowsDirectoryA(windows, MAX_PATH - 1);
    if (length == 0 || length >= MAX_PATH - 1)
        return -1;
    std::string path = std::string(windows) + "\\fonts\\" + kFontFile;
    std::string unixPath;
    if (!EngineToUnixPath(path.c_str(), &unixPath))
        return -1;
    if (!m_library && FT_Init_FreeType(&m_library) != 0)
    {
        m_library = nullptr;
        return -1;
    }
    if (m_face)
    {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
    if (FT_New_Face(m_library, unixPath.c_str(), 0, &m_face) != 0)
    {
        m_face = nullptr;
        return -1;
    }
    SizeFace();
    m_cells.assign(kGlyphCellCount, GlyphCell());
    m_glyphCount = 0;
    m_lastText.clear();
    return 0;
}

void SubtitleRenderer::Draw(int height, uint8_t* pixels, int width, int timeMs)
{
    if (!m_library || !m_face || !pixels || width <= 0 || height <= 0)
        return;
    WCHAR text[kFindBufferSize];
    int capacity = kFindBufferSize - 1;
    if (m_parser.FindText(m_fileKey, timeMs, text, &capacity) != 0 || capacity == 0)
        return;
    WideText shown = ToWideText(text);
    if (shown != m_lastText)
    {
        LayoutText(shown, width, height);
        m_lastText = shown;
    }
    BlendGlyphs(pixels, width, height);
}

void SubtitleRenderer::CentreGlyphRun(int runStart, int penX, int frameWidth, int runEnd)
{
    const int shift = (frameWidth - penX) / 2;
    for (int i = runStart; i < runEnd; ++i)
        m_cells[i].x += shift;
}

void SubtitleRenderer::BreakLine(int wordStart, int wordPen, int lineEndPen, int& runStart, int& penX, int width)
{
    CentreGlyphRun(runStart, lineEndPen, width, wordStart);
    for (int i = wordStart; i < m_glyphCount; ++i)
    {
        m_cells[i].x -= wordPen;
        m_cells[i].y += m_lineHeight;
    }
    runStart = wordStart;
    penX -= wordPen;
}

void SubtitleRenderer::LayoutText(const WideText& text, int width, int height)
{
    ++m_layouts;
    // A line wider than the room between the side margins breaks at its blanks, or between the
    // characters of a script written without them; a single word wider than the room keeps a line
    // of its own, centred, so that it loses both ends alike.
    const int room = width - 2 * std::max(1, m_bottomMargin);
    int penX = 0;
    int lineOffset = 0;
    int lines = 1;
    int runStart = 0;
    int wordStart = 0;  // the first cell of the word being laid out
    int wordPen = 0;    // the pen where that word starts
    int lineEndPen = 0; // the pen after the last glyph before the blanks in front of that word
    bool afterBlank = false;
    char16_t previous = 0; // the last character drawn since the last blank, 0 after one
    m_glyphCount = 0;
    for (char16_t c : text)
    {
        if (!IsPrintable(c))
        {
            CentreGlyphRun(runStart, penX, width, m_glyphCount);
            runStart = wordStart = m_glyphCount;
            wordPen = penX;
            lineEndPen = 0; // a run breaks only at its own blanks
            afterBlank = false;
            previous = 0;
            if (c == u'\n')
            {
                lineOffset += m_lineHeight;
                ++lines;
                penX = wordPen = 0;
            }
            continue;
        }
        FT_UInt index = FT_Get_Char_Index(m_face, c);
        if (FT_Load_Glyph(m_face, index, kGlyphLoadFlags) != 0)
            continue;
        FT_GlyphSlot slot = m_face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.width == 0 || bitmap.rows == 0)
        {
            // A blank has no pixels but still separates the words around it.
            if (!afterBlank)
                lineEndPen = penX;
            afterBlank = true;
            previous = 0;
            penX += static_cast<int>(slot->advance.x >> 6);
            continue;
        }
        if (afterBlank || BreaksBetween(previous, c))
        {
            // A new word: after blanks, or a character of a script written without them.
            if (!afterBlank)
                lineEndPen = penX;
            afterBlank = false;
            wordStart = m_glyphCount;
            wordPen = penX;
        }
        previous = c;
        const int glyphWidth = static_cast<int>(bitmap.width);
        const int glyphRows = static_cast<int>(bitmap.rows);
        // The word goes to a line of its own below when its line would grow wider than the room.
        if (penX + slot->bitmap_left + glyphWidth > room && wordPen > 0 && lineEndPen > 0)
        {
            BreakLine(wordStart, wordPen, lineEndPen, runStart, penX, width);
            lineOffset += m_lineHeight;
            ++lines;
            wordPen = lineEndPen = 0;
        }
        if (m_glyphCount < static_cast<int>(m_cells.size()))
        {
            // Glyphs beyond the cells are dropped; a glyph larger than a cell keeps its top-left part.
            GlyphCell& cell = m_cells[m_glyphCount++];
            cell.width = std::min(glyphWidth, GlyphCell::kSize);
            cell.rows = std::min(glyphRows, GlyphCell::kSize);
            cell.x = slot->bitmap_left + penX;
            // Every glyph sits on the baseline, descenders below it; only a glyph taller than the
            // whole line is lifted, so that its bottom is the line's bottom.
            if (glyphRows > m_lineHeight)
                cell.y = lineOffset + m_lineHeight - glyphRows;
            else
                cell.y = lineOffset + m_ascender - slot->bitmap_top;
            cell.reserved[0] = cell.reserved[1] = 0;
            for (int r = 0; r < cell.rows; ++r)
                std::memcpy(cell.coverage[r], bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch, cell.width);
        }
        penX += slot->bitmap_left + glyphWidth + 1;
    }
    CentreGlyphRun(runStart, penX, width, m_glyphCount);
    const int drop = height - lines * m_lineHeight - m_bottomMargin;
    if (drop > 0)
        for (int i = 0; i < m_glyphCount; ++i)
            m_cells[i].y += drop;
    m_lineCount = lines;
}

void SubtitleRenderer::BlendGlyphs(uint8_t* pixels, int width, int height) const
{
    for (int i = 0; i < m_glyphCount; ++i)
        BlendGlyph(m_cells[i], pixels, width, height);
}
