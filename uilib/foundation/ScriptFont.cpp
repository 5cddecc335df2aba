#include "uilib/foundation/ScriptFont.h"

#include "uilib/foundation/CoveringFont.h"

CWVPScriptFont::~CWVPScriptFont()
{
    if (m_control && ::IsWindow(m_control) && m_made &&
        reinterpret_cast<HFONT>(::SendMessageW(m_control, WM_GETFONT, 0, 0)) == m_made)
        ::SendMessageW(m_control, WM_SETFONT, WPARAM(m_base), FALSE);
    if (m_made)
        ::DeleteObject(m_made);
}

void CWVPScriptFont::Apply(HWND control, const CString& text)
{
    if (!control)
        return;
    HFONT current = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    if (control != m_control || (current != m_made && current != m_base) || !m_base)
    {
        m_control = control;
        m_base = current ? current : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }
    HFONT chosen = CWVPCoveringFont::ChooseForEdit(m_base, text, text.GetLength());
    ::SendMessageW(control, WM_SETFONT, WPARAM(chosen), TRUE);
    if (m_made && m_made != chosen)
        ::DeleteObject(m_made);
    m_made = chosen != m_base ? chosen : nullptr;
}
