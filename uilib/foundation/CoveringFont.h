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

    // The font for the text: base when its face has every letter, else a font made like base in the
    // face with the fewest missing, else base. The fonts made are kept by this object (one per base
    // font's description and face) and used again, for code that asks for every text it shows. The
    // letters are looked up in dc when one is given (drawing code passes the DC it draws into, whose
    // font is left as it was), else in a memory DC made for the call.
    HFONT For(HFONT base, const WCHAR* text, int length, HDC dc = nullptr);

  private:
    struct Made
    {
        LOGFONTW base; // as the base font described itself; a handle can be used again for another
        int face;
        HFONT font;
    };
    HFONT InFace(HFONT base, int face);
    // The letters of the text the font's own face has no glyph for, looked up in the DC (whose
    // font is left as it was).
    static int MissingLetters(HDC dc, HFONT font, const WCHAR* text, int length);

    std::vector<Made> m_made;
};
