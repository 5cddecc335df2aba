/*
 * Puts on a control the font chosen for a text and, at destruction, gives the base font back if
 * the control still shows the one set here.
 */
#include "uilib/foundation/ScriptFont.h"

CWVPScriptFont::~CWVPScriptFont()
{
    if (m_control && ::IsWindow(m_control) && m_shown && m_shown != m_base &&
        reinterpret_cast<HFONT>(::SendMessageW(m_control, WM_GETFONT, 0, 0)) == m_shown)
        ::SendMessageW(m_control, WM_SETFONT, WPARAM(m_base), FALSE);
}

void CWVPScriptFont::Apply(HWND control, const CString& text)
{
    if (!control)
        return;
    HFONT current = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    // A current font that is neither m_shown nor m_base was set from elsewhere, so it becomes the
    // new base.
    if (control != m_control || (current != m_shown && current != m_base) || !m_base)
    {
        m_control = control;
        m_base = current ? current : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }
    m_shown = m_fonts.ForEdit(m_base, text, text.GetLength());
    ::SendMessageW(control, WM_SETFONT, WPARAM(m_shown), TRUE);
}
