/*
 * Shows the conversion settings of the selected tasks in one panel and carries the user's changes
 * back. SetTasks merges the tasks into m_working, and Refresh fills the controls from it unless
 * ShownKey tells that they already show the same. A change goes to the main window as a message or
 * straight into the tasks, and into m_working as well, so that the panel stays in step. List
 * entries that open a dialog pass through WaitForCloseUp, OnCommand and OnTakeListEntry, so that
 * the dialog opens once the list is closed.
 */
#include "app/shell/ParamWnd.h"

#include "app/core/LangMgr.h"
#include "app/core/TextNumbers.h"
#include "app/core/VideoManager.h"
#include "app/shell/CustomSplitDlg.h"
#include "app/shell/FitText.h"
#include "app/shell/LangText.h"
#include "app/shell/MainPanels.h"
#include "app/shell/NumberField.h"
#include "app/shell/ResolutionDlg.h"
#include "app/shell/SplitOption.h"
#include "uilib/foundation/ScriptEdit.h"

#include <algorithm>
#include <iterator>

namespace
{
// The subtitle mode of a selection whose tasks disagree; ShowSubtitle has no case for it and
// leaves the box without a selection.
const UINT kMixed = static_cast<UINT>(-1);
// The file's own entry follows the three fixed ones of kSubtitleKeys, so adding a key there moves
// this index and perhaps the browse entry's.
const int kSubtitleFileEntry = 3;
const int kSubtitleBrowseEntry = 2;
const int kKilo = 1000;
// The volume's range where the profile names none, and the spin's, packed as UDM_SETRANGE takes
// it: maximum 200, minimum -100.
const int kVolumeLeast = -100;
const int kVolumeMost = 200;
const LPARAM kVolumeRange = MAKELPARAM(kVolumeMost, kVolumeLeast);

const int kLabelIds[6] = {1110, 1111, 1112, 1115, 1116, 1117};
const LangTextItem kParamTexts[] = {
    {1110, L"param_file_name"},
    {1111, L"param_video_resolution"},
    {1112, L"param_video_quality"},
    {1115, L"param_audio_quality"},
    {1116, L"param_subtitle"},
    {1117, L"param_split"},
    {CParamWnd::kSuperId, L"param_btn_super"},
    {CParamWnd::kVolumeLabelId, L"param_audio_volume"},
    {CParamWnd::kRatioId, L"param_video_ratio"},
};
// The controls that keep their screen places when the panel moves, in the saved order.
const int kMovableIds[CParamWnd::kMovableCount] = {1110, 1111, 1112, 1115, 1116, 1117, 1002, 1005, 1007,
                                                   1009, 1011, 1003, 1001, 1241, 1245, 1246, 1244};
// m_shownEnabled is indexed in this order by Refresh and RestoreShownEnabling, and OnCommand looks
// here to tell which controls make the shown state stale.
const int kEditingIds[] = {CParamWnd::kResolutionId, CParamWnd::kVideoQualityId, CParamWnd::kAudioQualityId,
                           CParamWnd::kSubtitleId,   CParamWnd::kSplitId,        CParamWnd::kVolumeId,
                           CParamWnd::kVolumeSpinId, CParamWnd::kRatioId};
static_assert(std::size(kEditingIds) == CParamWnd::kEditingCount, "one enabling kept per editing control");
const LPCWSTR kLevelKeys[] = {L"highest", L"higher", L"normal", L"lower", L"lowest"};
const LPCWSTR kSubtitleKeys[] = {L"auto", L"none", L"browse"};

// The value is written back even when the dialog is cancelled, so the caller has to look at the
// result first.
INT_PTR RunSplitDialog(int mode, CString* value)
{
    CCustomSplitDlg dialog(AfxGetMainWnd());
    dialog.m_mode = mode;
    const INT_PTR result = dialog.DoModal();
    *value = dialog.m_value;
    return result;
}

// Width and height go in as the dialog's starting values and come out as its last ones, whatever
// the result.
INT_PTR RunResolutionDialog(int* width, int* height)
{
    CResolutionDlg dialog(AfxGetMainWnd());
    dialog.m_width = *width;
    dialog.m_height = *height;
    const INT_PTR result = dialog.DoModal();
    *width = dialog.m_width;
    *height = dialog.m_height;
    return result;
}

// An empty path means that the user cancelled.
CString RunSubtitleDialog(HWND owner)
{
    CString filter;
    filter.Format(L"SRT(*.srt)|*.srt|%s(*.*)|*.*||", static_cast<LPCWSTR>(LangMgr::GetText(L"file_all")));
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, CWnd::FromHandle(owner));
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

// The entry of a value outside a list: "Custom size: 481x320", short enough for the box.
CString CustomEntryText(const CString& kind, const CString& value)
{
    return kind + L": " + value;
}

// A split length as the user gave it: minutes where they need at most one decimal (a tenth is six
// seconds), else the seconds themselves (0.25 minutes is "15 seconds", not a rounded "0.2").
CString SplitLengthText(LONGLONG seconds)
{
    // A tenth of a minute is 6 seconds. 90 seconds is no whole minute but divides by 6, so it
    // reads 90 / 60 = 1 and 30 / 6 = 5, "1.5"; 15 seconds leaves 3 and is told in seconds.
    const LONGLONG tenth = CSplitOption::kSecondsPerMinute / 10;
    CString number;
    LPCWSTR unit = nullptr;
    if (seconds % CSplitOption::kSecondsPerMinute == 0)
    {
        number.Format(L"%I64d", seconds / CSplitOption::kSecondsPerMinute);
        unit = seconds == CSplitOption::kSecondsPerMinute ? L"customsplit_time_minute" : L"customsplit_time_size";
    }
    else if (seconds % tenth == 0)
    {
        number.Format(L"%I64d.%I64d", seconds / CSplitOption::kSecondsPerMinute,
                      seconds % CSplitOption::kSecondsPerMinute / tenth);
        unit = L"customsplit_time_size";
    }
    else
    {
        number.Format(L"%I64d", seconds);
        unit = seconds == 1 ? L"customsplit_time_second" : L"customsplit_time_seconds";
    }
    return number + L" " + LangMgr::GetText(unit);
}

void AddText(HWND combo, const CString& text, LPARAM data = 0)
{
    // CB_ADDSTRING returns the place the entry got, or a negative error, in which case there is no
    // entry to attach the data to.
    const LRESULT index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(text)));
    if (index >= 0)
        ::SendMessageW(combo, CB_SETITEMDATA, index, data);
}

