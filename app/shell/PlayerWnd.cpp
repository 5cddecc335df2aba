#include "app/shell/PlayerWnd.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/VideoManager.h"
#include "app/shell/FitText.h"
#include "app/shell/MainPanels.h"
#include "engine/Engine.h"

#include <algorithm>
#include <functional>

namespace
{
const WCHAR kDevicePicture[] = L"devicepic\\device.bmp";
const WCHAR kZeroTime[] = L"00:00:00";
const int kVolumeMax = 100;
// The characters a snapshot's name keeps in a notice whose folder is shortened too: its start and
// its end (the number and the extension) around "...".
const int kLeastNameLength = 17;
const WCHAR kNameGap[] = L"...";

CString NameEnds(const CString& name)
{
    const int gap = lstrlenW(kNameGap);
    if (name.GetLength() <= kLeastNameLength)
        return name;
    const int head = (kLeastNameLength - gap) / 2, tail = kLeastNameLength - gap - head;
    return name.Left(head) + kNameGap + name.Right(tail);
}

// The picture buttons, in the order of the panel's button array.
const int kButtons[CPlayerWnd::kButtonCount] = {CPlayerWnd::kPlayId, CPlayerWnd::kStopId, CPlayerWnd::kSoundId,
                                                CPlayerWnd::kSnapshotId};
} // namespace

BEGIN_MESSAGE_MAP(CPlayerWnd, CDialog)
ON_BN_CLICKED(CPlayerWnd::kPlayId, OnPlayPause)
ON_BN_CLICKED(CPlayerWnd::kStopId, OnStop)
ON_BN_CLICKED(CPlayerWnd::kSoundId, OnMute)
ON_BN_CLICKED(CPlayerWnd::kSnapshotId, OnSnapshot)
ON_NOTIFY(NM_RELEASEDCAPTURE, CPlayerWnd::kPositionId, OnPositionReleased)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, OnToolTipNeedText)
ON_WM_TIMER()
ON_WM_HSCROLL()
ON_WM_DESTROY()
ON_MESSAGE(WM_RW_PANEL_RELOADTEXTS, OnPanelReloadTexts)
END_MESSAGE_MAP()

CPlayerWnd::CPlayerWnd(PreviewSettings* settings)
    : CDialog(IDD), m_settings(settings), m_session(settings), m_shownTaskId(-1), m_dragging(FALSE), m_skipTicks(0)
{
}

CPlayerWnd::~CPlayerWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPlayerWnd::Create(CWnd* parent)
{
    return CDialog::Create(IDD, parent);
}

CString CPlayerWnd::DevicePicture()
{
    return GetAppDir() + kDevicePicture;
}

void CPlayerWnd::ShowPlaceholder()
{
    m_picture.LoadBitmapFile(DevicePicture(), kPlaceholderBackground);
}

ConvertTask* CPlayerWnd::ShownTask() const
{
    ConvertTask* task = nullptr;
    return m_shownTaskId > 0 && CVideoManager::FindTask(m_shownTaskId, &task) ? task : nullptr;
}

void CPlayerWnd::EnableItem(int id, bool enable)
{
    ::EnableWindow(Item(id), enable ? TRUE : FALSE);
}

void CPlayerWnd::Repaint()
{
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

CButtonST& CPlayerWnd::Button(int id)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i] == id)
            return m_buttons[i];
    return m_buttons[0];
}

void CPlayerWnd::SetButton(int id, int bitmap, LPCWSTR tipKey)
{
    CButtonST& button = Button(id);
    if (!button.GetSafeHwnd())
        return;
    // Each button owns its strip: play and pause, sound on and off take turns on one button.
    HBITMAP strip = static_cast<HBITMAP>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (strip)
        button.SetBitmap(strip);
    button.SetTooltipText(LangMgr::GetText(tipKey));
    button.Invalidate(FALSE);
}

void CPlayerWnd::SetTimeText(int seconds)
{
    m_timeSeconds = seconds;
    if (m_noticeShown)
        return;
    // A running preview is described by its own clip, whichever row is selected meanwhile.
    ConvertTask* task = m_session.PreviewId() > 0 ? m_session.PlayingTask() : ShownTask();
    const CString duration = task ? task->m_durationText : CString(kZeroTime);
    CString text;
    text.Format(L"%s / %s", static_cast<LPCWSTR>(seconds < 0 ? CString(kZeroTime) : FormatDuration(seconds)),
                static_cast<LPCWSTR>(duration));
    ::SetDlgItemTextW(m_hWnd, kTimeId, text);
}

