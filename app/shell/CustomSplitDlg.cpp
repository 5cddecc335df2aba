#include "app/shell/CustomSplitDlg.h"

#include "app/core/LangMgr.h"
#include "app/shell/LangText.h"
#include "app/shell/SplitOption.h"
#include "engine/Engine.h"

#include <cmath>

namespace
{
struct SplitModeTexts
{
    LPCWSTR prompt;
    LPCWSTR unit;
    bool translateUnit;
    LPCWSTR title;
};

const SplitModeTexts kModeTexts[] = {
    {L"customsplit_size_input", L"MB", false, L"customsplit_size_title"},
    {L"customsplit_time_input", L"customsplit_time_size", true, L"customsplit_time_title"},
};
} // namespace

BEGIN_MESSAGE_MAP(CCustomSplitDlg, CDialog)
END_MESSAGE_MAP()

CCustomSplitDlg::CCustomSplitDlg(CWnd* parent) : CDialog(IDD, parent), m_mode(kSizeMode)
{
}

CCustomSplitDlg::~CCustomSplitDlg() = default;

void CCustomSplitDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kValueId, m_value);
}

BOOL CCustomSplitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    if (m_mode != kSizeMode && m_mode != kTimeMode)
        return FALSE;
    const SplitModeTexts& texts = kModeTexts[m_mode];
    SetItemLangText(m_hWnd, kPromptId, texts.prompt);
    if (texts.translateUnit)
        SetItemLangText(m_hWnd, kUnitId, texts.unit);
    else
        ::SetDlgItemTextW(m_hWnd, kUnitId, texts.unit);
    SetWindowLangText(m_hWnd, texts.title);
    SetItemLangText(m_hWnd, IDOK, L"idok");
    SetItemLangText(m_hWnd, IDCANCEL, L"idcancel");
    UpdateData(FALSE);
    return TRUE;
}

void CCustomSplitDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    double number = 0;
    if (!CSplitOption::ParseInput(m_value, &number))
    {
        AfxMessageBox(LangMgr::GetText(L"err_input_positive"), MB_OK);
        return;
    }
    // A number beyond the largest would be cut short behind the user's back: it is refused here.
    const bool size = m_mode == kSizeMode;
    const LONGLONG largest = size ? CSplitOption::kMaxInput : CSplitOption::kMaxMinutes;
    if (number > double(largest))
    {
        CString most, text;
        most.Format(L"%I64d", largest);
        text.Format(LangMgr::GetText(size ? L"customsplit_size_most" : L"customsplit_time_most"),
                    static_cast<LPCWSTR>(most));
        AfxMessageBox(text, MB_OK);
        return;
    }
    // A part smaller than the converter splits by would fail the task with the converter's words.
    if (m_mode == kSizeMode && CSplitOption::ReadValue(CSplitOption::SizeValue(number)) < kLeastSplitBytes)
    {
        // In hundredths of a megabyte, rounded up: the size given is one the dialog takes.
        CString least;
        least.Format(L"%.2f", std::ceil(kLeastSplitBytes * 100.0 / CSplitOption::kMegabyte) / 100);
        CString text;
        text.Format(LangMgr::GetText(L"customsplit_size_least"), static_cast<LPCWSTR>(least));
        AfxMessageBox(text, MB_OK);
        return;
    }
    EndDialog(IDOK);
}