void ResetCombo(HWND combo)
{
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    ::EnableWindow(combo, TRUE);
}

// The parameters the panel shows, by group and name.
const LPCWSTR kShownParams[][2] = {{L"video", L"s"},  {L"video", L"vb"},  {L"normal", L"target"}, {L"audio", L"ab"},
                                   {L"normal", L"t"}, {L"normal", L"fs"}, {L"audio", L"vol"}};

// "ab" is written as "2:ab", and an empty field as "0:".
void AppendField(CString& key, const CString& field)
{
    CString length;
    length.Format(L"%d:", field.GetLength());
    key += length + field;
}
} // namespace

// The handlers reach their dialogs through these pointers. A function put in their place has to
// keep the same terms: IDOK for the first two, a non-empty path for the third, when the user has
// chosen.
CParamWnd::SplitDialogFunction CParamWnd::s_splitDialog = RunSplitDialog;
CParamWnd::ResolutionDialogFunction CParamWnd::s_resolutionDialog = RunResolutionDialog;
CParamWnd::SubtitleDialogFunction CParamWnd::s_subtitleDialog = RunSubtitleDialog;

// The volume is taken when its box loses the focus, not at each keystroke, so that a half-typed
// number is not refused.
BEGIN_MESSAGE_MAP(CParamWnd, CDialog)
ON_BN_CLICKED(CParamWnd::kSuperId, OnSuper)
ON_CBN_SELCHANGE(CParamWnd::kSubtitleId, OnSubtitleChange)
ON_CBN_SELCHANGE(CParamWnd::kSplitId, OnSplitChange)
ON_CBN_SELCHANGE(CParamWnd::kResolutionId, OnResolutionChange)
ON_CBN_SELCHANGE(CParamWnd::kVideoQualityId, OnVideoQualityChange)
ON_CBN_SELCHANGE(CParamWnd::kAudioQualityId, OnAudioQualityChange)
ON_EN_KILLFOCUS(CParamWnd::kVolumeId, OnVolumeChange)
ON_BN_CLICKED(CParamWnd::kRatioId, OnKeepAspect)
ON_MESSAGE(WM_RW_PANEL_SHIFT, OnPanelShift)
ON_MESSAGE(WM_RW_PANEL_RELOADTEXTS, OnPanelReloadTexts)
ON_MESSAGE(WM_RW_TAKE_LIST_ENTRY, OnTakeListEntry)
END_MESSAGE_MAP()

CParamWnd::CParamWnd() : CDialog(IDD), m_saved()
{
}

// The window goes while the object is still a CParamWnd, so that messages sent during the
// destruction find its handlers.
CParamWnd::~CParamWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CParamWnd::Create(CWnd* parent)
{
    return CDialog::Create(IDD, parent);
}

void CParamWnd::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < 6; ++i)
        DDX_Control(dx, kLabelIds[i], m_labels[i]);
}

// Left empty so that Enter does not end the dialog: the base version would hide this modeless
// panel.
void CParamWnd::OnOK()
{
}

// The same for Escape.
void CParamWnd::OnCancel()
{
}

void CParamWnd::OnSuper()
{
}

int CParamWnd::Selection(int comboId) const
{
    return static_cast<int>(::SendDlgItemMessageW(m_hWnd, comboId, CB_GETCURSEL, 0, 0));
}

