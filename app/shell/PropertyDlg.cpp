/*
 * Shows one task row at a time on a single page inside a tab control and steps through the rows.
 * The caller sets m_nCurrentRow and m_nRowCount before the dialog opens, since OnInitDialog loads
 * the row and sets the buttons from them. Previous and Next both go through Step, which moves the
 * row, reloads the page and then selects the row in the list.
 */
#include "app/shell/PropertyDlg.h"

#include "app/core/LangMgr.h"
#include "app/core/VideoManager.h"
#include "app/shell/LangText.h"

namespace
{
// The tab's display area inside its window rectangle.
const RECT kPageInset = {2, 23, 2, 2};
} // namespace

IMPLEMENT_DYNAMIC(CPropertyDlg, CDialog)

BEGIN_MESSAGE_MAP(CPropertyDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CPropertyDlg::kTabId, OnTabChange)
ON_BN_CLICKED(CPropertyDlg::kPreviousId, OnPrevious)
ON_BN_CLICKED(CPropertyDlg::kNextId, OnNext)
END_MESSAGE_MAP()

CPropertyDlg::CPropertyDlg(TaskRows& rows, CWnd* parent) : CDialog(kTemplateId, parent), m_rows(rows)
{
}

void CPropertyDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kTabId, m_tab);
}

BOOL CPropertyDlg::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, which binds m_tab to its control before the tab is
    // filled and measured.
    CDialog::OnInitDialog();
    m_page.Create(CPropGeneralPage::kTemplateId, this);

    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    CString general = LangMgr::GetText(L"general");
    item.pszText = general.GetBuffer();
    m_tab.InsertItem(0, &item);
    general.ReleaseBuffer();

    CRect area;
    m_tab.GetWindowRect(&area);
    ScreenToClient(&area);
    // A tab control of 300 x 200 leaves the page 296 x 175: 2 + 2 off the width, 23 + 2 off the
    // height.
    area.DeflateRect(kPageInset.left, kPageInset.top, kPageInset.right, kPageInset.bottom);
    if (m_page.m_hWnd)
    {
        m_page.MoveWindow(&area, TRUE);
        m_page.ShowWindow(SW_SHOW);
    }

    LoadRow(m_page, m_nCurrentRow);
    EnableStepButtons();
    SetItemLangText(m_hWnd, kPreviousId, L"prop_btn_prev");
    SetItemLangText(m_hWnd, kNextId, L"prop_btn_next");
    SetItemLangText(m_hWnd, IDOK, L"idok");
    return TRUE;
}

bool CPropertyDlg::LoadRow(CPropGeneralPage& page, int row)
{
    ConvertTask* task = nullptr;
    // Both checks come before the page and the title are touched, so a failed load leaves the
    // previous task on show.
    if (!CVideoManager::FindTask(m_rows.TaskIdOfRow(row), &task) || !page.m_hWnd)
        return false;
    page.ShowTask(*task);
    SetWindowText(LangMgr::GetText(L"property") + L" - " + task->m_displayName);
    return true;
}

// With 3 rows, row 0 allows just Next and row 2 just Previous; the initial -1 and 0 disable both.
void CPropertyDlg::EnableStepButtons()
{
    if (CWnd* previous = GetDlgItem(kPreviousId))
        previous->EnableWindow(m_nCurrentRow > 0);
    if (CWnd* next = GetDlgItem(kNextId))
        next->EnableWindow(m_nCurrentRow < m_nRowCount - 1);
}

void CPropertyDlg::Step(int delta)
{
    const int row = m_nCurrentRow + delta;
    // The handlers rely on this check at either end: from row 2 of 3, Step(1) gives 3 and nothing
    // moves.
    if (row < 0 || row >= m_nRowCount)
        return;
    m_nCurrentRow = row;
    LoadRow(m_page, row);
    EnableStepButtons();
    m_rows.SelectRow(row);
}

void CPropertyDlg::OnPrevious()
{
    Step(-1);
}

void CPropertyDlg::OnNext()
{
    Step(1);
}

void CPropertyDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    *result = 0;
    m_page.ShowWindow(SW_HIDE);
    // The page belongs to tab 0; any other selection leaves it hidden.
    if (m_tab.GetCurSel() == 0)
        m_page.ShowWindow(SW_SHOW);
}
