#include "uilib/foundation/ScriptText.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
const WCHAR kEllipsis[] = L"...";
const int kEllipsisLength = 3;
const int kTabStop = 8;
// Letters whose widths are kept, at most, before the store starts again.
const size_t kMostMeasured = 16384;

bool IsPairHalf(WCHAR c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Selects a font into a DC for a scope. A font the DC holds already stays as it is: a selection
// costs the font driver's look-up (and on X a read of the display's settings).
struct SelectedFont
{
    SelectedFont(HDC dc, HFONT font) : dc(dc), old(::GetCurrentObject(dc, OBJ_FONT))
    {
        if (old == font)
            old = nullptr;
        else
            ::SelectObject(dc, font);
    }
    ~SelectedFont()
    {
        if (old)
            ::SelectObject(dc, old);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
    HDC dc;
    HGDIOBJ old;
};

// The advances of the letters as the DC's font draws them, where it tells them; the others keep
// what they hold. A face with bitmaps of its own at the size (Tahoma) draws from them, narrower
// than the extents GDI reports for it, and only the bitmap glyphs' metrics tell it.
void DrawnAdvances(HDC dc, const WCHAR* text, int length, int* advances)
{
    std::vector<WORD> glyphs(size_t(length), 0);
    if (::GetGlyphIndicesW(dc, text, length, glyphs.data(), 0) == GDI_ERROR)
        return;
    const UINT format = GGO_BITMAP | GGO_GLYPH_INDEX;
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < length; ++i)
    {
        if (IsPairHalf(text[i]))
            continue; // half a pair: its glyph is not one of the font's by itself
        GLYPHMETRICS metrics = {};
        if (::GetGlyphOutlineW(dc, glyphs[size_t(i)], format, &metrics, 0, nullptr, &identity) != GDI_ERROR)
            advances[i] = metrics.gmCellIncX;
    }
}

} // namespace

void CWVPScriptText::Lay(HDC dc, HFONT base, const WCHAR* text, int length, bool prefixes, Layout& layout)
{
    layout.text.clear();
    int column = 0; // letters since the line began, for the tab stops
    for (int i = 0; text && i < length; ++i)
    {
        if (text[i] == L'\r')
            continue;
        if (text[i] == L'\t')
        {
            // To the next stop, every eight letters, as DrawText's DT_EXPANDTABS.
            do
                layout.text.push_back(L' ');
            while (++column % kTabStop);
            continue;
        }
        column = text[i] == L'\n' ? 0 : column + 1;
        if (prefixes && text[i] == L'&')
        {
            if (i + 1 < length && text[i + 1] == L'&')
                layout.text.push_back(text[++i]);
            continue;
        }
        layout.text.push_back(text[i]);
    }
    const int count = int(layout.text.size());
    layout.runs = m_fonts.Runs(base, layout.text.data(), count, dc);
    layout.advance.assign(size_t(count), 0);
    TEXTMETRICW metrics = {};
    {
        SelectedFont selected(dc, base);
        ::GetTextMetricsW(dc, &metrics);
    }
    layout.baseAscent = layout.ascent = metrics.tmAscent;
    layout.baseHeight = metrics.tmHeight;
    layout.descent = metrics.tmDescent;
    for (const CWVPCoveringFont::Run& run : layout.runs)
    {
        if (run.font != base)
        {
            SelectedFont selected(dc, run.font);
            if (::GetTextMetricsW(dc, &metrics))
            {
                layout.ascent = std::max(layout.ascent, int(metrics.tmAscent));
                layout.descent = std::max(layout.descent, int(metrics.tmDescent));
            }
        }
        AdvancesOf(dc, run.font, &layout.text[size_t(run.start)], run.length, &layout.advance[size_t(run.start)]);
    }
}

