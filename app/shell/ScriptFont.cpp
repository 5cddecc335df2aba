/*
 * Gives a control a font that can show its text, by counting the letters its own font has no glyph
 * for and trying a short list of covering faces. Apply remembers the control's font as the base,
 * ChooseFor measures the candidates with MissingLetters, and the winner is set on the control. A
 * font made here is owned here, so it is deleted only once another has taken its place.
 */
#include "app/shell/ScriptFont.h"

#include <vector>

namespace
{
// The faces that fill in for the window fonts, as linked to Tahoma in the program's prefix: one
// with Latin, Greek, Cyrillic, Hebrew and Arabic letters, one with Chinese, Japanese and Korean.
const WCHAR* const kCoveringFaces[] = {L"DejaVu Sans", L"WenQuanYi Zen Hei"};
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
} // namespace

CScriptFont::~CScriptFont()
{
    if (m_control && ::IsWindow(m_control) && m_made &&
        reinterpret_cast<HFONT>(::SendMessageW(m_control, WM_GETFONT, 0, 0)) == m_made)
        ::SendMessageW(m_control, WM_SETFONT, WPARAM(m_base), FALSE);
    if (m_made)
        ::DeleteObject(m_made);
}

// Blanks and control characters never count as missing. A failed call gives 0 as well, so that
// ChooseFor then stays with the base font.
int CScriptFont::MissingLetters(HFONT font, const CString& text)
{
    const int length = text.GetLength();
    if (!font || length == 0)
        return 0;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc)
        return 0;
    HGDIOBJ old = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(size_t(length), 0);
    int missing = 0;
    if (::GetGlyphIndicesW(dc, text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR)
        for (int i = 0; i < length; ++i)
            missing += glyphs[size_t(i)] == kMissingGlyph && text[i] > L' ';
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return missing;
}

// Returns the base itself or a new font that the caller must delete. A face wins only with
// strictly fewer missing letters: with 5 missing in the base, 2 in the first face and 0 in the
// second, the first is made, then deleted for the second.
HFONT CScriptFont::ChooseFor(HFONT base, const CString& text)
{
    int fewest = MissingLetters(base, text);
    HFONT chosen = base;
    for (const WCHAR* face : kCoveringFaces)
    {
        if (fewest == 0)
            break;
        HFONT candidate = MakeInFace(base, face);
        if (!candidate)
            continue;
        const int missing = MissingLetters(candidate, text);
        if (missing < fewest)
        {
            if (chosen != base)
                ::DeleteObject(chosen);
            chosen = candidate;
            fewest = missing;
        }
        else
            ::DeleteObject(candidate);
    }
    return chosen;
}

void CScriptFont::Apply(HWND control, const CString& text)
{
    if (!control)
        return;
    HFONT current = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    // A font that is neither the base nor the one made here was set by other code and becomes the
    // new base.
    if (control != m_control || (current != m_made && current != m_base) || !m_base)
    {
        m_control = control;
        m_base = current ? current : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }
    HFONT chosen = ChooseFor(m_base, text);
    ::SendMessageW(control, WM_SETFONT, WPARAM(chosen), TRUE);
    if (m_made && m_made != chosen)
        ::DeleteObject(m_made);
    m_made = chosen != m_base ? chosen : nullptr;
}