BOOL CParamWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Has to run before the first shift, since ShiftControls counts from the places saved here.
    SaveControlRects();
    FillResolutionList();
    FillVideoQualityList();
    FillAudioQualityList();
    FillSubtitleList(true);
    FillSplitList();
    ::SendDlgItemMessageW(m_hWnd, kResolutionId, CB_SETCURSEL, 0, 0);
    ::SendDlgItemMessageW(m_hWnd, kVideoQualityId, CB_SETCURSEL, 2, 0);
    ::SendDlgItemMessageW(m_hWnd, kAudioQualityId, CB_SETCURSEL, 2, 0);
    ::SendDlgItemMessageW(m_hWnd, kVolumeSpinId, UDM_SETRANGE, 0, kVolumeRange);
    // Three states, so that a selection whose tasks disagree can show it.
    ::SendDlgItemMessageW(m_hWnd, kRatioId, BM_SETSTYLE, BS_AUTO3STATE, FALSE);
    ::SetDlgItemTextW(m_hWnd, kFileNameId, L"");
    EnableControls(false);
    ReloadTexts();
    return TRUE;
}

// The places are kept in the panel's client coordinates, as SetWindowPos takes them for child
// windows. A control that does not exist keeps an empty rectangle.
void CParamWnd::SaveControlRects()
{
    for (int i = 0; i < kMovableCount; ++i)
    {
        HWND control = ::GetDlgItem(m_hWnd, kMovableIds[i]);
        ::SetRectEmpty(&m_saved[i]);
        if (!control)
            continue;
        ::GetWindowRect(control, &m_saved[i]);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&m_saved[i]), 2);
    }
}

// The shift counts from the saved places, not from the present ones: 20 sent twice still moves the
// controls by 20, and 0 brings them back.
void CParamWnd::ShiftControls(int dy)
{
    ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < kMovableCount; ++i)
        if (HWND control = ::GetDlgItem(m_hWnd, kMovableIds[i]))
            ::SetWindowPos(control, nullptr, m_saved[i].left, m_saved[i].top + dy, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CParamWnd::OnPanelShift(WPARAM wParam, LPARAM)
{
    // The cast to int brings back a negative shift, which moves the controls up.
    ShiftControls(static_cast<int>(wParam));
    return 0;
}

LRESULT CParamWnd::OnPanelReloadTexts(WPARAM, LPARAM)
{
    ReloadTexts();
    return 0;
}

void CParamWnd::ReloadTexts()
{
    // The lists hold texts of the language too: the next selection fills them again.
    m_shownValid = false;
    SetItemLangTexts(m_hWnd, kParamTexts);
}

// Enabling through here makes the next SetTasks refill the panel. Refresh calls SetControlsEnabled
// instead, which leaves both flags alone.
void CParamWnd::EnableControls(bool enable)
{
    // Held off, the controls keep what they show: showing the same again only enables them again.
    if (enable)
        m_shownValid = false;
    else
        m_heldOff = true;
    SetControlsEnabled(enable);
}

void CParamWnd::SetControlsEnabled(bool enable)
{
    for (int id : kEditingIds)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), enable ? TRUE : FALSE);
}

void CParamWnd::FillResolutionList()
{
    HWND combo = ::GetDlgItem(m_hWnd, kResolutionId);
    const int previous = Selection(kResolutionId);
    // An empty list has no selection worth keeping. Otherwise the old index is set again, and one
    // past the single new entry leaves the box without a selection.
    const bool hadEntries = ::SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0;
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddText(combo, LangMgr::GetText(L"auto"));
    if (hadEntries)
        ::SendMessageW(combo, CB_SETCURSEL, previous, 0);
}

// The entries keep the order of kLevelKeys, so an index means the same level after a change of
// language and the old selection can be set again.
void CParamWnd::FillLevels(int comboId)
{
    HWND combo = ::GetDlgItem(m_hWnd, comboId);
    const int previous = Selection(comboId);
    const bool hadEntries = ::SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0;
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (LPCWSTR key : kLevelKeys)
        AddText(combo, LangMgr::GetText(key));
    if (hadEntries)
        ::SendMessageW(combo, CB_SETCURSEL, previous, 0);
}

void CParamWnd::FillVideoQualityList()
{
    FillLevels(kVideoQualityId);
}

void CParamWnd::FillAudioQualityList()
{
    FillLevels(kAudioQualityId);
}

void CParamWnd::FillSubtitleList(bool reset)
{
    HWND combo = ::GetDlgItem(m_hWnd, kSubtitleId);
    const int previous = Selection(kSubtitleId);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (LPCWSTR key : kSubtitleKeys)
        AddText(combo, LangMgr::GetText(key));
    ::SendMessageW(combo, CB_SETCURSEL, reset ? 0 : previous, 0);
}