CString CPlayerWnd::TimeLine() const
{
    WCHAR text[MAX_PATH] = {};
    ::GetDlgItemTextW(m_hWnd, kTimeId, text, MAX_PATH);
    return text;
}

void CPlayerWnd::ShowNotice(const CString& text)
{
    m_noticeShown = true;
    m_noticeUntil = ::GetTickCount() + kNoticeMs;
    ::SetDlgItemTextW(m_hWnd, kTimeId, text);
    ::SetTimer(m_hWnd, kSnapshotTimer, kSnapshotPollMs, nullptr);
}

CString CPlayerWnd::SnapshotNotice(HWND line, const CString& path)
{
    // The notice always says where the picture went, in a folder a user can find: the whole name
    // and the whole folder; else the name gives up characters from its middle before the folder,
    // down to its ends; else the folder gives up characters from the middle of what leads to its
    // last folder name, which stays whole; else that folder alone, without the name.
    const int slash = path.ReverseFind(L'\\');
    const CString file = path.Mid(slash + 1), folder = path.Left(slash);
    const CString withFolder = LangMgr::GetText(L"snapshot_saved");
    auto compose = [&](const CString& name, const CString& where) {
        CString composed;
        composed.Format(withFolder, static_cast<LPCWSTR>(name), static_cast<LPCWSTR>(where));
        return composed;
    };
    const CString savedIn = LangMgr::GetText(L"snapshot_saved_in");
    auto composeAlone = [&](const CString& where) {
        CString composed;
        composed.Format(savedIn, static_cast<LPCWSTR>(where));
        return composed;
    };
    // The folder shortened before its last folder name ("Z:\ho...\holiday snapshots").
    const int last = folder.ReverseFind(L'\\');
    auto fitFolder = [&](const std::function<CString(const CString&)>& around) {
        if (last <= 0)
            return around(folder);
        const CString lead = folder.Left(last), lastName = folder.Mid(last);
        return FitTextToControl(line, lead, [&](const CString& shownLead) { return around(shownLead + lastName); });
    };
    const int bare = compose(CString(), folder).GetLength();
    const CString text = FitTextToControl(line, file, [&](const CString& name) { return compose(name, folder); });
    if (TextFitsControl(line, text) && text.GetLength() - bare >= (std::min)(file.GetLength(), kLeastNameLength))
        return text;
    const CString ends = NameEnds(file);
    const CString shortened = fitFolder([&](const CString& where) { return compose(ends, where); });
    if (TextFitsControl(line, shortened))
        return shortened;
    // No room for the name beside the folder: the folder alone says where the picture went.
    const CString alone = fitFolder(composeAlone);
    if (TextFitsControl(line, alone))
        return alone;
    // A line too narrow even for the last folder name: as much of the folder as it holds.
    return FitTextToControl(line, folder, composeAlone);
}

void CPlayerWnd::CheckSnapshots()
{
    const DWORD now = ::GetTickCount();
    for (auto waiting = m_snapshotsWaiting.begin(); waiting != m_snapshotsWaiting.end();)
    {
        // What the player reports, not whether a file stands there: a name the code page cannot
        // spell has its file made before the player is asked.
        const CString& path = *waiting;
        const int outcome = CVideoManager::SnapshotOutcome(path);
        if (outcome == kSnapshotWaiting)
        {
            ++waiting;
            continue;
        }
        if (outcome == kSnapshotSaved)
            ShowNotice(SnapshotNotice(::GetDlgItem(m_hWnd, kTimeId), path));
        else
            ShowNotice(LangMgr::GetText(L"snapshot_not_saved"));
        waiting = m_snapshotsWaiting.erase(waiting);
    }
    if (m_noticeShown && int(m_noticeUntil - now) <= 0)
    {
        m_noticeShown = false;
        SetTimeText(m_timeSeconds);
    }
    if (!m_noticeShown && m_snapshotsWaiting.empty())
        ::KillTimer(m_hWnd, kSnapshotTimer);
}

void CPlayerWnd::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kButtonCount; ++i)
        DDX_Control(dx, kButtons[i], m_buttons[i]);
}

