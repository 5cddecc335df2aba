/*
 * Shows the update manager's state in one dialog and offers a new version in another. The state
 * window is not told of changes: its timer polls the manager, and ShowState turns the state into a
 * text and a choice of visible controls. Its buttons only call the manager's StartCheck and Abort,
 * so their effect shows at a later tick. While the window exists it is counted in the manager's
 * m_stateWindows, raised in OnInitDialog and lowered in OnDestroy. The offer dialog joins the
 * manager's fields into one text before its controls are filled.
 */
#include "app/core/UpdateDlg.h"

#include "app/core/LangMgr.h"
#include "app/core/UpdateManager.h"

#include <commctrl.h>

namespace
{
const int kNotesCapacity = 4096;
const WCHAR kLineBreak[] = L"\r\n";
const WCHAR kTabText[] = L"    ";

struct StateDisplay
{
    int state;
    const WCHAR* key;
};

// The text of each state; state 2 (found) shows nothing of its own.
const StateDisplay kStateDisplays[] = {
    {kUpdateIdle, L"update_menual_wait"},  {kUpdateChecking, L"update_check"},
    {kUpdateRestart, L"update_restart"},   {kUpdateNewest, L"update_newest"},
    {kUpdateAborted, L"update_err_abort"}, {kUpdateError, L"update_err"},
    {kUpdateNetError, L"update_net"},      {kUpdateServerError, L"update_server"},
    {kUpdateBadInfo, L"update_bad_info"},  {kUpdateBadPackage, L"update_bad_package"},
    {kUpdateStalled, L"update_stalled"},   {kUpdateCut, L"update_cut"},
    {kUpdateRefused, L"update_refused"},
};
// A state's text; a server's error answer with its status when one came.
CString StateText(const UpdateManager& manager, const WCHAR* key)
{
    if (manager.m_state != kUpdateServerError || manager.m_serverStatus == 0)
        return LangMgr::GetText(key);
    CString text;
    text.Format(LangMgr::GetText(L"update_server_status"), int(manager.m_serverStatus));
    return text;
}
} // namespace

BEGIN_MESSAGE_MAP(UpdateDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_UPDATE_CHECK, OnCheckNow)
ON_BN_CLICKED(IDC_UPDATE_ABORT, OnAbort)
END_MESSAGE_MAP()

UpdateDlg::UpdateDlg(CWnd* parent) : CDialog(IDD, parent), m_lastState(-1)
{
}

BOOL UpdateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Over the main window, wherever it was moved, like the other dialogs.
    CenterWindow();
    SetWindowText(LangMgr::GetText(L"update_title"));
    SetDlgItemText(IDC_UPDATE_CHECK, LangMgr::GetText(L"update_btn_check"));
    SetDlgItemText(IDC_UPDATE_ABORT, LangMgr::GetText(L"update_btn_ignore"));
    SetDlgItemText(IDCANCEL, LangMgr::GetText(L"idclose"));
    // The window shows what happens to a downloaded package: the manager need not say it too.
    if (UpdateManager* manager = UpdateManager::Get())
        ++manager->m_stateWindows;
    // The range of 0 to 100 fits the percentage that ShowState sends.
    HWND progress = ::GetDlgItem(m_hWnd, IDC_UPDATE_PROGRESS);
    ::SendMessageW(progress, PBM_SETRANGE32, 0, 100);
    ::SendMessageW(progress, PBM_SETPOS, 0, 0);
    ::ShowWindow(progress, SW_HIDE);
    // The first tick comes only after kStateTimerMs, so the state is shown once by hand.
    ShowState();
    SetTimer(kStateTimer, kStateTimerMs);
    return TRUE;
}

void UpdateDlg::ShowControls(BOOL progress, BOOL check, BOOL abort)
{
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_UPDATE_PROGRESS), progress ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_UPDATE_CHECK), check ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_UPDATE_ABORT), abort ? SW_SHOW : SW_HIDE);
}

