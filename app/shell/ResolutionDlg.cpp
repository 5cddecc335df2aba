#include "app/shell/ResolutionDlg.h"

#include "app/core/ConvertSetting.h"
#include "app/core/LangMgr.h"
#include "app/core/TextNumbers.h"
#include "app/shell/LangText.h"
#include "app/shell/NumberField.h"
#include "engine/Engine.h"

namespace
{
const LangTextItem kResolutionTexts[] = {
    {CResolutionDlg::kWidthLabelId, L"resolution_width"},
    {CResolutionDlg::kHeightLabelId, L"resolution_height"},
    {CResolutionDlg::kReferenceLabelId, L"resolution_format_ref"},
    {CResolutionDlg::kStandardLabelId, L"resolution_standard"},
    {IDOK, L"idok"},
    {IDCANCEL, L"idcancel"},
};
} // namespace

IMPLEMENT_DYNAMIC(CResolutionDlg, CDialog)

BEGIN_MESSAGE_MAP(CResolutionDlg, CDialog)
ON_CBN_SELCHANGE(CResolutionDlg::kReferenceId, OnReferenceChange)
ON_EN_CHANGE(CResolutionDlg::kWidthId, OnSizeChanged)
ON_EN_CHANGE(CResolutionDlg::kHeightId, OnSizeChanged)
END_MESSAGE_MAP()

CResolutionDlg::CResolutionDlg(CWnd* parent) : CDialog(IDD, parent), m_width(0), m_height(0)
{
}

CResolutionDlg::~CResolutionDlg() = default;

void CResolutionDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kWidthId, m_width);
    DDV_MinMaxInt(dx, m_width, 1, kMaxSide);
    DDX_Text(dx, kHeightId, m_height);
    DDV_MinMaxInt(dx, m_height, 1, kMaxSide);
}

BOOL CResolutionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    SetItemLangTexts(m_hWnd, kResolutionTexts);
    SetWindowLangText(m_hWnd, L"resolution_title");
    // Each standard size with its dimensions; the row's data is its place in the table of sizes.
    HWND list = ::GetDlgItem(m_hWnd, kReferenceId);
    for (int i = 0; LPCWSTR name = FrameSizeNameAt(i); ++i)
    {
        int width = 0, height = 0;
        ParseFrameSizeName(name, &width, &height);
        CString row;
        row.Format(L"%s (%d x %d)", name, width, height);
        const LRESULT at = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(row)));
        ::SendMessageW(list, CB_SETITEMDATA, at, i);
    }
    // Only the numbers move in: the range check belongs to OK.
    ::SetDlgItemInt(m_hWnd, kWidthId, m_width, TRUE);
    ::SetDlgItemInt(m_hWnd, kHeightId, m_height, TRUE);
    return TRUE;
}

void CResolutionDlg::OnOK()
{
    // A side that is no whole number of pixels in range is refused with the range, before the
    // exchange: a sign or a word typed into the box is never read as another number.
    for (int id : {kWidthId, kHeightId})
    {
        CString text;
        GetDlgItemText(id, text);
        double side = 0;
        if (CNumberField::Read(text, {1, double(kMaxSide), false}, &side))
            continue;
        CString message;
        message.Format(LangMgr::GetText(L"resolution_range"), kMaxSide);
        CNumberField::Refuse(::GetDlgItem(m_hWnd, id), message);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // The encoders take even sizes only: an odd one would be refused by the converter.
    const int odd = (m_width % 2) ? kWidthId : (m_height % 2) ? kHeightId : 0;
    if (odd)
    {
        AfxMessageBox(LangMgr::GetText(L"resolution_format_ref"), MB_OK | MB_ICONEXCLAMATION);
        HWND edit = ::GetDlgItem(m_hWnd, odd);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        return;
    }
    // A frame the converter would refuse for the memory its encoders need is refused here, with the limit.
    if (static_cast<long long>(m_width) * m_height > kMaxFrameArea)
    {
        CString text;
        text.Format(LangMgr::GetText(L"resolution_too_large"), kMaxFrameAreaWidth, kMaxFrameAreaHeight);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        HWND edit = ::GetDlgItem(m_hWnd, kWidthId);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        return;
    }
    EndDialog(IDOK);
}

int CResolutionDlg::ReadEdit(int id) const
{
    WCHAR text[32] = {};
    ::GetDlgItemTextW(m_hWnd, id, text, 32);
    return ReadLeadingInt(text);
}

void CResolutionDlg::OnReferenceChange()
{
    HWND list = ::GetDlgItem(m_hWnd, kReferenceId);
    const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    const LPCWSTR name =
        index == CB_ERR ? nullptr : FrameSizeNameAt(static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, index, 0)));
    ParseFrameSizeName(name ? CString(name) : CString(), &m_width, &m_height);
    ::SetDlgItemInt(m_hWnd, kWidthId, m_width, TRUE);
    ::SetDlgItemInt(m_hWnd, kHeightId, m_height, TRUE);
}

void CResolutionDlg::OnSizeChanged()
{
    HWND list = ::GetDlgItem(m_hWnd, kReferenceId);
    if (!list)
        return;
    const CString name = FrameSizeName(ReadEdit(kWidthId), ReadEdit(kHeightId));
    WPARAM found = static_cast<WPARAM>(-1);
    const int rows = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int row = 0; !name.IsEmpty() && row < rows && found == static_cast<WPARAM>(-1); ++row)
    {
        const LPCWSTR rowName = FrameSizeNameAt(static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, row, 0)));
        if (rowName && name == rowName)
            found = static_cast<WPARAM>(row);
    }
    ::SendMessageW(list, CB_SETCURSEL, found, 0);
}
