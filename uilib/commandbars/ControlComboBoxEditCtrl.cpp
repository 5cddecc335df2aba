/*
 * Routes the edit window's messages and reflected notifications first to the shared edit-field
 * code, together with the combo box they concern. What that code does not take goes on to the
 * ordinary edit.
 */
#include "uilib/commandbars/ControlComboBoxEditCtrl.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/EditFieldWnd.h"

void CWVPControlComboBoxEditCtrl::UpdateCharFormat()
{
    CWVPEditFieldWnd<CWVPControlComboBox>::UpdateCharFormat(this, m_pControl);
}

BOOL CWVPControlComboBoxEditCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // TRUE means the message is finished and pResult is already set, so the base class must not
    // see it again.
    if (CWVPEditFieldWnd<CWVPControlComboBox>::OnWndMsg(this, m_pControl, message, wParam, lParam, pResult))
        return TRUE;
    return CWVPEdit::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CWVPControlComboBoxEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWVPEditFieldWnd<CWVPControlComboBox>::OnChildNotify(this, m_pControl, message, wParam, pResult))
        return TRUE;
    return CWVPEdit::OnChildNotify(message, wParam, lParam, pResult);
}