void CWVPScriptText::AdvancesOf(HDC dc, HFONT font, const WCHAR* text, int length, int* advances)
{
    if (length <= 0)
        return;
    LOGFONTW described = {};
    Measured* measured = nullptr;
    if (::GetObjectW(font, sizeof described, &described))
    {
        for (Measured& each : m_measured)
            if (std::memcmp(&each.font, &described, sizeof described) == 0)
                measured = &each;
        size_t letters = 0;
        for (const Measured& each : m_measured)
            letters += each.advance.size();
        if (!measured && letters >= kMostMeasured)
            m_measured.clear();
        if (!measured)
        {
            m_measured.push_back({described, {}});
            measured = &m_measured.back();
        }
    }
    // A pair's halves share its width as the whole run is measured: such runs are measured each time.
    const bool pairs = std::any_of(text, text + length, IsPairHalf);
    if (measured && !pairs)
    {
        int known = 0;
        for (; known < length; ++known)
        {
            const auto found = measured->advance.find(text[known]);
            if (found == measured->advance.end())
                break;
            advances[known] = found->second;
        }
        if (known == length)
            return;
    }
    SelectedFont selected(dc, font);
    // Each letter's width from where the run's letters end, so that the widths add up to what the
    // run takes when it is drawn whole; then, where the font tells them, the advances it draws with.
    std::vector<int> ends(size_t(length), 0);
    SIZE size = {};
    int fit = 0;
    ::GetTextExtentExPointW(dc, text, length, INT_MAX, &fit, ends.data(), &size);
    for (int i = 0; i < length; ++i)
        advances[i] = ends[size_t(i)] - (i ? ends[size_t(i - 1)] : 0);
    DrawnAdvances(dc, text, length, advances);
    if (measured && !pairs)
        for (int i = 0; i < length; ++i)
            measured->advance[text[i]] = advances[i];
}

std::vector<CWVPScriptText::Line> CWVPScriptText::Break(const Layout& layout, int maxWidth, bool wrap) const
{
    std::vector<Line> lines;
    const int count = int(layout.text.size());
    int start = 0;
    while (start <= count)
    {
        int end = start;
        int width = 0;
        int lastSpace = -1;
        while (end < count && layout.text[size_t(end)] != L'\n')
        {
            const int next = width + layout.advance[size_t(end)];
            if (wrap && maxWidth > 0 && next > maxWidth && end > start)
            {
                if (lastSpace > start)
                    end = lastSpace;
                break;
            }
            if (layout.text[size_t(end)] == L' ')
                lastSpace = end;
            width = next;
            ++end;
        }
        const bool wrapped = end < count && layout.text[size_t(end)] != L'\n';
        // A line broken at a space leaves the space out of both lines.
        Line line = {start, end, 0};
        int trimmed = end;
        while (wrapped && trimmed > start && layout.text[size_t(trimmed - 1)] == L' ')
            --trimmed;
        line.end = trimmed;
        for (int i = start; i < line.end; ++i)
            line.width += layout.advance[size_t(i)];
        lines.push_back(line);
        if (end >= count)
            break;
        start = end + 1;
        if (wrapped)
        {
            start = end;
            while (start < count && layout.text[size_t(start)] == L' ')
                ++start;
        }
    }
    return lines;
}

void CWVPScriptText::DrawLine(HDC dc, const Layout& layout, int start, int end, int x, int baseline, const RECT* clip)
{
    for (const CWVPCoveringFont::Run& run : layout.runs)
    {
        const int from = std::max(start, run.start);
        const int to = std::min(end, run.start + run.length);
        if (from >= to)
            continue;
        TEXTMETRICW metrics = {};
        {
            SelectedFont selected(dc, run.font);
            ::GetTextMetricsW(dc, &metrics);
        }
        if (m_fonts.DrawsSmoothedByHand(run.font))
            m_smooth.Draw(dc, run.font, &layout.text[size_t(from)], to - from, &layout.advance[size_t(from)], x,
                          baseline - metrics.tmAscent, clip);
        else
        {
            SelectedFont selected(dc, run.font);
            ::ExtTextOutW(dc, x, baseline - metrics.tmAscent, clip ? ETO_CLIPPED : 0, clip, &layout.text[size_t(from)],
                          UINT(to - from), nullptr);
        }
        for (int i = from; i < to; ++i)
            x += layout.advance[size_t(i)];
    }
}

bool CWVPScriptText::ReadsRightToLeft(const WCHAR* text, int length)
{
    if (!text || length <= 0)
        return false;
    std::vector<WORD> types(size_t(length), 0);
    if (!::GetStringTypeW(CT_CTYPE2, text, length, types.data()))
        return false;
    for (WORD type : types)
        if (type == C2_LEFTTORIGHT || type == C2_RIGHTTOLEFT)
            return type == C2_RIGHTTOLEFT;
    return false;
}

