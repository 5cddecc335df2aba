/*
 * Routes the edit window's messages and reflected notifications first to the shared template
 * helpers, together with the owning control, and to the CWVPEdit base only when those return
 * FALSE.
 */
#include "uilib/commandbars/ControlEditCtrl.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/EditFieldWnd.h"

void CWVPControlEditCtrl::UpdateCharFormat()
{
    CWVPEditFieldWnd<CWVPControlEdit>::UpdateCharFormat(this, m_pControl);
}

BOOL CWVPControlEditCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // TRUE ends the handling, with whatever the helper left in pResult.
    if (CWVPEditFieldWnd<CWVPControlEdit>::OnWndMsg(this, m_pControl, message, wParam, lParam, pResult))
        return TRUE;
    return CWVPEdit::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CWVPControlEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWVPEditFieldWnd<CWVPControlEdit>::OnChildNotify(this, m_pControl, message, wParam, pResult))
        return TRUE;
    return CWVPEdit::OnChildNotify(message, wParam, lParam, pResult);
}
