#pragma once
// Which face has the letters of a text. The window fonts' faces lack most scripts, and Wine draws
// the letters a face lacks as boxes wherever it does not consult the faces the font links to (edit
// controls, right-to-left text such as Hebrew and Arabic). Lists, captions and fields showing names
// in any script choose their font here.
#include <windows.h>

#include <vector>

class CWVPCoveringFont
{
  public:
    CWVPCoveringFont() = default;
    ~CWVPCoveringFont();
    CWVPCoveringFont(const CWVPCoveringFont&) = delete;
    CWVPCoveringFont& operator=(const CWVPCoveringFont&) = delete;

    // The font for drawing the text: base when its face has every letter, else a font made like base
    // in the face with the fewest missing letters of any script (DejaVu Sans unsmoothed where base
    // draws from bitmaps of its own at its size, as Tahoma does, so that both look alike), else base. The fonts made
    // are kept by this object (one per base font's description and face) and used again, for code that asks for every
    // text it shows. The letters are looked up in dc when one is given (drawing code passes the DC it draws into, whose
    // font is left as it was), else in a memory DC made for the call.
    HFONT For(HFONT base, const WCHAR* text, int length, HDC dc = nullptr);
    // As For, for an edit field showing the text. Wine's edit finds right-to-left letters (Hebrew,
    // Arabic) in another face by itself but no others, so a face lacking only those comes before one
    // lacking fewer letters of other scripts: a name of Hebrew and Chinese letters is shown in the
    // CJK face.
    HFONT ForEdit(HFONT base, const WCHAR* text, int length);
    // A font made like base in the face that draws every script wherever its texts are not known
    // beforehand (the caller owns it): DejaVu Sans has the Latin, Greek, Cyrillic, Hebrew and Arabic
    // letters, and the program's prefix links it to the CJK face for Chinese, Japanese and Korean.
    // Drawn right-to-left, a text's CJK letters stay boxes.
    static HFONT ForEveryScript(HFONT base);

    // A stretch of a text drawn in one font.
    struct Run
    {
        int start;
        int length;
        HFONT font;
    };
    // The text cut into runs, each letter in the first face that has it: base (the window font),
    // then the face of Latin, Greek, Cyrillic, Hebrew and Arabic letters, then the CJK face. A
    // space, digit or mark stays in the run before it where that font has it, so that a
    // right-to-left word with its digits is one run. The fonts are this object's, as For's are.
    std::vector<Run> Runs(HFONT base, const WCHAR* text, int length, HDC dc = nullptr);
    // Whether the font is one of this object's in a face that Wine draws unsmoothed at the window
    // fonts' sizes, as that face's own table asks, though its strokes then break apart (the CJK
    // face): its letters are drawn smoothed from their outlines (CWVPSmoothGlyphs).
    bool DrawsSmoothedByHand(HFONT font) const;

  private:
    HFONT Choose(HFONT base, const WCHAR* text, int length, HDC dc, bool edit);

    struct Made
    {
        LOGFONTW base; // as the base font described itself; a handle can be used again for another
        int face;
        HFONT font;
    };
    HFONT InFace(HFONT base, int face, HDC dc);
    // Whether base's face has every printable ASCII character, looked up once per font description.
    bool CoversAscii(HFONT base, HDC dc);

    std::vector<Made> m_made;
    struct AsciiCover
    {
        LOGFONTW base;
        bool covered;
    };
    std::vector<AsciiCover> m_asciiCovers;
};