bool CWVPScriptText::NeedsRuns(HDC dc, HFONT base, const WCHAR* text, int length)
{
    const std::vector<CWVPCoveringFont::Run> runs = m_fonts.Runs(base, text, length, dc);
    return runs.size() > 1 || (runs.size() == 1 && runs[0].font != base);
}

SIZE CWVPScriptText::Measure(HDC dc, HFONT base, const WCHAR* text, int length, int maxWidth)
{
    RECT rect = {0, 0, maxWidth > 0 ? maxWidth : 0, 0};
    Draw(dc, base, text, length, &rect, DT_CALCRECT | DT_NOPREFIX | (maxWidth > 0 ? DT_WORDBREAK : 0));
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int CWVPScriptText::Draw(HDC dc, HFONT base, const WCHAR* text, int length, RECT* rect, UINT format)
{
    if (!dc || !rect)
        return 0;
    if (!base)
        base = static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT));
    if (length < 0)
        length = text ? ::lstrlenW(text) : 0;
    Layout layout;
    Lay(dc, base, text, length, !(format & DT_NOPREFIX), layout);
    const bool single = (format & DT_SINGLELINE) != 0;
    const int width = rect->right - rect->left;
    std::vector<Line> lines;
    if (single)
    {
        // One line: line feeds are drawn as the font draws them, as DrawText does.
        Line line = {0, int(layout.text.size()), 0};
        for (int advance : layout.advance)
            line.width += advance;
        lines.push_back(line);
    }
    else
        lines = Break(layout, width, (format & DT_WORDBREAK) != 0);
    // A single line keeps base's height and baseline, so that its base letters stand where DrawText
    // puts them; lines of several fonts take the room of the tallest.
    const bool onlyBase = layout.ascent == layout.baseAscent && layout.ascent + layout.descent == layout.baseHeight;
    const int lineHeight = onlyBase ? layout.baseHeight : layout.ascent + layout.descent;
    const int height = single ? layout.baseHeight : lineHeight * int(lines.size());
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    if (format & DT_CALCRECT)
    {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top) / 2 - height / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - height;
    const int oldAlign = int(::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    int ellipsisAdvances[kEllipsisLength] = {};
    AdvancesOf(dc, base, kEllipsis, kEllipsisLength, ellipsisAdvances);
    int ellipsisWidth = 0;
    for (int advance : ellipsisAdvances)
        ellipsisWidth += advance;
    for (const Line& line : lines)
    {
        int end = line.end;
        int lineWidth = line.width;
        bool cut = false;
        if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && line.width > width)
        {
            // As many letters as leave room for the ellipsis, and never half a pair.
            lineWidth = 0;
            end = line.start;
            while (end < line.end && lineWidth + layout.advance[size_t(end)] + ellipsisWidth <= width)
                lineWidth += layout.advance[size_t(end++)];
            if (end > line.start && end < line.end && layout.text[size_t(end)] >= 0xDC00 &&
                layout.text[size_t(end)] <= 0xDFFF)
                lineWidth -= layout.advance[size_t(--end)];
            lineWidth += ellipsisWidth;
            cut = true;
        }
        int x = rect->left;
        if (format & DT_CENTER)
            x = (rect->left + rect->right - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        const int ascent = single ? layout.baseAscent : (onlyBase ? layout.baseAscent : layout.ascent);
        if (oldMode == OPAQUE)
        {
            // The ground behind the whole line, as one DrawText call would lay it.
            RECT ground = {x, y, x + lineWidth, y + (single ? layout.baseHeight : lineHeight)};
            if (!clip || ::IntersectRect(&ground, &ground, clip))
                ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &ground, nullptr, 0, nullptr);
        }
        // The ellipsis ends the kept letters where the reading ends: at their left in a line read
        // right to left, whose first letters stand at the right.
        const bool ellipsisFirst = cut && (format & DT_RTLREADING);
        DrawLine(dc, layout, line.start, end, ellipsisFirst ? x + ellipsisWidth : x, y + ascent, clip);
        if (cut)
        {
            SelectedFont selected(dc, base);
            ::ExtTextOutW(dc, ellipsisFirst ? x : x + lineWidth - ellipsisWidth, y, clip ? ETO_CLIPPED : 0, clip,
                          kEllipsis, kEllipsisLength, nullptr);
        }
        y += lineHeight;
    }
    ::SetBkMode(dc, oldMode);
    ::SetTextAlign(dc, UINT(oldAlign));
    return height;
}