// The order is a contract with OnSplitChange: entry 0 is no split, entry n is preset n, and the
// custom size and custom time entries follow at kSplitCustomSize and kSplitCustomTime.
void CParamWnd::FillSplitList()
{
    HWND combo = ::GetDlgItem(m_hWnd, kSplitId);
    const int previous = Selection(kSplitId);
    const bool hadEntries = ::SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0;
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddText(combo, LangMgr::GetText(L"nosplit"));
    // The item data is the preset's number; its byte limit comes from the split table.
    for (int preset = 1; preset <= CSplitOption::kPresetCount; ++preset)
        AddText(combo, CSplitOption::PresetText(preset), preset);
    AddText(combo, LangMgr::GetText(L"custom_size") + L"...", 1);
    AddText(combo, LangMgr::GetText(L"custom_time") + L"...", 1);
    // ShowSplit may have added an entry for the present value, which is gone after the refill; its
    // index is then past the end and is not set again.
    if (hadEntries && previous < ::SendMessageW(combo, CB_GETCOUNT, 0, 0))
        ::SendMessageW(combo, CB_SETCURSEL, previous, 0);
}

// An empty selection only clears the name and holds the controls off. What they show stays valid,
// so that selecting a task that shows alike again merely restores their enabling.
void CParamWnd::SetTasks(const std::vector<int>& ids)
{
    m_ids = ids;
    if (!m_ids.empty())
    {
        // Comes before the comparison because ShownKey is built from m_working.
        LoadFromTasks();
        // Filling the lists costs the window system a message per entry and the panel a repaint: a
        // selection whose tasks show alike (the same profile, mostly) keeps them as they are.
        if (m_shownValid && ShownKey() == m_shownKey)
        {
            if (m_heldOff)
                RestoreShownEnabling();
            return;
        }
        Refresh();
        return;
    }
    ::SetDlgItemTextW(m_hWnd, kFileNameId, L"");
    EnableControls(false);
}

void CParamWnd::LoadFromTasks()
{
    ConvertTask* task = nullptr;
    if (!CVideoManager::FindTask(m_ids[0], &task))
        return;
    // A copy, so that the merging below does not change the first task itself.
    m_working = *task;
    m_audioOnly = task->m_setting.IsAudioOnly();
    for (size_t i = 1; i < m_ids.size(); ++i)
    {
        if (!CVideoManager::FindTask(m_ids[i], &task))
            continue;
        // One task with a picture is enough to keep the picture controls in use.
        m_audioOnly = m_audioOnly && task->m_setting.IsAudioOnly();
        m_working.m_setting.MergeFrom(task->m_setting);
        // Two tasks that both use a file still disagree when the files differ. Once mixed, the
        // mode stays mixed, even if a later task matches the first.
        if (m_working.m_subtitleMode != kMixed &&
            (m_working.m_subtitleMode != task->m_subtitleMode || m_working.m_subtitleFile != task->m_subtitleFile))
            m_working.m_subtitleMode = kMixed;
        // -1 stands for disagreement and, being below 0, is not compared again: flags 1, 0, 1 end
        // as -1.
        if (m_working.m_keepAspect >= 0 && m_working.m_keepAspect != task->m_keepAspect)
            m_working.m_keepAspect = -1;
    }
}

void CParamWnd::Refresh()
{
    ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    // Everything is enabled first, because the Show methods below only switch off what the profile
    // lacks, and sound alone switches off two more after them.
    SetControlsEnabled(true);
    ShowResolution();
    ShowVideoQuality();
    ShowAudioQuality();
    ShowSubtitle();
    ShowSplit();
    ShowVolume();
    // 0 clears the box, a positive flag checks it, and the -1 of disagreeing tasks gives the third
    // state.
    const int check =
        m_working.m_keepAspect == 0 ? BST_UNCHECKED : (m_working.m_keepAspect > 0 ? BST_CHECKED : BST_INDETERMINATE);
    ::SendDlgItemMessageW(m_hWnd, kRatioId, BM_SETCHECK, check, 0);
    if (m_audioOnly)
    {
        // Sound alone has no picture to keep the aspect of or to burn subtitles into.
        ::EnableWindow(::GetDlgItem(m_hWnd, kRatioId), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, kSubtitleId), FALSE);
    }
    ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Recorded last, when the profile and the sound-only case have both had their say;
    // RestoreShownEnabling puts back exactly this.
    for (size_t i = 0; i < std::size(kEditingIds); ++i)
        m_shownEnabled[i] = ::IsWindowEnabled(::GetDlgItem(m_hWnd, kEditingIds[i])) != FALSE;
    m_shownKey = ShownKey();
    m_shownValid = true;
    m_heldOff = false;
}

// Brings back the enabling that Refresh recorded rather than enabling everything: a control whose
// parameter the profile lacks has to stay off.
void CParamWnd::RestoreShownEnabling()
{
    for (size_t i = 0; i < std::size(kEditingIds); ++i)
        ::EnableWindow(::GetDlgItem(m_hWnd, kEditingIds[i]), m_shownEnabled[i] ? TRUE : FALSE);
    m_heldOff = false;
}

