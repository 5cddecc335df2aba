#pragma once
// The font a one-line field shows a name in: the field's own font while its face has every letter
// of the name, else the same font in a face that has them all (or most). Wine's edit control draws
// the letters its font lacks as boxes: the faces the window fonts link to are never consulted
// there, nor for right-to-left text. The folder browser's box, where a user types, uses it; fields
// that only show a name draw it by runs (CWVPScriptEdit).
#include "platform/mfc/Mfc.h"
#include "uilib/foundation/CoveringFont.h"

class CWVPScriptFont
{
  public:
    CWVPScriptFont() = default;
    ~CWVPScriptFont();
    CWVPScriptFont(const CWVPScriptFont&) = delete;
    CWVPScriptFont& operator=(const CWVPScriptFont&) = delete;

    // Gives the control the font for the text; call before the text is measured or shown.
    void Apply(HWND control, const CString& text);

  private:
    HWND m_control = nullptr;
    HFONT m_base = nullptr;   // the field's own font
    HFONT m_shown = nullptr;  // the font last given to the field: its own, or one of m_fonts
    CWVPCoveringFont m_fonts; // the fonts made in other faces, kept for the next names
};
