#include "app/shell/LogDialog.h"

#include "app/core/VideoManager.h"
#include "app/shell/LangText.h"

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
    // A log names the task's files, in any script: Wine's edit draws the letters its face lacks
    // (Chinese, Japanese, Korean among them) as boxes, so the text area takes a face that has them.
    if (CWnd* area = GetDlgItem(kTextId))
    {
        if (!m_textFont)
            m_textFont = HFONT(area->SendMessage(WM_GETFONT));
        const HFONT font = m_fonts.ForEdit(m_textFont ? m_textFont : HFONT(::GetStockObject(DEFAULT_GUI_FONT)), text,
                                           text.GetLength());
        if (font && HFONT(area->SendMessage(WM_GETFONT)) != font)
            area->SendMessage(WM_SETFONT, WPARAM(font), TRUE);
    }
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