CString CParamWnd::ShownKey() const
{
    // Every field is written with its length, so that no two different sets of texts run together
    // alike.
    CString key;
    key.Format(L"%d|%u|%d|", m_audioOnly ? 1 : 0, m_working.m_subtitleMode, m_working.m_keepAspect);
    AppendField(key, m_working.m_subtitleFile);
    for (const auto& shown : kShownParams)
    {
        SubParameters param;
        if (!FindParam(shown[0], shown[1], param))
        {
            // A missing parameter and an empty value have to differ, since the first disables a
            // control and the second only empties it: "-" against "+0:[][]" when the lists are
            // empty.
            key += L"-";
            continue;
        }
        key += L"+";
        AppendField(key, param.m_value);
        // The lists belong to the key because two profiles can share a value and still offer
        // different entries.
        for (const CStringArray* list : {&param.m_valueList, &param.m_displayList})
        {
            key += L"[";
            for (INT_PTR i = 0; i < list->GetSize(); ++i)
                AppendField(key, list->GetAt(i));
            key += L"]";
        }
    }
    return key;
}

bool CParamWnd::FindParam(LPCWSTR group, LPCWSTR name, SubParameters& out) const
{
    return m_working.m_setting.FindParam(group, name, out);
}

void CParamWnd::ShowResolution()
{
    HWND combo = ::GetDlgItem(m_hWnd, kResolutionId);
    // Also enables the box again, so a missing parameter has to disable it explicitly before the
    // return.
    ResetCombo(combo);
    SubParameters param;
    if (!FindParam(L"video", L"s", param))
    {
        ::EnableWindow(combo, FALSE);
        return;
    }
    // The index found in m_valueList below selects an entry filled from these texts, so the
    // display list has to run parallel to the value list.
    const CStringArray& texts = param.m_displayList.GetSize() > 0 ? param.m_displayList : param.m_valueList;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        AddText(combo, texts[i] == L"0x0" ? LangMgr::GetText(L"auto") : texts[i]);
    const CString custom = LangMgr::GetText(L"custom_frame_size");
    // Lands just after the listed sizes, which is how OnResolutionChange knows it: its index is
    // not below the number of values.
    AddText(combo, custom + L"...");
    int selection = -1;
    if (!param.m_value.IsEmpty())
    {
        selection = FindInStringArray(param.m_valueList, param.m_value);
        if (selection < 0)
        {
            // A size outside the list gets an entry of its own at the end. With four listed sizes,
            // index 4 is the custom entry and index 5 this value.
            AddText(combo, CustomEntryText(custom, param.m_value));
            selection = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)) - 1;
        }
    }
    ::SendMessageW(combo, CB_SETCURSEL, selection, 0);
}

// Shows the parameter as five levels plus, when the value is not in the list, an entry of its own.
// For video a profile may offer "target" instead, whose own texts are listed; with neither
// parameter the box is disabled.
void CParamWnd::ShowQuality(int comboId, LPCWSTR group, LPCWSTR name, LPCWSTR customKey, bool videoFallback)
{
    HWND combo = ::GetDlgItem(m_hWnd, comboId);
    ResetCombo(combo);
    SubParameters param;
    if (FindParam(group, name, param))
    {
        FillLevels(comboId);
        ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // Without a value the levels are listed but none is selected.
        if (param.m_value.IsEmpty())
            return;
        int selection = FindInStringArray(param.m_valueList, param.m_value);
        if (selection < 0)
        {
            CString kilobits;
            // The value is divided by 1000 and the rest dropped: "128000" reads as 128, and so
            // does "128500".
            kilobits.Format(L"%d", ReadLeadingInt(param.m_value) / kKilo);
            AddText(combo, CustomEntryText(LangMgr::GetText(customKey), kilobits));
            selection = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)) - 1;
        }
        ::SendMessageW(combo, CB_SETCURSEL, selection, 0);
        return;
    }
    if (videoFallback && FindParam(L"normal", L"target", param))
    {
        const CStringArray& texts = param.m_displayList.GetSize() > 0 ? param.m_displayList : param.m_valueList;
        for (INT_PTR i = 0; i < texts.GetSize(); ++i)
            AddText(combo, texts[i]);
        ::SendMessageW(combo, CB_SETCURSEL, FindInStringArray(param.m_valueList, param.m_value), 0);
        return;
    }
    ::EnableWindow(combo, FALSE);
}

void CParamWnd::ShowVideoQuality()
{
    ShowQuality(kVideoQualityId, L"video", L"vb", L"custom_video_quality", true);
}

void CParamWnd::ShowAudioQuality()
{
    ShowQuality(kAudioQualityId, L"audio", L"ab", L"custom_audio_quality", false);
}

// The list is rebuilt each time, which drops the file entry of an earlier task before a new one is
// added.
void CParamWnd::ShowSubtitle()
{
    FillSubtitleList(true);
    HWND combo = ::GetDlgItem(m_hWnd, kSubtitleId);
    switch (m_working.m_subtitleMode)
    {
    case kTaskSubtitleAuto:
    // These two modes are used directly as list indexes, and OnSubtitleChange turns an index back
    // into a mode the same way; the modes and the order of kSubtitleKeys have to agree.
    case kTaskSubtitleKeep:
        ::SendMessageW(combo, CB_SETCURSEL, m_working.m_subtitleMode, 0);
        break;
    case kTaskSubtitleFile:
        AddText(combo, m_working.m_subtitleFile);
        ::SendMessageW(combo, CB_SETCURSEL, kSubtitleFileEntry, 0);
        break;
    default:
        ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        break;
    }
}

