#pragma once
// Draws and measures a text run by run, each run in a face that has its letters and draws them well
// (CWVPCoveringFont::Runs): Latin beside Chinese keeps the window font's shapes, and a Hebrew name
// beside a Chinese one shows both. The task list's cells, the tips and the name fields draw with it,
// and measure with it what they draw.
#include <windows.h>

#include <unordered_map>
#include <vector>

#include "uilib/foundation/CoveringFont.h"
#include "uilib/foundation/SmoothGlyphs.h"

class CWVPScriptText
{
  public:
    // Whether the text needs a face besides base (drawn alone in base, letters would be boxes).
    bool NeedsRuns(HDC dc, HFONT base, const WCHAR* text, int length);
    // The size the text takes as Draw draws it (its lines one under another, wrapped at maxWidth
    // when that is above 0).
    SIZE Measure(HDC dc, HFONT base, const WCHAR* text, int length, int maxWidth = 0);
    // As DrawTextW with base selected, for the formats the program's controls use: DT_LEFT,
    // DT_CENTER, DT_RIGHT, DT_TOP, DT_VCENTER, DT_BOTTOM, DT_SINGLELINE, DT_WORDBREAK,
    // DT_END_ELLIPSIS and DT_WORD_ELLIPSIS (cut at the end), DT_NOCLIP, DT_NOPREFIX (else an
    // ampersand is dropped and a double one kept), DT_RTLREADING (a cut line read right to left:
    // its ellipsis at its left, where the reading ends), DT_CALCRECT. Lines break at line feeds;
    // tabs go to the next of the stops every eight letters. Returns
    // the height drawn. The DC's font, alignment and background mode are left as they were.
    int Draw(HDC dc, HFONT base, const WCHAR* text, int length, RECT* rect, UINT format);
    // Whether the text reads right to left: its first letter of a direction is a right-to-left one
    // (Hebrew, Arabic), as a paragraph takes its direction.
    static bool ReadsRightToLeft(const WCHAR* text, int length);

  private:
    // One line of the laid-out text: its letters [start, end) of the whole text.
    struct Line
    {
        int start;
        int end;
        int width;
    };
    struct Layout
    {
        std::vector<WCHAR> text;                 // as drawn (prefixes and carriage returns taken out)
        std::vector<CWVPCoveringFont::Run> runs; // over text
        std::vector<int> advance;                // each letter's width in its run's font
        int ascent = 0;                          // of the tallest font in the runs
        int descent = 0;
        int baseAscent = 0; // of base, where a single line is placed as DrawText places it
        int baseHeight = 0;
    };
    void Lay(HDC dc, HFONT base, const WCHAR* text, int length, bool prefixes, Layout& layout);
    std::vector<Line> Break(const Layout& layout, int maxWidth, bool wrap) const;
    void DrawLine(HDC dc, const Layout& layout, int start, int end, int x, int baseline, const RECT* clip);
    // Each letter's width as the font draws it, from the widths measured before where it can: a
    // list asks for the same names' letters at every paint.
    void AdvancesOf(HDC dc, HFONT font, const WCHAR* text, int length, int* advances);

    // The widths measured, by the font's description (a handle may later name another font).
    struct Measured
    {
        LOGFONTW font;
        std::unordered_map<WCHAR, int> advance;
    };

    CWVPCoveringFont m_fonts;
    CWVPSmoothGlyphs m_smooth; // the runs in the CJK face
    std::vector<Measured> m_measured;
};
