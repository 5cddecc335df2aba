#include "app/shell/LogDialog.h"

#include "app/core/VideoManager.h"
#include "app/shell/LangText.h"
#include "uilib/foundation/ScriptEdit.h"

CLogDialog::CLogDialog(CWnd* parent) : CResizableDialog(kTemplateId, parent)
{
}

BOOL CLogDialog::OnInitDialog()
{
    CResizableDialog::OnInitDialog();
    AddAnchor(kTextId, kAnchorTopLeft, kAnchorBottomRight);
    AddAnchor(IDOK, kAnchorBottomRight, kAnchorBottomRight);
    AddAnchor(IDCANCEL, kAnchorBottomRight, kAnchorBottomRight);
    ReloadTexts();
    return TRUE;
}

void CLogDialog::ReloadTexts()
{
    SetWindowLangText(m_hWnd, L"log_dlgtitle");
    SetItemLangText(m_hWnd, IDCANCEL, L"idclose");
}

bool CLogDialog::ShowTaskLog(int taskId)
{
    ConvertTask* task = nullptr;
    if (!CVideoManager::FindTask(taskId, &task))
        return false;
    CString text(task->m_log);
    text.Replace(L"\r\n", L"\n");
    text.Replace(L"\n", L"\r\n");
    // A log names the task's files, in any script: the text area draws them by runs of faces.
    if (CWnd* area = GetDlgItem(kTextId))
        CWVPScriptEdit::Attach(area->m_hWnd);
    SetDlgItemText(kTextId, text);
    return true;
}

void CLogDialog::OnOK()
{
}

void CLogDialog::OnCancel()
{
    CResizableDialog::OnCancel();
    // The frame deletes this window on the message: posting it lets this handler, and the click
    // that led here, finish first.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(kToggleMessage, 0, 0);
}