// Shows one name or, for a larger selection, a name with the number of further files.
void CParamWnd::ShowFileName(const CString& name, int more)
{
    // Names in any script: the field draws them by runs of faces, and is measured so below.
    CWVPScriptEdit::Attach(::GetDlgItem(m_hWnd, kFileNameId));
    if (more <= 0)
    {
        ::SetDlgItemTextW(m_hWnd, kFileNameId, name);
        return;
    }
    const CString pattern = LangMgr::GetText(L"param_more_files");
    // Each candidate name is put into the whole pattern, so that the room for the count is
    // measured too and only the name is shortened.
    const CString shown = FitTextToControl(::GetDlgItem(m_hWnd, kFileNameId), name, [&](const CString& part) {
        CString text;
        // Every translation of the pattern has to take a text first and a whole number second, as
        // the arguments come in that order.
        text.Format(pattern, static_cast<LPCWSTR>(part), more);
        return text;
    });
    ::SetDlgItemTextW(m_hWnd, kFileNameId, shown);
}

// A split time goes before a split size, and with neither value the first entry, no split, is
// selected. OnSplitChange therefore empties one parameter when it sets the other.
void CParamWnd::ShowSplit()
{
    FillSplitList();
    HWND combo = ::GetDlgItem(m_hWnd, kSplitId);
    SubParameters param;
    if (FindParam(L"normal", L"t", param) && !param.m_value.IsEmpty())
    {
        AddText(combo, CustomEntryText(LangMgr::GetText(L"custom_time"),
                                       SplitLengthText(CSplitOption::ReadValue(param.m_value))));
        ::SendMessageW(combo, CB_SETCURSEL, ::SendMessageW(combo, CB_GETCOUNT, 0, 0) - 1, 0);
        return;
    }
    if (FindParam(L"normal", L"fs", param) && !param.m_value.IsEmpty())
    {
        const LONGLONG bytes = CSplitOption::ReadValue(param.m_value);
        // The preset's number is also its list index, so the result can select the entry directly;
        // a negative one means that no preset has this size.
        int selection = CSplitOption::PresetIndex(bytes);
        if (selection < 0)
        {
            CString size;
            // One and a half megabytes reads "1.5 MB", 300 whole ones "300 MB", and exactly one
            // gigabyte is still told in megabytes. Anything larger is told in gigabytes with one
            // decimal, whether its megabytes are whole or not.
            if (bytes % CSplitOption::kMegabyte != 0 && bytes < CSplitOption::kGigabyte)
                size.Format(L"%0.1f MB", static_cast<double>(bytes) / CSplitOption::kMegabyte);
            else if (bytes <= CSplitOption::kGigabyte)
                size.Format(L"%I64d MB", bytes / CSplitOption::kMegabyte);
            else
                size.Format(L"%0.1f GB", static_cast<double>(bytes) / CSplitOption::kGigabyte);
            AddText(combo, CustomEntryText(LangMgr::GetText(L"custom_size"), size));
            selection = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)) - 1;
        }
        ::SendMessageW(combo, CB_SETCURSEL, selection, 0);
        return;
    }
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

void CParamWnd::ShowVolume()
{
    SubParameters param;
    const bool has = FindParam(L"audio", L"vol", param);
    ::EnableWindow(::GetDlgItem(m_hWnd, kVolumeId), has ? TRUE : FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kVolumeSpinId), has ? TRUE : FALSE);
    // Without the parameter both controls are off and the box keeps its old text.
    if (!has)
        return;
    // An empty value has no position on the spin, so the box is cleared directly. Otherwise the
    // number goes to the spin as a signed 16-bit word, which lets it be negative.
    if (param.m_value.IsEmpty())
        ::SetDlgItemTextW(m_hWnd, kVolumeId, L"");
    else
        ::SendDlgItemMessageW(m_hWnd, kVolumeSpinId, UDM_SETPOS, 0,
                              MAKELPARAM(static_cast<short>(ReadLeadingInt(param.m_value)), 0));
}

// The message is sent, not posted, because it carries bare pointers to texts that need to live
// only until this call returns. Without a main window only the panel's own copy changes.
void CParamWnd::SendParamValue(LPCWSTR name, const CString& value)
{
    if (CWnd* frame = AfxGetMainWnd())
        ::SendMessageW(frame->GetSafeHwnd(), kParamValueMessage, reinterpret_cast<WPARAM>(name),
                       reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(value)));
    m_working.m_setting.SetParamValue(name, value);
    // Besides showing the value, this makes the shown key valid again, which OnCommand dropped
    // when the user's change came in.
    Refresh();
}

// As SendParamValue, but the message carries an index into the parameter's list in place of a
// text.
void CParamWnd::SendParamChoice(LPCWSTR name, int index)
{
    if (CWnd* frame = AfxGetMainWnd())
        ::SendMessageW(frame->GetSafeHwnd(), kParamChoiceMessage, reinterpret_cast<WPARAM>(name), index);
    m_working.m_setting.SetParamChoice(name, index);
    Refresh();
}

