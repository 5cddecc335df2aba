#pragma once
// Draws a run of letters smoothed from the face's outlines. Wine draws a face unsmoothed at the
// sizes its own table asks it to (the CJK face up to 16 pixels), and thin strokes fall between the
// pixels there; CWVPScriptText draws that face's runs here, in the DC's text colour over what is
// already drawn. The letters' grey pictures are kept for the next time.
#include <windows.h>

#include <map>
#include <utility>
#include <vector>

class CWVPSmoothGlyphs
{
  public:
    // Draws the letters with the font at the advances given, the first at x, their line's top at
    // top (the font's ascent above the baseline), clipped to clip when one is given.
    void Draw(HDC dc, HFONT font, const WCHAR* text, int length, const int* advances, int x, int top, const RECT* clip);

  private:
    struct Glyph
    {
        int left = 0; // of the picture, from the pen
        int top = 0;  // of the picture, above the baseline
        int width = 0;
        int height = 0;
        std::vector<BYTE> cover; // width * height, 0 to 64
    };
    const Glyph& GlyphOf(HDC dc, HFONT font, WORD index);

    std::map<std::pair<HFONT, WORD>, Glyph> m_glyphs;
};