BOOL CPlayerWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect area;
    ::GetClientRect(m_hWnd, &area);
    area.DeflateRect(kAreaMargin, kAreaMargin);
    // The picture ends a little above the time under it.
    RECT time = {};
    ::GetWindowRect(Item(kTimeId), &time);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&time), 2);
    area.bottom = time.top - kAreaGap;
    m_picture.Create(this);
    ShowPlaceholder();
    ::MoveWindow(m_picture.GetSafeHwnd(), area.left, area.top, area.Width(), area.Height(), TRUE);

    ::SendDlgItemMessageW(m_hWnd, kVolumeId, TBM_SETRANGE, FALSE, MAKELPARAM(0, kVolumeMax));
    ::SendDlgItemMessageW(m_hWnd, kVolumeId, TBM_SETPOS, TRUE, m_settings->volume);
    SetTimeText(-1);

    for (CButtonST& button : m_buttons)
    {
        button.m_bTransparent = TRUE;
        button.m_crTransparent = kTransparentColour;
    }
    ReloadTexts();
    EnableItem(kPlayId, false);
    EnableItem(kStopId, false);
    EnableItem(kSnapshotId, false);
    EnableItem(kPositionId, false);
    return TRUE;
}

LRESULT CPlayerWnd::OnPanelReloadTexts(WPARAM, LPARAM)
{
    ReloadTexts();
    return 0;
}

void CPlayerWnd::ReloadTexts()
{
    const bool playing = m_session.GetState() == CPreviewSession::kPlaying;
    SetButton(kPlayId, playing ? kPauseBitmap : kPlayBitmap, playing ? L"tip_player_pause" : L"tip_player_play");
    SetButton(kStopId, kStopBitmap, L"tip_player_stop");
    SetButton(kSoundId, m_settings->silent ? kSoundOffBitmap : kSoundOnBitmap,
              m_settings->silent ? L"tip_player_voice_no" : L"tip_player_voice");
    SetButton(kSnapshotId, kSnapshotBitmap, L"tip_player_snap");
}

void CPlayerWnd::OnOK()
{
}

void CPlayerWnd::OnCancel()
{
}

void CPlayerWnd::ShowTask(int taskId)
{
    if (taskId == -1)
    {
        m_shownTaskId = -1;
        m_playWhenEnded = false;
        m_endShown = false;
        OnStop();
        EnableItem(kPlayId, false);
        EnableItem(kStopId, false);
        EnableItem(kSnapshotId, false);
        ShowPlaceholder();
        SetTimeText(-1);
        ::InvalidateRect(m_picture.GetSafeHwnd(), nullptr, TRUE);
        return;
    }
    ConvertTask* task = nullptr;
    if (!CVideoManager::FindTask(taskId, &task))
    {
        EnableItem(kPlayId, false);
        EnableItem(kStopId, false);
        EnableItem(kSnapshotId, false);
        ShowPlaceholder();
        m_shownTaskId = -1;
        SetTimeText(-1);
        return;
    }
    // The same task told again keeps what the panel shows: its running preview, or its last picture.
    const bool same = taskId == m_shownTaskId;
    m_shownTaskId = taskId;
    EnableItem(kPlayId, true);
    EnableItem(kSnapshotId, true);
    if (m_session.PreviewId() > 0)
    {
        if (m_session.PlayingTaskId() == taskId)
            return;
        // The preview follows the selection: the other task's preview stops, and the selected clip shows.
        OnStop();
        return;
    }
    if (same && m_endShown)
        return;
    m_endShown = false;
    EnableItem(kPositionId, false);
    ShowShownClip();
}