// True means that the list is still open and the caller has to return without acting; its handler
// runs again after the list closes. False means that it can open its dialog now.
bool CParamWnd::WaitForCloseUp(int comboId)
{
    // The keys move the selection of a dropped list and each move tells its change: an entry that
    // opens a dialog waits until the user closes the list on it, or the keys meant for the list
    // (the next arrow, the Enter that chooses) would land in the dialog.
    if (!::SendDlgItemMessageW(m_hWnd, comboId, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    m_entryAtCloseUp = comboId;
    return true;
}

BOOL CParamWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // What an editing control shows after the user worked it is no longer known to match the
    // tasks: the next selection shows them again whole. The name box's own changes count not.
    if (lParam &&
        std::find(std::begin(kEditingIds), std::end(kEditingIds), int(LOWORD(wParam))) != std::end(kEditingIds))
        m_shownValid = false;
    const int id = LOWORD(wParam);
    // A notification carries its control's handle in lParam; a menu or accelerator command with
    // the same id has none and is let through.
    if (id == m_entryAtCloseUp && lParam)
    {
        switch (HIWORD(wParam))
        {
        case CBN_SELCHANGE:
            // The selection has moved on. The handler called below decides afresh and marks the
            // box again if the new entry opens a dialog too.
            m_entryAtCloseUp = 0;
            break;
        case CBN_SELENDCANCEL:
            // Left without choosing: the list shows the value again.
            m_entryAtCloseUp = 0;
            // WaitForCloseUp is called for three lists only, so what is neither split nor
            // resolution is the subtitle list.
            if (id == kSplitId)
                ShowSplit();
            else if (id == kResolutionId)
                ShowResolution();
            else
                ShowSubtitle();
            break;
        case CBN_CLOSEUP:
            m_entryAtCloseUp = 0;
            // Posted so that the box can finish closing before a dialog opens on top of it.
            PostMessage(WM_RW_TAKE_LIST_ENTRY, WPARAM(id));
            break;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Plays the selection change again. The list is closed by now, so WaitForCloseUp lets the handler
// go on to its dialog.
LRESULT CParamWnd::OnTakeListEntry(WPARAM wParam, LPARAM)
{
    const int id = int(wParam);
    HWND combo = ::GetDlgItem(m_hWnd, id);
    // The panel may have been held off between the posting and now; the choice is then dropped.
    if (combo && ::IsWindowEnabled(combo))
        SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo));
    return 0;
}

// A listed size is sent as it stands. The entries after the values, the custom one and the one
// showing a value outside the list, both open the dialog.
void CParamWnd::OnResolutionChange()
{
    const int index = Selection(kResolutionId);
    if (index < 0)
    {
        SendParamValue(L"s", CString());
        return;
    }
    SubParameters param;
    FindParam(L"video", L"s", param);
    if (index < param.m_valueList.GetSize())
    {
        SendParamValue(L"s", param.m_valueList[index]);
        return;
    }
    int width = 0;
    int height = 0;
    // The dialog starts from the present size: "480x320" has its x at 3 and gives 480 and 320.
    // Without an x both start at 0.
    const int x = param.m_value.Find(L'x');
    if (x > 0)
    {
        width = ReadLeadingInt(param.m_value.Left(x));
        height = ReadLeadingInt(param.m_value.Mid(x + 1));
    }
    if (WaitForCloseUp(kResolutionId))
        return;
    if (s_resolutionDialog(&width, &height) != IDOK)
    {
        // The box already shows the custom entry, so a cancelled dialog has to put the old
        // selection back.
        ShowResolution();
        return;
    }
    CString value;
    value.Format(L"%dx%d", width, height);
    SendParamValue(L"s", value);
}

// Asks for the parameters in the same order as ShowQuality, so that the index is read against the
// list on show.
void CParamWnd::OnVideoQualityChange()
{
    const int index = Selection(kVideoQualityId);
    SubParameters param;
    if (FindParam(L"video", L"vb", param))
    {
        // The added entry for a value outside the list has no value behind it: with five values
        // its index is 5, and choosing it sends nothing.
        if (index >= 0 && index < param.m_valueList.GetSize())
            SendParamChoice(L"vb", index);
        return;
    }
    if (FindParam(L"normal", L"target", param) && index >= 0 && index < param.m_valueList.GetSize())
        SendParamChoice(L"target", index);
}

void CParamWnd::OnAudioQualityChange()
{
    const int index = Selection(kAudioQualityId);
    SubParameters param;
    if (FindParam(L"audio", L"ab", param) && index >= 0 && index < param.m_valueList.GetSize())
        SendParamChoice(L"ab", index);
}

void CParamWnd::OnSubtitleChange()
{
    const int index = Selection(kSubtitleId);
    // This entry names the file already in use, so choosing it changes nothing.
    if (index == kSubtitleFileEntry)
        return;
    if (index == kSubtitleBrowseEntry)
    {
        if (WaitForCloseUp(kSubtitleId))
            return;
        const CString file = s_subtitleDialog(m_hWnd);
        // Cancelled: the old entry is selected again in place of the browse entry.
        if (file.IsEmpty())
            ShowSubtitle();
        else
            ApplySubtitle(file, kTaskSubtitleFile);
        return;
    }
    ApplySubtitle(CString(), index);
}

// Writes straight into the selected tasks, without a message to the main window, and passes over
// ids that no longer have a task.
void CParamWnd::ApplySubtitle(const CString& file, int mode)
{
    for (int id : m_ids)
    {
        ConvertTask* task = nullptr;
        if (CVideoManager::FindTask(id, &task))
        {
            task->m_subtitleMode = static_cast<UINT>(mode);
            task->m_subtitleFile = file;
        }
    }
    // m_working follows the tasks because ShowSubtitle reads from it.
    m_working.m_subtitleMode = static_cast<UINT>(mode);
    m_working.m_subtitleFile = file;
    ShowSubtitle();
}

void CParamWnd::OnSplitChange()
{
    const int index = Selection(kSplitId);
    // A box without a selection, index -1, is treated as no split too.
    if (index <= 0)
    {
        SendParamValue(L"t", CString());
        SendParamValue(L"fs", CString());
        return;
    }
    if (index <= CSplitOption::kPresetCount)
    {
        // The time is emptied first: ShowSplit looks at it before the size, so one left behind
        // would hide the preset.
        SendParamValue(L"t", CString());
        SendParamValue(L"fs", CSplitOption::PresetValue(index));
        return;
    }
    // The entry that shows the present value comes after the two custom ones; choosing it changes
    // nothing.
    if (index != kSplitCustomSize && index != kSplitCustomTime)
        return;
    if (WaitForCloseUp(kSplitId))
        return;
    const bool size = index == kSplitCustomSize;
    CString text;
    double number = 0;
    // A text that ParseInput refuses is treated like a cancelled dialog: the old selection comes
    // back and nothing is sent.
    if (s_splitDialog(size ? CCustomSplitDlg::kSizeMode : CCustomSplitDlg::kTimeMode, &text) != IDOK ||
        !CSplitOption::ParseInput(text, &number))
    {
        ShowSplit();
        return;
    }
    if (size)
    {
        SendParamValue(L"t", CString());
        SendParamValue(L"fs", CSplitOption::SizeValue(number));
    }
    else
    {
        SendParamValue(L"fs", CString());
        SendParamValue(L"t", CSplitOption::TimeValue(number));
    }
}

// An empty box leaves the tasks as they are, which matters when the selection has no single volume
// to show.
void CParamWnd::OnVolumeChange()
{
    CString text;
    GetDlgItemText(kVolumeId, text);
    text.Trim();
    SubParameters param;
    if (text.IsEmpty() || !FindParam(L"audio", L"vol", param))
        return;
    // A number outside the profile's range is refused here, with the range, rather than changed
    // in silence to the nearest bound.
    const int least = StartsWithNumber(param.m_min) ? ReadLeadingInt(param.m_min) : kVolumeLeast;
    // Each bound falls back by itself: a profile that names only a maximum of 150 gives -100 to
    // 150.
    const int most = StartsWithNumber(param.m_max) ? ReadLeadingInt(param.m_max) : kVolumeMost;
    double volume = 0;
    if (!CNumberField::Read(text, {double(least), double(most), false}, &volume))
    {
        CString message;
        message.Format(LangMgr::GetText(L"param_volume_range"), least, most);
        // The old volume goes back into the box first, because Refuse ends by selecting the box's
        // text, and that is what the user then types over.
        ShowVolume();
        CNumberField::Refuse(::GetDlgItem(m_hWnd, kVolumeId), message);
        return;
    }
    CString value;
    // The cast loses nothing, as Read was told to take no fractions.
    value.Format(L"%d", static_cast<int>(volume));
    SendParamValue(L"vol", value);
}

void CParamWnd::OnKeepAspect()
{
    // The box has already moved on by itself: unchecked to checked, checked to mixed, mixed to
    // unchecked. Turning mixed into unchecked makes the click a plain switch, so a checked box
    // ends unchecked with the flag 0.
    const LRESULT state = ::SendDlgItemMessageW(m_hWnd, kRatioId, BM_GETCHECK, 0, 0);
    // A click never leaves the mixed state behind: the tasks now agree.
    if (state == BST_INDETERMINATE)
        ::SendDlgItemMessageW(m_hWnd, kRatioId, BM_SETCHECK, BST_UNCHECKED, 0);
    const int flag = state == BST_CHECKED ? 1 : 0;
    // Like the subtitle, the flag goes straight into the tasks, and an id without a task is passed
    // over.
    for (int id : m_ids)
    {
        ConvertTask* task = nullptr;
        if (CVideoManager::FindTask(id, &task))
            task->m_keepAspect = flag;
    }
    m_working.m_keepAspect = flag;
}