void UpdateDlg::ShowState()
{
    const UpdateManager* manager = UpdateManager::Get();
    if (!manager)
        return;
    const int state = manager->m_state;
    // This branch comes before the test for an unchanged state because the counts move on while
    // the state stays the same.
    if (state == kUpdateDownloading)
    {
        CString text = LangMgr::GetText(L"update_download");
        HWND progress = ::GetDlgItem(m_hWnd, IDC_UPDATE_PROGRESS);
        // A maximum of 0 means the size is not known: no count is shown and nothing is divided by
        // it. Otherwise 30000000 of 60000000 bytes gives 50, multiplied in 64 bits because the
        // product would not fit into 32.
        if (manager->m_maximum > 0)
        {
            CString counted;
            counted.Format(L"%s(%d/%d)", text, int(manager->m_progress), int(manager->m_maximum));
            text = counted;
            ::SendMessageW(progress, PBM_SETPOS, WPARAM(UINT64(manager->m_progress) * 100 / manager->m_maximum), 0);
        }
        SetDlgItemText(IDC_UPDATE_STATE, text);
        ShowControls(TRUE, FALSE, TRUE);
        m_lastState = state;
        return;
    }
    if (state == m_lastState)
        return;
    m_lastState = state;
    // A check can be aborted while it runs, and tried again after a failure or an abort.
    const BOOL canCheck = IsCheckAllowedAfter(state);
    // A state without a row, such as kUpdateFound, leaves the previous text and buttons in place.
    for (const StateDisplay& display : kStateDisplays)
        if (display.state == state)
        {
            SetDlgItemText(IDC_UPDATE_STATE, StateText(*manager, display.key));
            ShowControls(FALSE, canCheck, state == kUpdateChecking);
        }
}

void UpdateDlg::OnTimer(UINT_PTR id)
{
    if (id == kStateTimer)
        ShowState();
    Default();
}

void UpdateDlg::OnDestroy()
{
    KillTimer(kStateTimer);
    // The count is tested first so that it cannot fall below zero when no manager existed as the
    // window opened.
    if (UpdateManager* manager = UpdateManager::Get())
        if (manager->m_stateWindows > 0)
            --manager->m_stateWindows;
    CDialog::OnDestroy();
}

void UpdateDlg::OnCheckNow()
{
    // StartCheck itself refuses when the state does not allow a check, so its result is not needed
    // here.
    if (UpdateManager* manager = UpdateManager::Get())
        manager->StartCheck();
}

void UpdateDlg::OnAbort()
{
    UpdateManager* manager = UpdateManager::Get();
    if (!manager || !g_updateAsk || g_updateAsk(L"update_abort") != IDOK)
        return;
    // The download may have ended while the question was open; Abort goes by the state it finds
    // now.
    manager->Abort();
}

CUpdateTip::CUpdateTip(CWnd* parent) : CDialog(IDD, parent)
{
}

void CUpdateTip::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_UPDATE_TIP_TEXT, m_text);
}

CString CUpdateTip::ReadReleaseNotes(const CString& infoPath)
{
    // The low byte of the locale id holds the language without its region: 0x0409 and 0x0809 both
    // give the key "0x09".
    CString key;
    key.Format(L"0x%02x", unsigned(::GetSystemDefaultLCID() & 0xFF));
    CString notes;
    ::GetPrivateProfileStringW(L"Describe", key, L"", notes.GetBuffer(kNotesCapacity), kNotesCapacity, infoPath);
    notes.ReleaseBuffer();
    // A language without notes of its own falls back to the "0x00" entry.
    if (notes.IsEmpty())
    {
        ::GetPrivateProfileStringW(L"Describe", L"0x00", L"", notes.GetBuffer(kNotesCapacity), kNotesCapacity,
                                   infoPath);
        notes.ReleaseBuffer();
    }
    // A value in an INI file is a single line, so the notes carry their line breaks and tabs as a
    // backslash and a letter.
    notes.Replace(L"\\n", kLineBreak);
    notes.Replace(L"\\t", kTabText);
    return notes;
}

BOOL CUpdateTip::OnInitDialog()
{
    SetWindowText(LangMgr::GetText(L"update_update_tip_title"));
    SetDlgItemText(IDC_UPDATE_STATE, LangMgr::GetText(L"update_found"));
    SetDlgItemText(IDOK, LangMgr::GetText(L"update_now"));
    SetDlgItemText(IDCANCEL, LangMgr::GetText(L"update_later"));
    const UpdateManager* manager = UpdateManager::Get();
    m_text.Empty();
    if (manager)
    {
        // Any importance other than 1 or 2 takes the text of level 0.
        const WCHAR* level = manager->m_importance == 1   ? L"update_level1"
                             : manager->m_importance == 2 ? L"update_level2"
                                                          : L"update_level0";
        m_text = LangMgr::GetText(L"update_new_ver") + manager->m_latestVersion + kLineBreak +
                 LangMgr::GetText(L"update_date") + manager->m_buildDate + kLineBreak +
                 LangMgr::GetText(L"update_importance") + LangMgr::GetText(level) + kLineBreak + kLineBreak +
                 LangMgr::GetText(L"update_describe") + kLineBreak + manager->m_releaseNotes;
    }
    // The base call comes last because it runs DoDataExchange, which writes m_text into the
    // control; made earlier, it would show an empty text.
    return CDialog::OnInitDialog();
}

INT_PTR ShowUpdateTip(UpdateManager&)
{
    // The dialog gets its data through UpdateManager::Get, so the argument is not used.
    CUpdateTip tip(AfxGetMainWnd());
    return tip.DoModal();
}
