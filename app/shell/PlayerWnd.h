#pragma once
// The preview panel of the main window: plays the selected task's source in its picture area,
// with a position slider, elapsed time and duration, play/pause, stop, sound and snapshot
// buttons and a volume slider. The task list tells it the task to show; the engine's preview
// player does the playing.
#include "app/shell/BaseWnd.h"
#include "app/shell/ButtonST.h"
#include "app/shell/PreviewSession.h"

#include <vector>

class CPlayerWnd : public CDialog
{
  public:
    enum
    {
        IDD = 136,
        kTimeId = 1036,
        kPositionId = 1032,
        kPlayId = 1022,
        kStopId = 1025,
        kSoundId = 1028,
        kVolumeId = 1034,
        kSnapshotId = 1030,
        kPlayBitmap = 148,
        kPauseBitmap = 427,
        kStopBitmap = 428,
        kSoundOnBitmap = 149,
        kSoundOffBitmap = 429,
        kSnapshotBitmap = 430,
    };
    static const UINT_PTR kPositionTimer = 102;
    static const UINT kPositionPeriodMs = 500;
    static const int kSkipTicksAfterSeek = 2;
    // A snapshot is waited for as long as the preview has it pending (a snapshot asked before the
    // first picture waits for that picture), and its name then stands in place of the time for a
    // while.
    static const UINT_PTR kSnapshotTimer = 103;
    static const UINT kSnapshotPollMs = 100;
    static const DWORD kNoticeMs = 3000;
    // A Play clicked while a stopped player still closes on its own thread starts once it has
    // closed; looked at this often.
    static const UINT_PTR kEndingTimer = 104;
    static const UINT kEndingPollMs = 100;
    static const int kAreaMargin = 10;
    // Pixels between the picture area and the time under it.
    static const int kAreaGap = 4;
    static const int kButtonCount = 4;
    // The colour of the button pictures' background, drawn transparent.
    static const COLORREF kTransparentColour = RGB(255, 0, 255);
    // The background of the idle picture, which shows the panel's colour in its place.
    static const COLORREF kPlaceholderBackground = RGB(255, 255, 255);

    explicit CPlayerWnd(PreviewSettings* settings);
    ~CPlayerWnd() override;

    BOOL Create(CWnd* parent);
    // The task to show (-1 for none): a preview of another task stops, and the panel shows the
    // task's clip, ready to play; a running preview of the same task goes on.
    void ShowTask(int taskId);
    void ReloadTexts();

    afx_msg void OnPlayPause();
    afx_msg void OnStop();
    afx_msg void OnMute();
    afx_msg void OnSnapshot();

    CPreviewSession& Session()
    {
        return m_session;
    }
    CBaseWnd& PictureArea()
    {
        return m_picture;
    }
    // The picture button of a control id (play, stop, sound or snapshot).
    CButtonST& Button(int id);
    int ShownTaskId() const
    {
        return m_shownTaskId;
    }
    // The device frame picture shown while nothing plays.
    static CString DevicePicture();
    // Shows the idle picture on the panel's background.
    void ShowPlaceholder();
    // The line under the picture: the time, or a short notice in its place.
    CString TimeLine() const;
    // The notice for a snapshot written to path, fitted to the line's width: it always names the
    // folder, with the file's name shortened in its middle where both do not fit.
    static CString SnapshotNotice(HWND line, const CString& path);

  protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnPositionReleased(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnPanelReloadTexts(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

  private:
    ConvertTask* ShownTask() const;
    void SetButton(int id, int bitmap, LPCWSTR tipKey);
    void SetTimeText(int seconds);
    // Shows the text in place of the time for a while.
    void ShowNotice(const CString& text);
    // Says which snapshots were written (or could not be), and puts the time back after a notice.
    void CheckSnapshots();
    // The shown task's time, position range and thumbnail, as when it is selected with nothing playing.
    void ShowShownClip();
    void SetPositionRange(int seconds);
    // The preview played to its end: it stops on its last picture with the whole clip's time, and
    // Play plays it again.
    void StopAtTheEnd();
    // The preview ended without playing: stopped, with the cause in place of the time.
    void StopWithNotice(LPCWSTR textKey);
    // Moves the slider's thumb to the position and has it drawn there, whatever the range was.
    static void PlaceThumb(HWND slider, int position);
    void JumpToClick(HWND slider);
    void Repaint();
    void EnableItem(int id, bool enable);
    HWND Item(int id) const
    {
        return ::GetDlgItem(m_hWnd, id);
    }

    PreviewSettings* m_settings;
    CPreviewSession m_session;
    CBaseWnd m_picture;
    CButtonST m_buttons[kButtonCount];
    int m_shownTaskId;
    BOOL m_dragging;
    int m_skipTicks;
    // The shown task's last picture stands in the picture area after its preview played to the end.
    bool m_endShown = false;
    // The time shown under the picture (-1 for none), kept while a notice stands in its place.
    int m_timeSeconds = -1;
    DWORD m_noticeUntil = 0;
    bool m_noticeShown = false;
    // Play was clicked while the stopped player still closed: the preview starts once it has.
    bool m_playWhenEnded = false;
    // Snapshot files asked of the player and not reported yet.
    std::vector<CString> m_snapshotsWaiting;
};
