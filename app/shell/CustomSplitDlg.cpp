#include "app/shell/CustomSplitDlg.h"

#include "app/core/LangMgr.h"
#include "app/shell/LangText.h"
#include "app/shell/NumberField.h"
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

CNumberField::Range CCustomSplitDlg::RangeOf(int mode)
{
    if (mode == kTimeMode)
        return {kLeastMinutes, double(CSplitOption::kMaxMinutes), true};
    // A part smaller than the converter splits by would fail the task with the converter's words:
    // the least size in hundredths of a megabyte, rounded up, is one the converter takes.
    return {std::ceil(kLeastSplitBytes * 100.0 / CSplitOption::kMegabyte) / 100, double(CSplitOption::kMaxInput), true};
}

void CCustomSplitDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Anything but a number in range is refused with the range: "1e9" or "12abc" is never read as
    // the number it starts with, nor a number beyond the largest cut short behind the user's back.
    const CNumberField::Range range = RangeOf(m_mode);
    double number = 0;
    if (!CNumberField::Read(m_value, range, &number))
    {
        CString least, most, text;
        least.Format(m_mode == kTimeMode ? L"%.1f" : L"%.2f", range.least);
        most.Format(L"%I64d", static_cast<LONGLONG>(range.most));
        text.Format(LangMgr::GetText(m_mode == kTimeMode ? L"customsplit_time_range" : L"customsplit_size_range"),
                    static_cast<LPCWSTR>(least), static_cast<LPCWSTR>(most));
        CNumberField::Refuse(::GetDlgItem(m_hWnd, kValueId), text);
        return;
    }
    EndDialog(IDOK);
}