void CPlayerWnd::ShowShownClip()
{
    ConvertTask* task = ShownTask();
    SetTimeText(-1);
    SetPositionRange(task ? static_cast<int>(task->m_mediaInfo.duration / 1000000) : 0);
    if (task)
        m_picture.LoadBitmapFile(CVideoManager::GetThumbnail(m_shownTaskId));
    else
        ShowPlaceholder();
    ::RedrawWindow(m_picture.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPlayerWnd::SetPositionRange(int seconds)
{
    // Thumb and channel drawn anew at once, so that no thumb of the old range is left standing.
    HWND slider = Item(kPositionId);
    ::SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, seconds));
    PlaceThumb(slider, 0);
    ::RedrawWindow(slider, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPlayerWnd::PlaceThumb(HWND slider, int position)
{
    // The trackbar works out where its thumb stands only when a position it redraws differs from
    // the one before: not for a new range, nor for a position set without redrawing. Its thumb
    // would be drawn where the old position stood, and stay there as a second one once the next
    // move repaints only around the new. Passing through another position places it anew.
    const int low = static_cast<int>(::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    if (high == low)
        ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, high + 1);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, position == low ? low + 1 : low);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
    if (high == low)
        ::SendMessageW(slider, TBM_SETRANGEMAX, TRUE, high);
}

void CPlayerWnd::OnPlayPause()
{
    switch (m_session.GetState())
    {
    case CPreviewSession::kPlaying:
        if (!m_session.Pause())
        {
            OnStop();
            return;
        }
        ::KillTimer(m_hWnd, kPositionTimer);
        SetButton(kPlayId, kPlayBitmap, L"tip_player_play");
        break;
    case CPreviewSession::kPaused:
        if (!m_session.Resume())
        {
            OnStop();
            return;
        }
        ::SetTimer(m_hWnd, kPositionTimer, kPositionPeriodMs, nullptr);
        SetButton(kPlayId, kPauseBitmap, L"tip_player_pause");
        break;
    default:
        // The stopped player still closes: the start waits for it without holding the window.
        if (CPreviewSession::PlayerEnding())
        {
            m_playWhenEnded = true;
            ::SetTimer(m_hWnd, kEndingTimer, kEndingPollMs, nullptr);
            return;
        }
        m_playWhenEnded = false;
        if (!m_session.Start(m_shownTaskId, m_picture.GetSafeHwnd()))
            return;
        m_endShown = false;
        EnableItem(kStopId, true);
        EnableItem(kPositionId, true);
        SetPositionRange(m_session.PlayingSeconds());
        ::SetTimer(m_hWnd, kPositionTimer, kPositionPeriodMs, nullptr);
        SetButton(kPlayId, kPauseBitmap, L"tip_player_pause");
        break;
    }
    Repaint();
}

void CPlayerWnd::OnStop()
{
    if (m_session.PreviewId() < 1)
        return;
    ::KillTimer(m_hWnd, kPositionTimer);
    EnableItem(kPositionId, false);
    const int stoppedTaskId = m_session.PlayingTaskId();
    m_session.Stop();
    m_endShown = false;
    SetButton(kPlayId, kPlayBitmap, L"tip_player_play");
    if (stoppedTaskId != m_shownTaskId && ShownTask())
        ShowShownClip(); // another row was selected while it played
    else
    {
        SetPositionRange(ShownTask() ? static_cast<int>(ShownTask()->m_mediaInfo.duration / 1000000) : 0);
        ShowPlaceholder();
        SetTimeText(-1);
    }
    EnableItem(kPlayId, ShownTask() != nullptr);
    EnableItem(kStopId, false);
    Repaint();
}

void CPlayerWnd::StopAtTheEnd()
{
    // A file without pictures shows its thumbnail, not the last of its waveform.
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    const ConvertTask* played = m_session.PlayingTask();
    const bool pictured = played && played->m_mediaInfo.hasVideo && m_session.CopyPicture(&pixels, &width, &height);
    const int seconds = m_session.PlayingSeconds();
    const bool shown = m_session.PlayingTaskId() == m_shownTaskId;
    OnStop();
    if (!shown || !ShownTask())
        return;
    if (pictured)
        m_picture.ShowPixels(pixels.data(), width, height);
    else
        m_picture.LoadBitmapFile(CVideoManager::GetThumbnail(m_shownTaskId));
    m_endShown = true;
    PlaceThumb(Item(kPositionId), seconds);
    SetTimeText(seconds);
    Repaint();
}

void CPlayerWnd::StopWithNotice(LPCWSTR textKey)
{
    OnStop();
    ShowNotice(LangMgr::GetText(textKey));
}

void CPlayerWnd::OnMute()
{
    m_session.SetSilent(!m_settings->silent);
    SetButton(kSoundId, m_settings->silent ? kSoundOffBitmap : kSoundOnBitmap,
              m_settings->silent ? L"tip_player_voice_no" : L"tip_player_voice");
    Repaint();
}

void CPlayerWnd::OnSnapshot()
{
    // Without a preview there is no picture to save: the line under the picture says so.
    if (!m_session.PlayingTask())
    {
        ShowNotice(LangMgr::GetText(L"snapshot_needs_preview"));
        return;
    }
    CString written;
    if (m_session.Snapshot(&written))
    {
        m_snapshotsWaiting.push_back(written);
        ::SetTimer(m_hWnd, kSnapshotTimer, kSnapshotPollMs, nullptr);
        return;
    }
    const CString folder = m_session.SnapshotFolder();
    AfxMessageBox(CPreviewSession::EnsureFolder(folder) ? LangMgr::GetText(L"err_snapshot") : FolderRefusalText(folder),
                  MB_OK);
}

void CPlayerWnd::JumpToClick(HWND slider)
{
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(slider, &cursor);
    RECT channel = {};
    ::SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const int low = static_cast<int>(::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    const int width = channel.right - channel.left;
    if (width <= 0)
        return;
    const int position = low + (cursor.x - channel.left) * (high - low) / width;
    ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
}

void CPlayerWnd::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    HWND slider = bar ? bar->GetSafeHwnd() : nullptr;
    if (!ShownTask())
        return;
    if (slider == Item(kPositionId))
    {
        if (m_session.PreviewId() > 0 ? m_session.PlayingSeconds() <= 0
                                      : ShownTask()->m_mediaInfo.duration / 1000000 <= 0)
            return;
        m_dragging = TRUE;
        if (code == TB_PAGEUP || code == TB_PAGEDOWN)
            JumpToClick(slider);
        else if (code == TB_THUMBTRACK || code == TB_ENDTRACK)
            SetTimeText(static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
    }
    else if (slider == Item(kVolumeId))
    {
        if (code == TB_PAGEUP || code == TB_PAGEDOWN)
            JumpToClick(slider);
        // Always stored, so that the next preview starts at the chosen volume.
        if (code == TB_ENDTRACK || code == TB_PAGEUP || code == TB_PAGEDOWN || code == TB_THUMBPOSITION)
            m_session.SetVolume(static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
    }
    CDialog::OnHScroll(code, position, bar);
}

void CPlayerWnd::OnPositionReleased(NMHDR*, LRESULT* result)
{
    *result = 0;
    HWND slider = Item(kPositionId);
    if (m_session.PreviewId() < 1)
    {
        ::SendMessageW(slider, TBM_SETPOS, TRUE, 0);
        m_dragging = FALSE;
        return;
    }
    m_session.Seek(static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
    m_skipTicks = kSkipTicksAfterSeek;
    m_dragging = FALSE;
}

void CPlayerWnd::OnTimer(UINT_PTR id)
{
    if (id == kSnapshotTimer)
    {
        CheckSnapshots();
        return;
    }
    if (id == kEndingTimer)
    {
        if (CPreviewSession::PlayerEnding())
            return;
        ::KillTimer(m_hWnd, kEndingTimer);
        if (m_playWhenEnded)
        {
            m_playWhenEnded = false;
            if (m_session.PreviewId() < 1 && ShownTask())
                OnPlayPause();
        }
        return;
    }
    if (id == kPositionTimer && !m_dragging)
    {
        if (m_skipTicks > 0)
            --m_skipTicks;
        else
        {
            const int status = m_session.Status();
            const int seconds = m_session.PollPosition();
            if (status == kPreviewAtEnd && seconds >= 0)
                StopAtTheEnd();
            else if (status == kPreviewNoSoundDevice)
                StopWithNotice(L"preview_no_sound_device");
            else if (status == kPreviewOpenFailed)
                StopWithNotice(L"preview_cannot_play");
            else if (seconds >= 0)
            {
                ::SendDlgItemMessageW(m_hWnd, kPositionId, TBM_SETPOS, TRUE, seconds);
                SetTimeText(seconds);
            }
            else
                OnStop();
        }
    }
    CDialog::OnTimer(id);
}

BOOL CPlayerWnd::PreTranslateMessage(MSG* pMsg)
{
    // Disabled buttons get no mouse messages of their own: relay them, so their tips still show.
    for (CButtonST& button : m_buttons)
        if (button.GetSafeHwnd())
            button.RelayToolTipForDisabled(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPlayerWnd::OnToolTipNeedText(UINT, NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    HWND volume = Item(kVolumeId);
    if ((info->uFlags & TTF_IDISHWND) && reinterpret_cast<HWND>(header->idFrom) == volume)
    {
        const int low = static_cast<int>(::SendMessageW(volume, TBM_GETRANGEMIN, 0, 0));
        const int high = static_cast<int>(::SendMessageW(volume, TBM_GETRANGEMAX, 0, 0));
        const int position = static_cast<int>(::SendMessageW(volume, TBM_GETPOS, 0, 0));
        CString text;
        text.Format(L"%d%%", high > low ? position * 100 / (high - low) : 0);
        ::lstrcpynW(info->szText, text, sizeof(info->szText) / sizeof(info->szText[0]));
    }
    *result = 0;
    return TRUE;
}

void CPlayerWnd::OnDestroy()
{
    ::KillTimer(m_hWnd, kPositionTimer);
    ::KillTimer(m_hWnd, kSnapshotTimer);
    ::KillTimer(m_hWnd, kEndingTimer);
    m_session.Stop();
    CDialog::OnDestroy();
}
