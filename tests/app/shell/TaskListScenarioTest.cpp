// The task list panel driven inside the running program as a user drives it: files dropped on it,
// conversions started, paused, stopped and deleted from the frame's commands, the completion
// action, closing while converting, column sorting, the log window, the properties dialog and a
// language switch. Outputs are read back from disk.
#include "ShellHarness.h"

#include "MediaReadBack.h"
#include "LetterInk.h"
#include "ModalScript.h"
#include "RealInput.h"
#include "TestMedia.h"
#include "TextFiles.h"
#include "tests/app/core/CoreTestUtil.h"
#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/core/Profiles.h"
#include "DibCanvas.h"
#include "DropFiles.h"
#include "JobFixture.h"
#include "app/core/VideoManager.h"
#include "app/shell/CustomSplitDlg.h"
#include "app/shell/FailureText.h"
#include "app/shell/ListWnd.h"
#include "app/shell/LogDialog.h"
#include "app/shell/MainWnd.h"
#include "app/shell/ParamWnd.h"
#include "app/shell/PlayerWnd.h"
#include "app/shell/PropGeneralPage.h"
#include "app/shell/PropertyDlg.h"
#include "app/shell/ReelwrightApp.h"
#include "app/shell/TaskCells.h"
#include "engine/Encoder.h"
#include "engine/Engine.h"
#include "engine/converter/FFMpegEncoder.h"
#include "engine/converter/RunningConversions.h"
#include "resources/resource.h"

#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using shelltest::ShellHarness;
using shelltest::Wide;

namespace
{
// Waits (pumping the program's messages) until the condition holds; false after a generous
// safety limit, which only a hang reaches.
const DWORD kHangLimitMs = 180000;
// Turns a job of the closing test takes before the turn limit holds it (rwtest::TurnHold).
const long kCaughtAfterTurns = 200;
// Turns a job of a short clip takes before the turn limit holds it: far from its end.
const long kShownAfterTurns = 20;
// A second of small pictures with sound, a quick clip to convert: for the jobs of the tests that
// convert many tasks to their end and check their order, count and wholeness, not the picture's size
// or the clip's length.
const char* const kQuickClip = "seed_h264_aac.mp4";
const double kQuickClipSeconds = 1.0;
// How far a whole output's length may be from its source's.
const double kLengthSlack = 0.25;

bool PumpUntil(ShellHarness& shell, const std::function<bool()>& done, const std::function<void()>& each = nullptr)
{
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        shell.Pump(1);
        if (each)
            each();
        if (done())
            return true;
        if (::GetTickCount() - start > kHangLimitMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

// Pumps until the condition holds, as long as the measure keeps moving: false once it has stood
// still for the safety limit. A wait whose length grows with its work (a thousand files added,
// seconds on a quiet machine and minutes on a loaded one) only hangs when its work stops.
bool PumpWhileMoving(ShellHarness& shell, const std::function<bool()>& done, const std::function<long()>& measure)
{
    long last = measure();
    DWORD still = ::GetTickCount();
    for (;;)
    {
        shell.Pump(1);
        if (done())
            return true;
        const long now = measure();
        if (now != last)
        {
            last = now;
            still = ::GetTickCount();
        }
        else if (::GetTickCount() - still > kHangLimitMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

// Tells work that stopped from work that takes long: stalled once the measure has stood still
// for the safety limit, however long it has moved before.
class StallWatch
{
  public:
    explicit StallWatch(long long measure) : m_last(measure), m_since(::GetTickCount())
    {
    }
    bool Stalled(long long measure)
    {
        if (measure == m_last)
            return ::GetTickCount() - m_since > kHangLimitMs;
        m_last = measure;
        m_since = ::GetTickCount();
        return false;
    }

  private:
    long long m_last;
    DWORD m_since;
};

CString WinPathOf(const std::string& unixPath)
{
    return Wide(rwtest::ToWin32Path(unixPath));
}

bool CopyMedia(const char* name, const std::string& to)
{
    return ::CopyFileW(WinPathOf(rwtest::Media(name)), WinPathOf(to), FALSE) != FALSE;
}

std::string Cell(CListWnd* list, int row, int column)
{
    return rwtest::Utf8(list->m_list.GetItemText(row, column));
}

std::string Text(LPCWSTR key)
{
    return rwtest::Utf8(LangMgr::GetText(key));
}

// Runs the action, which asks a question in a message box, and gives the answer (after running
// `meanwhile` while the box is open); the question.
std::string AnswerQuestion(const std::function<void()>& action, int answer,
                           const std::function<void()>& meanwhile = nullptr)
{
    std::string question;
    rwtest::RunModalScript(
        [&] {
            action();
            return INT_PTR(0);
        },
        {[&question, answer, &meanwhile](HWND box) {
            if (meanwhile)
                meanwhile();
            for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            {
                WCHAR text[512] = {}, kind[16] = {};
                ::GetClassNameW(child, kind, 16);
                if (::lstrcmpiW(kind, L"Static") == 0 && ::GetWindowTextW(child, text, 512) > 0)
                    question += rwtest::Utf8(text);
            }
            ::SendMessageW(box, WM_COMMAND, answer, 0);
        }});
    return question;
}

ConvertTask* TaskOf(CListWnd* list, int row)
{
    ConvertTask* task = nullptr;
    return CVideoManager::FindTask(list->TaskIdOfRow(row), &task) ? task : nullptr;
}

// The Unix path of a task's output (the engine may know it by its short name).
std::string OutputOf(const ConvertTask& task)
{
    return coretest::UnixOf(task.m_job.outputPath);
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(WinPathOf(folder) + L"\\*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(rwtest::Utf8(found.cFileName));
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

struct FindById
{
    int id;
    HWND found;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM data)
{
    FindById* find = reinterpret_cast<FindById*>(data);
    if (::GetDlgCtrlID(window) == find->id)
    {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

// A control anywhere below a window.
HWND Descendant(HWND root, int id)
{
    FindById find = {id, nullptr};
    ::EnumChildWindows(root, MatchControl, LPARAM(&find));
    return find.found;
}

std::string WindowText(HWND window)
{
    WCHAR text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return rwtest::Utf8(text);
}

// Whether what waits to be repainted in a window lies within the cells (within its client area)
// and reaches each of them.
bool PendingIsWithin(HWND window, const std::vector<CRect>& cells)
{
    RECT client;
    ::GetClientRect(window, &client);
    HRGN pending = ::CreateRectRgn(0, 0, 0, 0), cellsRegion = ::CreateRectRgn(0, 0, 0, 0);
    HRGN part = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(window, pending, FALSE);
    bool within = true;
    for (const CRect& cell : cells)
    {
        RECT shown;
        ::IntersectRect(&shown, &cell, &client);
        HRGN one = ::CreateRectRgnIndirect(&shown);
        ::CombineRgn(cellsRegion, cellsRegion, one, RGN_OR);
        within = within && ::CombineRgn(part, pending, one, RGN_AND) != NULLREGION;
        ::DeleteObject(one);
    }
    within = within && ::CombineRgn(part, pending, cellsRegion, RGN_DIFF) == NULLREGION;
    ::DeleteObject(part);
    ::DeleteObject(pending);
    ::DeleteObject(cellsRegion);
    return within;
}

// The list's client area as the list paints it (into a bitmap, through its own painting).
std::unique_ptr<DibCanvas> PrintList(CListWnd* list)
{
    CRect client;
    list->m_list.GetClientRect(&client);
    std::unique_ptr<DibCanvas> canvas(new DibCanvas(client.Width(), client.Height()));
    list->m_list.SendMessage(WM_PRINTCLIENT, WPARAM(canvas->dc()), PRF_CLIENT | PRF_ERASEBKGND);
    return canvas;
}

bool SamePixels(const DibCanvas& a, const DibCanvas& b, const CRect& area)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (a.Rgb(x, y) != b.Rgb(x, y))
                return false;
    return true;
}

// The entries of an error list dialog: file name and reason.
std::vector<std::pair<std::string, std::string>> ErrorEntries(HWND dialog)
{
    std::vector<std::pair<std::string, std::string>> entries;
    HWND control = ::GetDlgItem(dialog, IDC_ERRORLIST);
    const int count = int(::SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
    {
        WCHAR name[MAX_PATH] = {}, reason[512] = {};
        LVITEMW item = {};
        item.pszText = name;
        item.cchTextMax = MAX_PATH;
        ::SendMessageW(control, LVM_GETITEMTEXTW, row, LPARAM(&item));
        item.iSubItem = 1;
        item.pszText = reason;
        item.cchTextMax = 512;
        ::SendMessageW(control, LVM_GETITEMTEXTW, row, LPARAM(&item));
        entries.push_back({rwtest::Utf8(name), rwtest::Utf8(reason)});
    }
    return entries;
}

// What a task record holds once it is added, as one text to compare.
std::string Describe(const ConvertTask& task)
{
    const TaskMediaInfo& media = task.m_mediaInfo;
    std::ostringstream text;
    text << rwtest::Utf8(task.m_displayName) << '|' << rwtest::Utf8(task.m_sourcePath) << '|'
         << rwtest::Utf8(task.m_durationText) << '|' << task.m_state << '|' << task.m_jobId << '|'
         << task.m_job.sourcePath << '|' << task.m_job.outputPath << '|' << task.m_job.argumentText << '|'
         << rwtest::Utf8(task.m_setting.m_name) << '|' << task.EstimateOutputSize() << '|' << media.duration << '|'
         << media.fileSize << '|' << rwtest::Utf8(media.container) << '|' << media.hasVideo << '|'
         << rwtest::Utf8(media.videoCodec) << '|' << media.frameRate << '|' << media.width << 'x' << media.height << '|'
         << rwtest::Utf8(media.pixelFormat) << '|' << media.videoBitRate << '|' << media.hasAudio << '|'
         << rwtest::Utf8(media.audioCodec) << '|' << media.sampleRate << '|' << media.bitsPerSample << '|'
         << media.channels << '|' << rwtest::Utf8(media.sampleFormat) << '|' << media.audioBitRate << '|'
         << media.hasSubtitles << '|' << media.reserved << '|' << rwtest::Utf8(media.subtitleCodec);
    return text.str();
}

// The program with the settings a scenario needs, and the task list panel.
class TaskListScenario : public ::testing::Test
{
  protected:
    void Start(const std::string& name, int maxTasks, int completionAction, const std::string& extra = "")
    {
        m_shell.reset(new ShellHarness("TaskList" + name));
        m_outputs = m_shell->Path("out folder");
        m_sources = m_shell->Path("My clips v1.0. new");
        ::CreateDirectoryW(WinPathOf(m_sources), nullptr);
        shelltest::WriteFile(m_shell->Path("Reelwright.xml"),
                             "<?xml version=\"1.0\"?><Corvantis><Basic><del_uncompleted>true</del_uncompleted>"
                             "<action_completed>" +
                                 std::to_string(completionAction) + "</action_completed><max_tasks>" +
                                 std::to_string(maxTasks) + "</max_tasks><output_path>" +
                                 rwtest::ToWin32Path(m_outputs) + "</output_path>" + extra + "</Basic></Corvantis>");
        // The target panel offers the newest folder of its history.
        ::CreateDirectoryW(WinPathOf(m_outputs), nullptr);
        ::WritePrivateProfileStringW(L"OutputDir", L"0", WinPathOf(m_outputs),
                                     WinPathOf(m_shell->Path("Reelwright.ini")));
        ASSERT_TRUE(m_shell->Start());
        m_list = m_shell->Frame()->ListPanel();
        ASSERT_NE(m_list, nullptr);
    }
    // The shutdown seam a test set stays until the next program folder is made: the program may
    // still finish its tasks while it stops.
    void TearDown() override
    {
        if (m_shell)
            m_shell->Stop();
    }

    // Copies test media into the sources folder under the given names; their Win32 paths.
    std::vector<CString> Sources(const std::vector<std::pair<const char*, std::string>>& files)
    {
        std::vector<CString> paths;
        for (const auto& file : files)
        {
            const std::string path = m_sources + "/" + file.second;
            EXPECT_TRUE(CopyMedia(file.first, path)) << file.second;
            paths.push_back(WinPathOf(path));
        }
        return paths;
    }
    // Copies of the clip named "clip 0.mp4" to "clip <count - 1>.mp4" in the sources folder.
    std::vector<CString> NumberedClips(int count)
    {
        std::vector<std::pair<const char*, std::string>> files;
        for (int i = 0; i < count; ++i)
            files.push_back({rwtest::kClipMp4, "clip " + std::to_string(i) + ".mp4"});
        return Sources(files);
    }
    // Drops the files and waits until each has become a row or an entry of the error list.
    void Drop(const std::vector<CString>& paths)
    {
        m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(paths)), 0);
        EXPECT_TRUE(WaitForAdding());
        m_shell->Pump();
    }
    // Drops files of which some are refused: the entries of the error list that comes once every
    // file is in, and its title.
    std::vector<std::pair<std::string, std::string>> DropWithErrors(const std::vector<CString>& paths,
                                                                    std::string* title = nullptr)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        rwtest::RunModalScript(
            [&] {
                m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(paths)), 0);
                return INT_PTR(WaitForAdding());
            },
            {[&](HWND dialog) {
                if (title)
                    *title = WindowText(dialog);
                entries = ErrorEntries(dialog);
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }});
        return entries;
    }
    // The files are probed on worker threads: waits until the last added file has its row, for as
    // long as rows keep coming.
    bool WaitForAdding()
    {
        return PumpWhileMoving(
            *m_shell, [&] { return !m_list->IsAdding(); }, [&] { return long(m_list->m_list.GetItemCount()); });
    }
    void Command(UINT id)
    {
        m_shell->Frame()->SendMessage(WM_COMMAND, id, 0);
    }
    // A key pressed on the list (with Ctrl where asked), its message handled alone, as the
    // program's loop handles it.
    void PressListKey(UINT vk, bool control)
    {
        BYTE keys[256] = {};
        keys[VK_CONTROL] = control ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG msg = {m_list->m_list.m_hWnd, WM_KEYDOWN, vk, 1, 0, {0, 0}};
        if (!m_shell->App()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    }
    // Checks only the row, starts it and pauses it at once; its task, or null when it did not run
    // and pause.
    ConvertTask* StartOnlyAndPause(int row)
    {
        for (int other = 0; other < m_list->m_list.GetItemCount(); ++other)
            m_list->m_list.SetCheck(other, other == row);
        // The job waits before its first turn until it is paused, however fast the machine.
        rwtest::TurnHold hold(0);
        Command(ID_ACTION_START);
        ConvertTask* task = TaskOf(m_list, row);
        EXPECT_EQ(task->m_state, kTaskRunning);
        Command(ID_ACTION_PAUSE);
        EXPECT_EQ(task->m_state, kTaskPaused);
        return task->m_state == kTaskPaused ? task : nullptr;
    }
    void AddThreeWithSubtitles(const std::string& name);
    void CloseStoppingTheJobs(const std::vector<int>& jobs);
    // One short clip's task started, its job held before its first turn by the caller's hold: the
    // job, null (with a failure) where it did not start.
    CEncoder* StartOneHeld(const std::string& name)
    {
        Start(name, 1, 0);
        Drop(Sources({{rwtest::kClipMp4, "first.mp4"}}));
        EXPECT_EQ(m_list->m_list.GetItemCount(), 1);
        Command(ID_ACTION_START);
        ConvertTask* task = TaskOf(m_list, 0);
        EXPECT_TRUE(task && task->m_state == kTaskRunning) << (task ? task->m_log : CString());
        return task ? EngineFindJob(task->m_jobId) : nullptr;
    }
    // Waits until no task is running or queued and the progress timer has stopped.
    bool WaitForTheEnd(const std::function<void()>& each = nullptr)
    {
        return PumpUntil(
            *m_shell, [&] { return !m_list || !m_list->ProgressTimerRunning(); }, each);
    }

    std::unique_ptr<ShellHarness> m_shell;
    CListWnd* m_list = nullptr;
    std::string m_outputs;
    std::string m_sources;
};
} // namespace

// Two clips (one named in three scripts) in a folder with dots and spaces and a text file are
// dropped: two checked rows and one error-list entry with its reason. Start converts them one at a
// time; the rows show progress and time left, end "complete" and unchecked, and the outputs read
// back.
TEST_F(TaskListScenario, DroppedClipsConvertOneAtATime)
{
    Start("Drop", 1, 0);
    std::vector<CString> paths =
        Sources({{rwtest::kClipMp4, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xE6\x98\xA0\xE7\x94\xBB \xCF\x84\xCE\xB1.mp4"},
                 {rwtest::kClipAvi, "second clip.avi"}});
    const std::string notes = m_sources + "/notes.txt";
    shelltest::WriteFile(notes, "not a film\n");
    paths.push_back(WinPathOf(notes));

    std::string title;
    const std::vector<std::pair<std::string, std::string>> entries = DropWithErrors(paths, &title);
    m_shell->Pump();
    EXPECT_EQ(title, Text(L"err_title"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "notes.txt");
    EXPECT_EQ(entries[0].second, Text(L"err_add_text"));

    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_TRUE(m_list->m_list.GetCheck(row)) << row;
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnStatus), "-");
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnLength), "00:00:03");
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnPath), rwtest::Utf8(paths[size_t(row)]));
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnSize),
                  rwtest::Utf8(FormatTaskSize(TaskOf(m_list, row)->EstimateOutputSize())));
    }
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnName),
              "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xE6\x98\xA0\xE7\x94\xBB \xCF\x84\xCE\xB1.mp4");
    EXPECT_EQ(Cell(m_list, 1, CListWnd::kColumnName), "second clip.avi");
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnProfile), "DivX Movie");

    // Start: one at a time, in row order; a running row shows its bar and time left. The jobs wait
    // after their first turns until the hold ends, so the running row is caught however fast or
    // slow the machine converts.
    {
        rwtest::TurnHold hold(kShownAfterTurns);
        Command(ID_ACTION_START);
        ASSERT_TRUE(m_list->ProgressTimerRunning());
        EXPECT_TRUE(PumpUntil(*m_shell, [&] {
            const std::string left = Cell(m_list, 0, CListWnd::kColumnTimeLeft);
            return m_list->m_list.RecordOf(0)->barShown && left.size() == 8 && left[2] == ':' && left[5] == ':';
        }));
        EXPECT_EQ(TaskOf(m_list, 0)->m_state, kTaskRunning);
        EXPECT_EQ(TaskOf(m_list, 1)->m_state, kTaskQueued);
        EXPECT_FALSE(m_list->m_list.RecordOf(1)->barShown);
    }
    int mostRunning = CVideoManager::CountRunning();
    ASSERT_TRUE(WaitForTheEnd([&] { mostRunning = std::max(mostRunning, CVideoManager::CountRunning()); }));
    EXPECT_EQ(mostRunning, 1);
    // The engine numbers jobs in the order they are made: the second row's job came after the first's.
    EXPECT_GT(TaskOf(m_list, 0)->m_jobId, 0);
    EXPECT_GT(TaskOf(m_list, 1)->m_jobId, TaskOf(m_list, 0)->m_jobId);
    for (int row = 0; row < 2; ++row)
    {
        SCOPED_TRACE(row);
        const ConvertTask* task = TaskOf(m_list, row);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->m_state, kTaskDone);
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnStatus), Text(L"complete"));
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnTimeLeft), "-");
        EXPECT_FALSE(m_list->m_list.GetCheck(row));
        EXPECT_FALSE(m_list->m_list.RecordOf(row)->barShown);
        const rwtest::ReadBack back = rwtest::ReadMediaFile(OutputOf(*task));
        ASSERT_TRUE(back.opened) << OutputOf(*task);
        EXPECT_NE(back.Find(AVMEDIA_TYPE_VIDEO), nullptr);
        EXPECT_NE(back.Find(AVMEDIA_TYPE_AUDIO), nullptr);
        EXPECT_NEAR(back.seconds, rwtest::kClipSeconds, 0.5);
        // The size written, not the estimate.
        WIN32_FILE_ATTRIBUTE_DATA output = {};
        ASSERT_TRUE(::GetFileAttributesExW(task->m_outputPath, GetFileExInfoStandard, &output));
        const CString written = FormatTaskSize(output.nFileSizeLow);
        EXPECT_NE(written, FormatTaskSize(task->EstimateOutputSize()));
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnSize), rwtest::Utf8(written));
    }
    // The first output keeps the three scripts of its source's name.
    EXPECT_NE(OutputOf(*TaskOf(m_list, 0)).find("\xE6\x98\xA0\xE7\x94\xBB"), std::string::npos);
}

// Many files dropped at once are probed on worker threads, yet become rows in the order they were
// dropped (a file dropped twice twice), each task exactly as adding that file alone makes it; a
// broken file among them gets the entry it always got, in one error list once the drop is in.
TEST_F(TaskListScenario, ManyDroppedFilesKeepTheirOrderAndRecords)
{
    Start("Many", 1, 0);
    const std::pair<const char*, const char*> kinds[] = {{rwtest::kClipMp4, ".mp4"},
                                                         {rwtest::kClipAvi, ".avi"},
                                                         {rwtest::kAudioMp3, ".mp3"},
                                                         {rwtest::kClipMkv, ".mkv"}};
    std::vector<std::pair<const char*, std::string>> files;
    for (int i = 0; i < 60; ++i)
        files.push_back({kinds[i % 4].first, "clip " + std::to_string(i) + kinds[i % 4].second});
    files.insert(files.begin() + 23, {rwtest::kGarbageAvi, "broken.avi"});
    std::vector<CString> dropped = Sources(files);
    dropped.insert(dropped.begin() + 40, dropped[5]);
    std::vector<CString> expected = dropped;
    expected.erase(expected.begin() + 23);

    const std::vector<std::pair<std::string, std::string>> entries = DropWithErrors(dropped);
    m_shell->Pump();
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"broken.avi", Text(L"err_media_probe")}}));

    ASSERT_EQ(m_list->m_list.GetItemCount(), int(expected.size()));
    ASSERT_EQ(g_tasks.size(), expected.size());
    // Every new row selected, the last one focused.
    EXPECT_EQ(m_list->m_list.GetSelectedCount(), UINT(expected.size()));
    EXPECT_EQ(m_list->m_list.GetNextItem(-1, LVNI_FOCUSED), int(expected.size()) - 1);
    int lastId = 0;
    for (int row = 0; row < int(expected.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnPath), rwtest::Utf8(expected[size_t(row)]));
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnStatus), "-");
        EXPECT_TRUE(m_list->m_list.GetCheck(row));
        const ConvertTask* task = TaskOf(m_list, row);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(g_tasks[size_t(row)], task);
        EXPECT_GT(task->m_id, lastId);
        lastId = task->m_id;
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnSize), rwtest::Utf8(FormatTaskSize(task->EstimateOutputSize())));
        const int alone =
            CVideoManager::AddTask(task->m_displayName, expected[size_t(row)], m_shell->App()->m_currentProfile);
        ConvertTask* reference = nullptr;
        ASSERT_TRUE(CVideoManager::FindTask(alone, &reference));
        EXPECT_EQ(Describe(*task), Describe(*reference));
        CVideoManager::RemoveTask(alone);
    }
}

// The list shows its rows as they come: the probes' news of finished files are posted messages,
// which come before a repaint whenever they wait, and while files kept being probed the list was
// never repainted and stayed blank until the last one. Rows are added only once those added before
// were painted, also where the next probe's news came meanwhile.
TEST_F(TaskListScenario, TheListShowsItsRowsAsTheyCome)
{
    const DWORD kNewsWaitMs = 500;
    Start("RowsAsTheyCome", 1, 0);
    const std::vector<CString> dropped = NumberedClips(40);
    m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(dropped)), 0);
    int rows = 0, growths = 0, unpainted = 0;
    auto moved = [&] { return m_list->m_list.GetItemCount() * 1000LL + (long long)m_list->ProbedWaiting(); };
    StallWatch watch(moved());
    while (m_list->IsAdding() && !watch.Stalled(moved()))
    {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        const bool waitingToPaint = ::GetUpdateRect(m_list->m_list.m_hWnd, nullptr, FALSE) != FALSE;
        if (!m_shell->App()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const int now = m_list->m_list.GetItemCount();
        if (now == rows)
            continue;
        unpainted += rows > 0 && waitingToPaint ? 1 : 0;
        rows = now;
        ++growths;
        // The next probe's news, as it comes while the rows wait to be painted (not waited for
        // when none comes).
        if (m_list->IsAdding())
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kNewsWaitMs, QS_POSTMESSAGE);
    }
    EXPECT_FALSE(m_list->IsAdding());
    EXPECT_EQ(int(dropped.size()), m_list->m_list.GetItemCount());
    EXPECT_GT(growths, 0);
    EXPECT_EQ(0, unpainted) << "of " << growths
                            << " messages that added rows, these came before the rows added last "
                               "were painted";
}

namespace
{
// The clocks the list times its turns of adding rows by, the wall clock and the window thread's
// own, each moving on by a step at every reading: each row costs as much as a slow or a loaded
// machine makes it cost, the same on any machine. A loaded machine moves the wall clock by much
// while the thread waits for the processor, and the thread's own clock by little.
class SlowAddClock
{
  public:
    SlowAddClock(double step, double threadStep)
    {
        s_step = step;
        s_threadStep = threadStep;
        CListWnd::s_addClock = Read;
        CListWnd::s_addThreadClock = ReadThread;
    }
    ~SlowAddClock()
    {
        CListWnd::s_addClock = s_saved;
        CListWnd::s_addThreadClock = s_savedThread;
    }

  private:
    static double Read()
    {
        return s_now += s_step;
    }
    static double ReadThread()
    {
        return s_threadNow += s_threadStep;
    }
    static double s_now, s_threadNow;
    static double s_step, s_threadStep;
    static const CListWnd::AddClock s_saved, s_savedThread;
};
double SlowAddClock::s_now = 0;
double SlowAddClock::s_threadNow = 0;
double SlowAddClock::s_step = 0;
double SlowAddClock::s_threadStep = 0;
const CListWnd::AddClock SlowAddClock::s_saved = CListWnd::s_addClock;
const CListWnd::AddClock SlowAddClock::s_savedThread = CListWnd::s_addThreadClock;

// Counts the times the list is told to draw again, that is the shows of the rows added, while it
// lives.
class RedrawCount
{
  public:
    explicit RedrawCount(HWND list) : m_list(list)
    {
        s_count = 0;
        s_next = WNDPROC(::SetWindowLongPtrW(list, GWLP_WNDPROC, LONG_PTR(Counting)));
    }
    ~RedrawCount()
    {
        ::SetWindowLongPtrW(m_list, GWLP_WNDPROC, LONG_PTR(s_next));
    }
    int Count() const
    {
        return s_count;
    }

  private:
    static LRESULT CALLBACK Counting(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETREDRAW && wParam)
            ++s_count;
        return ::CallWindowProcW(s_next, window, message, wParam, lParam);
    }
    HWND m_list;
    static int s_count;
    static WNDPROC s_next;
};
int RedrawCount::s_count = 0;
WNDPROC RedrawCount::s_next = nullptr;
} // namespace

// Where each row costs more, as on a loaded machine, the rows still come many to a show: every turn
// of the list's timer adds rows or shows them, and a show (a repaint of the whole list) comes after
// several turns of rows. A turn that had run out of time before its first take added nothing, turn
// after turn; and the list was shown after every turn or two of rows, its repaints growing with
// the load until they took most of the time.
TEST_F(TaskListScenario, RowsCostingMoreStillComeManyToAShow)
{
    const int kFiles = 160;
    Start("CostlyRows", 1, 0);
    const std::vector<CString> dropped = NumberedClips(kFiles);
    // Steps of the clock past a turn's length, as a thread that waits for the processor between two
    // readings sees it.
    for (const double step : {25.0, 90.0})
    {
        SCOPED_TRACE(step);
        const int before = m_list->m_list.GetItemCount();
        SlowAddClock clock(step, step);
        RedrawCount shows(m_list->m_list.m_hWnd);
        m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(dropped)), 0);
        int rowTurns = 0, showTurns = 0, idleTurns = 0;
        // The probes and the rows move on, however slowly a loaded machine takes them.
        auto moved = [&] {
            return m_list->m_list.GetItemCount() * (kFiles + 1LL) + (long long)m_list->ProbedWaiting();
        };
        StallWatch watch(moved());
        while (m_list->IsAdding() && idleTurns < kFiles && !watch.Stalled(moved()))
        {
            MSG msg;
            if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
                continue;
            }
            // A turn of the timer, or the probes' news, which may take rows at once.
            const bool timer =
                msg.hwnd == m_list->m_hWnd && msg.message == WM_TIMER && msg.wParam == CListWnd::kAddTimer;
            const bool news = msg.hwnd == m_list->m_hWnd && msg.message == CListWnd::kProbesReadyMessage;
            const int rows = m_list->m_list.GetItemCount(), shown = shows.Count();
            if (!m_shell->App()->PreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            if (!timer && !news)
                continue;
            if (m_list->m_list.GetItemCount() > rows)
                ++rowTurns;
            else if (shows.Count() > shown)
                ++showTurns;
            else if (timer)
                ++idleTurns;
        }
        m_shell->Pump();
        EXPECT_EQ(m_list->m_list.GetItemCount(), before + kFiles);
        // A show's turn is followed by one of the timer, which finds no row where the probes are behind.
        EXPECT_LE(idleTurns, showTurns + 1) << "turns of the timer that neither added nor showed rows";
        EXPECT_LE(shows.Count() * 2, rowTurns + 2) << shows.Count() << " shows for " << rowTurns
                                                   << " turns that added rows, " << showTurns << " that showed them";
    }
}

// On a loaded machine the window thread waits for the processor most of a turn's wall time: a turn
// still adds as many rows as its own share of the processor allows, many to a turn, rather than a
// take or two. Timed by the wall clock, a thousand files came a few to a turn, each turn's fixed
// cost (the timer, the idle updates, their round trips to the Wine server) paid for those few: 721
// rows in three minutes at a load of 60.
TEST_F(TaskListScenario, ALoadedMachineStillAddsManyRowsToATurn)
{
    const int kFiles = 160;
    Start("LoadedTurns", 1, 0);
    // The wall clock runs 15 ms at every reading, the thread's own half a millisecond.
    SlowAddClock clock(15, 0.5);
    const std::vector<CString> dropped = NumberedClips(kFiles);
    m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(dropped)), 0);
    // Every file is probed before the first turn: how many rows a turn takes is the clocks' doing.
    // Each wait lasts as long as its work moves on: the probes, then the rows.
    StallWatch probes(0);
    while (m_list->ProbedWaiting() < size_t(kFiles) && !probes.Stalled((long long)m_list->ProbedWaiting()))
        ::Sleep(10);
    ASSERT_EQ(m_list->ProbedWaiting(), size_t(kFiles));
    int rowTurns = 0, most = 0;
    StallWatch rows(0);
    while (m_list->IsAdding() && !rows.Stalled(m_list->m_list.GetItemCount()))
    {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        const int rows = m_list->m_list.GetItemCount();
        if (!m_shell->App()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (m_list->m_list.GetItemCount() > rows)
        {
            ++rowTurns;
            most = std::max(most, m_list->m_list.GetItemCount() - rows);
        }
    }
    m_shell->Pump();
    ASSERT_EQ(m_list->m_list.GetItemCount(), kFiles);
    // In the order dropped.
    for (int row = 0; row < kFiles; ++row)
        EXPECT_EQ(rwtest::Utf8(m_list->m_list.GetItemText(row, CListWnd::kColumnPath)), rwtest::Utf8(dropped[row]));
    // A turn ends by the wall clock only past its longest: at least ten takes to a turn.
    EXPECT_GE(most, int(10 * CListWnd::kRowsPerTake));
    EXPECT_LE(rowTurns, kFiles / int(10 * CListWnd::kRowsPerTake) + 1) << "turns that added rows, at most " << most;
}

// A row the user picks while dropped files still come stays the selection: the rows that come
// after it are added unselected, so that Delete then takes the row picked and no other; the next
// add replaces the selection again.
TEST_F(TaskListScenario, ARowPickedWhileAddingStaysTheSelection)
{
    const int kDropped = 600;
    Start("PickWhileAdding", 1, 0);
    m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(NumberedClips(kDropped))), 0);
    ASSERT_TRUE(PumpUntil(*m_shell, [&] { return m_list->m_list.GetItemCount() > 0; }));
    ASSERT_TRUE(m_list->IsAdding()) << "all " << m_list->m_list.GetItemCount() << " rows came in one turn";
    const int picked = m_list->TaskIdOfRow(0);
    m_list->SelectRow(0);
    ASSERT_TRUE(WaitForAdding());
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    auto selection = [&]() {
        std::vector<int> ids;
        for (int row = m_list->m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_list->m_list.GetNextItem(row, LVNI_SELECTED))
            ids.push_back(m_list->TaskIdOfRow(row));
        return ids;
    };
    EXPECT_EQ(m_list->m_list.GetItemCount(), kDropped);
    EXPECT_EQ(selection(), std::vector<int>({picked}));
    EXPECT_EQ(m_shell->Frame()->Selection(), std::vector<int>({picked}));
    Drop(Sources({{rwtest::kClipMp4, "later.mp4"}}));
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    EXPECT_EQ(selection(), std::vector<int>({m_list->TaskIdOfRow(kDropped)}));
}

namespace
{
// Photographs a rectangle of the screen, as the X server shows it, again and again on a thread of
// its own until told to stop: for each picture, the pixels that differ from the given ground.
struct ScreenSampler
{
    RECT rect = {};
    COLORREF ground = 0;
    std::atomic<bool> stop{false};
    std::vector<int> inked;

    static DWORD WINAPI Run(void* param)
    {
        ScreenSampler& self = *static_cast<ScreenSampler*>(param);
        const int width = self.rect.right - self.rect.left, height = self.rect.bottom - self.rect.top;
        DibCanvas picture(width, height, self.ground);
        while (!self.stop)
        {
            self.inked.push_back(self.Sample(picture));
            ::Sleep(5);
        }
        return 0;
    }
    int Sample(DibCanvas& picture) const
    {
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(picture.dc(), 0, 0, picture.width(), picture.height(), screen, rect.left, rect.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        return picture.Painted();
    }
};
// The pictures, over three blinks of the caret, in which the screen at the focused field's caret
// differs from the field's own paint: a caret shown over its letters.
int CaretMarks(ShellHarness& shell, HWND field)
{
    GUITHREADINFO info = {sizeof info};
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(field, nullptr), &info) || info.hwndCaret != field)
        return 0;
    RECT caret = info.rcCaret, client = {};
    ::InflateRect(&caret, 1, 0);
    ::GetClientRect(field, &client);
    ::IntersectRect(&caret, &caret, &client);
    DibCanvas painted(client.right, client.bottom), shown(client.right, client.bottom);
    ::SendMessageW(field, WM_PRINTCLIENT, WPARAM(painted.dc()), PRF_CLIENT | PRF_ERASEBKGND);
    POINT origin = {0, 0};
    ::ClientToScreen(field, &origin);
    int marks = 0;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 3 * ::GetCaretBlinkTime())
    {
        shell.Pump(1);
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(shown.dc(), 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        marks += rwtest::DifferingPixels(painted, shown, caret) > 0;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return marks;
}
} // namespace

// Add Folder of many clips: the rows show as they come, and once the first are shown the list never
// goes blank on the way, in what the screen shows: neither when the list's drawing is turned off
// and on around a turn of rows, nor when focusing the last row added scrolls rows not painted yet
// into view.
TEST_F(TaskListScenario, AddingAFolderNeverBlanksTheList)
{
    const int kClips = 300;
    Start("NeverBlank", 1, 0);
    static CString folder;
    struct Chooser
    {
        static CString Folder(const CString&)
        {
            return folder;
        }
    };
    const std::string many = m_shell->Path("many clips");
    ::CreateDirectoryW(WinPathOf(many), nullptr);
    for (int i = 0; i < kClips; ++i)
    {
        char name[32];
        snprintf(name, sizeof name, "/clip %03d.mp4", i);
        ASSERT_TRUE(CopyMedia(rwtest::kClipMp4, many + name)) << name;
    }
    folder = WinPathOf(many);
    m_shell->Pump();
    // The rows' part of the list, below its column titles, on the screen.
    CRect client, header;
    m_list->m_list.GetClientRect(&client);
    m_list->m_list.GetHeaderCtrl()->GetWindowRect(&header);
    m_list->m_list.ClientToScreen(&client);
    client.top = header.bottom;
    // The first column's cells alone: the scroll bars stay when the rows go.
    client.right = client.left + m_list->m_list.GetColumnWidth(0);
    ScreenSampler sampler;
    sampler.rect = client;
    sampler.ground = m_list->m_list.GetBkColor();
    DibCanvas picture(client.Width(), client.Height(), sampler.ground);
    const int empty = sampler.Sample(picture);
    // A row's ink is far more than this; an empty list's ground may carry a few marks of its own.
    const int kRowInk = 40;

    const CListWnd::FolderChooser previousChooser = CListWnd::s_chooseFolder;
    CListWnd::s_chooseFolder = Chooser::Folder;
    HANDLE thread = ::CreateThread(nullptr, 0, ScreenSampler::Run, &sampler, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    Command(ID_FILE_ADDDIR);
    // Photographed while the rows come in, up to the last.
    const bool added = WaitForAdding();
    sampler.stop = true;
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    CListWnd::s_chooseFolder = previousChooser;
    ASSERT_TRUE(added);
    EXPECT_EQ(m_list->m_list.GetItemCount(), kClips);

    const auto shown =
        std::find_if(sampler.inked.begin(), sampler.inked.end(), [&](int inked) { return inked > empty + kRowInk; });
    ASSERT_NE(shown, sampler.inked.end()) << "no picture of " << sampler.inked.size() << " showed a row";
    const long blank = std::count_if(shown, sampler.inked.end(), [&](int inked) { return inked <= empty + kRowInk; });
    EXPECT_EQ(0, blank) << "of " << sampler.inked.end() - shown << " pictures taken after the first rows showed, "
                        << "these showed the list empty (its ground alone: " << empty << " pixels off it)";
}
// Emptying the list while dropped files are still being probed forgets them: none becomes a row
// later, and the next drop adds just its own files. Closing the window while files are being
// probed ends the probes with it.
TEST_F(TaskListScenario, EmptyingOrClosingWhileAddingForgetsTheRest)
{
    Start("EmptyWhileAdding", 1, 0);
    const std::vector<CString> many(200, Sources({{rwtest::kClipMp4, "many.mp4"}}).front());
    m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(many)), 0);
    EXPECT_TRUE(m_list->IsAdding());
    Command(ID_EDIT_EMPTY);
    EXPECT_FALSE(m_list->IsAdding());
    const std::vector<CString> later = Sources({{rwtest::kClipAvi, "later.avi"}, {rwtest::kAudioMp3, "later.mp3"}});
    Drop(later);
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    EXPECT_EQ(g_tasks.size(), 2u);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnPath), rwtest::Utf8(later[size_t(row)])) << row;

    m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(many)), 0);
    EXPECT_TRUE(m_list->IsAdding());
    m_list = nullptr;
    m_shell->Stop();
    EXPECT_TRUE(g_tasks.empty());
}

// A source that opens but cannot be converted, and one gone before it ran, both end "iderror" and
// unchecked with the reason in their logs; they keep the "close" completion action from running.
TEST_F(TaskListScenario, FailedTasksShowErrorAndBlockClosing)
{
    Start("Fail", 3, 1);
    std::vector<CString> paths =
        Sources({{rwtest::kClipMp4, "good.mp4"}, {rwtest::kClipAvi, "spoilt.avi"}, {rwtest::kClipMp4, "vanished.mp4"}});
    Drop(paths);
    ASSERT_EQ(m_list->m_list.GetItemCount(), 3);
    // Spoilt after it was added: it still opens as a file, but holds no media any more.
    ASSERT_TRUE(::CopyFileW(WinPathOf(rwtest::Media(rwtest::kGarbageAvi)), paths[1], FALSE));
    ASSERT_TRUE(::DeleteFileW(paths[2]));
    Command(ID_ACTION_START);
    // The vanished source fails at once: its row says so before any tick.
    EXPECT_EQ(TaskOf(m_list, 2)->m_state, kTaskFailed);
    EXPECT_EQ(Cell(m_list, 2, CListWnd::kColumnStatus), Text(L"iderror"));
    EXPECT_FALSE(m_list->m_list.GetCheck(2));
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(TaskOf(m_list, 0)->m_state, kTaskDone);
    for (int row : {1, 2})
    {
        SCOPED_TRACE(row);
        const ConvertTask* task = TaskOf(m_list, row);
        EXPECT_EQ(task->m_state, kTaskFailed);
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnStatus), Text(L"iderror"));
        EXPECT_FALSE(m_list->m_list.GetCheck(row));
        EXPECT_FALSE(task->m_log.IsEmpty());
    }
    EXPECT_NE(rwtest::Utf8(TaskOf(m_list, 2)->m_log).find("no longer exists"), std::string::npos);
    // A failed row's tooltip says why, with the last line of its log; the done row has none.
    EXPECT_TRUE(m_list->RowTipText(0).IsEmpty());
    for (int row : {1, 2})
    {
        EXPECT_FALSE(m_list->RowTipText(row).IsEmpty()) << row;
        EXPECT_EQ(m_list->RowTipText(row), PlainFailureText(TaskOf(m_list, row)->FailureReason())) << row;
    }
    EXPECT_NE(rwtest::Utf8(m_list->RowTipText(2)).find("no longer exists"), std::string::npos);
    // The spoilt source's reason in plain words; the converter's words stay in the log.
    EXPECT_EQ(Text(L"fail_source"), rwtest::Utf8(m_list->RowTipText(1))) << rwtest::Utf8(TaskOf(m_list, 1)->m_log);
    EXPECT_EQ(rwtest::Utf8(TaskOf(m_list, 1)->m_log).find(Text(L"fail_source")), std::string::npos);
    // The pointer over a row gives the tip that row's text.
    ASSERT_TRUE(m_list->m_rowTip.m_hWnd);
    EXPECT_EQ(m_list->m_rowTip.GetToolCount(), 1);
    for (int row : {2, 0, 1})
    {
        CRect rect;
        ASSERT_TRUE(m_list->m_list.GetItemRect(row, &rect, LVIR_BOUNDS));
        const CPoint centre = rect.CenterPoint();
        ::PostMessageW(m_list->m_list.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
        m_shell->Pump();
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = m_list->m_rowTip.m_hWnd;
        info.hdr.idFrom = UINT_PTR(m_list->m_list.m_hWnd);
        info.hdr.code = TTN_GETDISPINFOW;
        m_list->SendMessage(WM_NOTIFY, 0, LPARAM(&info));
        EXPECT_EQ(rwtest::Utf8(info.lpszText ? info.lpszText : L""), rwtest::Utf8(m_list->RowTipText(row))) << row;
    }
    // The panel hands the list's mouse messages to the tip itself: nothing subclasses the list in
    // front of the framework (there, every message to the list would cost a trip to the server).
    EXPECT_EQ(::GetWindowLongPtrW(m_list->m_list.m_hWnd, GWLP_WNDPROC), LONG_PTR(AfxGetAfxWndProc()));
    // The pointer resting on a failed row brings its tip up.
    CRect failed;
    ASSERT_TRUE(m_list->m_list.GetItemRect(2, &failed, LVIR_BOUNDS));
    CPoint rest = failed.CenterPoint();
    m_list->m_list.ClientToScreen(&rest);
    // A loaded machine can lose the activation or the pointer's move: both are given again now and
    // then while the tip is awaited, never so often that the tip's own delay cannot run out.
    DWORD placed = 0;
    auto rest_on_row = [&] {
        if (placed && ::GetTickCount() - placed < 1500)
            return;
        ::SetForegroundWindow(m_shell->Frame()->m_hWnd);
        ::SetCursorPos(rest.x, rest.y);
        ::PostMessageW(m_list->m_list.m_hWnd, WM_MOUSEMOVE, 0,
                       MAKELPARAM(failed.CenterPoint().x, failed.CenterPoint().y));
        placed = ::GetTickCount();
    };
    rest_on_row();
    EXPECT_TRUE(PumpUntil(
        *m_shell, [&] { return ::IsWindowVisible(m_list->m_rowTip.m_hWnd) != FALSE; }, rest_on_row));
    // No completion action: the window stays.
    m_shell->Pump();
    ASSERT_NE(m_shell->Frame(), nullptr);
    EXPECT_TRUE(::IsWindow(m_shell->Frame()->m_hWnd));
}

// "close" closes once every task is done.
TEST_F(TaskListScenario, CloseActionEndsTheProgramWhenAllAreDone)
{
    Start("Close", 2, 1);
    Drop(Sources({{rwtest::kClipMp4, "one.mp4"}}));
    Command(ID_ACTION_START);
    ASSERT_TRUE(PumpUntil(*m_shell, [&] { return m_shell->Frame() == nullptr; }));
    m_list = nullptr;
    m_shell->Stop();
    EXPECT_EQ(FilesIn(m_outputs), std::vector<std::string>({"one.avi"}));
}

// Completion action 2 saves the settings, then shuts the system down once.
TEST_F(TaskListScenario, ShutdownActionSavesTheSettingsFirst)
{
    static int calls;
    static std::string savedWhenCalled;
    static std::string settingsPath;
    calls = 0;
    savedWhenCalled.clear();
    struct Seam
    {
        static BOOL WINAPI Exit(UINT, DWORD)
        {
            ++calls;
            savedWhenCalled = shelltest::ElementText(shelltest::ReadFile(settingsPath), "showmenu");
            return TRUE;
        }
    };
    Start("Shutdown", 2, 2);
    settingsPath = m_shell->Path("Reelwright.xml");
    g_exitWindows = Seam::Exit;
    m_shell->App()->m_settings.showmenu = true;
    Drop(Sources({{rwtest::kClipMp4, "a.mp4"}, {rwtest::kClipAvi, "b.avi"}}));
    Command(ID_ACTION_START);
    ASSERT_TRUE(WaitForTheEnd());
    m_shell->Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(savedWhenCalled, "true");
}

// Closing asks only while something converts: jobs that ended since the list's last tick, whose
// rows the list has not changed yet, count as ended, and the window closes without a question.
TEST_F(TaskListScenario, ClosingAfterTheJobsEndedAsksNothing)
{
    Start("CloseEnded", 2, 0);
    Drop(Sources({{rwtest::kClipMp4, "one.mp4"}, {rwtest::kClipMp4, "two.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    Command(ID_ACTION_START);
    // No message is handled meanwhile: the list's tick never sees the ends.
    for (int row = 0; row < 2; ++row)
        ASSERT_EQ(rwtest::WaitForJobEnd(TaskOf(m_list, row)->m_jobId), kEncoderDone) << row;
    ASSERT_EQ(TaskOf(m_list, 0)->m_state, kTaskRunning);
    HWND frame = m_shell->Frame()->m_hWnd;
    m_list = nullptr;
    // A question would fail the script ("a dialog that no step answers") and be cancelled.
    rwtest::RunModalScript(
        [&] {
            ::SendMessageW(frame, WM_CLOSE, 0, 0);
            return INT_PTR(0);
        },
        {});
    EXPECT_FALSE(::IsWindow(frame));
    m_shell->Stop();
    EXPECT_EQ(FilesIn(m_outputs), std::vector<std::string>({"one.avi", "two.avi"}));
}

// Pause, stop and delete from the frame's commands; a stopped job's partial output is deleted.
TEST_F(TaskListScenario, PauseStopAndDelete)
{
    Start("PauseStop", 2, 0);
    Drop(Sources({{rwtest::kLong25s, "long.mp4"}, {rwtest::kClipMp4, "short.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    // Only the long one converts.
    ConvertTask* task = StartOnlyAndPause(0);
    ASSERT_NE(task, nullptr);
    const std::string output = OutputOf(*task);
    EXPECT_TRUE(shelltest::Exists(output));
    // Paused rows do not keep the timer alive; the paused job keeps its output.
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(task->m_state, kTaskPaused);
    // Delete on a conversion under way asks first: No keeps the row, its task and its output.
    m_list->SelectRow(0);
    EXPECT_EQ(AnswerQuestion([&] { Command(ID_EDIT_DELETE); }, IDNO), Text(L"ask_delete_converting"));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    EXPECT_EQ(task->m_state, kTaskPaused);
    EXPECT_TRUE(shelltest::Exists(output));
    // Start resumes it, stop ends it and deletes what it wrote.
    Command(ID_ACTION_START);
    EXPECT_EQ(task->m_state, kTaskRunning);
    Command(ID_ACTION_STOP);
    EXPECT_EQ(task->m_state, kTaskStopped);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnStatus), Text(L"stop"));
    EXPECT_FALSE(shelltest::Exists(output));
    EXPECT_TRUE(FilesIn(m_outputs).empty());

    // Delete takes the selected rows and their tasks; Delete with nothing selected does nothing.
    m_list->SelectRow(0);
    Command(ID_EDIT_DELETE);
    ASSERT_EQ(m_list->m_list.GetItemCount(), 1);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnName), "short.mp4");
    EXPECT_EQ(g_tasks.size(), 1u);
    m_list->m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list->DeleteSelected();
    EXPECT_EQ(m_list->m_list.GetItemCount(), 1);

    // Yes stops a conversion under way, removes its unfinished file and deletes the row.
    Drop(Sources({{rwtest::kLong25s, "again.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    ConvertTask* again = StartOnlyAndPause(1);
    ASSERT_NE(again, nullptr);
    const std::string againOutput = OutputOf(*again);
    m_list->SelectRow(1);
    EXPECT_EQ(AnswerQuestion([&] { Command(ID_EDIT_DELETE); }, IDYES), Text(L"ask_delete_converting"));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 1);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnName), "short.mp4");
    // The job ends off the window's thread.
    CVideoManager::WaitForRemovals();
    EXPECT_FALSE(shelltest::Exists(againOutput));
}

// Closing the window while two conversions run ends at once: the partial outputs go, no
// temporary file stays, the settings are saved and every shutdown line is logged.
// Points the process's temporary folder at a folder of its own while it lives: test programs
// running beside this one write temporary files of the same pattern into the shared one.
class PrivateTempFolder
{
  public:
    explicit PrivateTempFolder(const std::string& name)
    {
        const CString folder = Wide(rwtest::ToWin32Path(rwtest::ScratchDir(name)));
        for (LPCWSTR variable : kVariables)
            ::SetEnvironmentVariableW(variable, folder);
    }
    ~PrivateTempFolder()
    {
        for (int i = 0; i < 2; ++i)
            ::SetEnvironmentVariableW(kVariables[i], m_saved[i].IsEmpty() ? nullptr : LPCWSTR(m_saved[i]));
    }

  private:
    static constexpr LPCWSTR kVariables[2] = {L"TMP", L"TEMP"};
    static CString Saved(LPCWSTR variable)
    {
        WCHAR value[MAX_PATH] = {};
        return ::GetEnvironmentVariableW(variable, value, MAX_PATH) ? CString(value) : CString();
    }
    CString m_saved[2] = {Saved(kVariables[0]), Saved(kVariables[1])};
};

TEST_F(TaskListScenario, ClosingWhileConvertingCleansUp)
{
    PrivateTempFolder privateTemp("CloseBusyTemp");
    // Each job takes its first turns (enough to write the output's start) and then waits, however
    // fast the machine converts: neither can finish before the test has caught and paused it.
    rwtest::TurnHold hold(kCaughtAfterTurns);
    Start("CloseBusy", 2, 0, "<param_sel>MP4 H.264 Video</param_sel>");
    Drop(Sources({{rwtest::kLong25s, "first.mp4"}, {rwtest::kLong25s, "second.mp4"}}));
    Command(ID_ACTION_START);
    ASSERT_EQ(CVideoManager::CountRunning(), 2);
    std::vector<std::string> outputs = {OutputOf(*TaskOf(m_list, 0)), OutputOf(*TaskOf(m_list, 1))};
    // Both have written something and are not finished (held, they cannot): each is paused as soon
    // as it is under way, and a paused one still counts as under way when the window closes.
    auto underWay = [&](const ConvertTask* task) {
        CEncoder* job = EngineFindJob(task->m_jobId);
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        const bool working = job && (job->m_state == kEncoderRunning || job->m_state == kEncoderPaused);
        // The output is written under a name of its own until it is finished.
        if (!working ||
            !::GetFileAttributesExW(WinPathOf(rwtest::FileBeingWritten(OutputOf(*task))), GetFileExInfoStandard,
                                    &data) ||
            data.nFileSizeLow == 0)
            return false;
        if (job->m_state == kEncoderRunning)
            CVideoManager::PauseTasks({task->m_id});
        return true;
    };
    ASSERT_TRUE(PumpUntil(*m_shell, [&] {
        const bool first = underWay(TaskOf(m_list, 0));
        return underWay(TaskOf(m_list, 1)) && first;
    }));
    // Closing asks first: No keeps the window and both conversions, Yes (below) closes.
    HWND frame = m_shell->Frame()->m_hWnd;
    auto close = [&](int answer) { return AnswerQuestion([&] { ::SendMessageW(frame, WM_CLOSE, 0, 0); }, answer); };
    EXPECT_EQ(close(IDNO), rwtest::Utf8(LangMgr::GetText(L"ask_close_converting")));
    ASSERT_TRUE(::IsWindow(frame));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(TaskOf(m_list, i)->m_state, kTaskPaused) << i;
    m_shell->App()->m_settings.skincolor = 5;
    ::DeleteFileW(WinPathOf(m_shell->Path("Reelwright.xml")));
    // Paused, they stay unfinished through the window's own end (and still count as under way).
    ASSERT_EQ(0, CVideoManager::PauseTasks({TaskOf(m_list, 0)->m_id, TaskOf(m_list, 1)->m_id}));
    m_list = nullptr;
    // The window is out of sight before the program waits for any conversion to end.
    static HWND closing;
    static int waitsWhileShown;
    closing = frame;
    waitsWhileShown = 0;
    struct Watch
    {
        static void OnWait(int)
        {
            waitsWhileShown += ::IsWindowVisible(closing) ? 1 : 0;
        }
    };
    CVideoManager::s_beforeJobWait = Watch::OnWait;
    // The window goes at once after Yes: out of sight before its destruction begins, which (the
    // skin's hooks, the panels' ends) takes up to a second on a loaded machine.
    static int shownAtDestroy;
    shownAtDestroy = -1;
    struct DestroyWatch
    {
        static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
        {
            if (code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == closing)
                shownAtDestroy = ::IsWindowVisible(closing) ? 1 : 0;
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        }
    };
    HHOOK destroyHook = ::SetWindowsHookExW(WH_CBT, DestroyWatch::OnCbt, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(destroyHook);
    close(IDYES);
    ::UnhookWindowsHookEx(destroyHook);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(shownAtDestroy, 0) << "the window was still in sight when its destruction began";
    m_shell->Stop();
    CVideoManager::s_beforeJobWait = nullptr;
    EXPECT_EQ(waitsWhileShown, 0);
    for (const std::string& output : outputs)
        EXPECT_FALSE(shelltest::Exists(output)) << output;
    EXPECT_TRUE(FilesIn(m_outputs).empty());
    WCHAR temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(CString(temp) + L"sqv*.tmp", &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE)
        ::FindClose(find);
    EXPECT_EQ(shelltest::ElementText(m_shell->Settings(), "skincolor"), "5");
    const std::string log = m_shell->Log();
    size_t at = 0;
    for (const char* line : {"do ExitInstance!\n", "CVideoManager remove all!\n", "CVideoManager DeleteTempFiles!\n",
                             "save_config!\n", "clear_inst_all!\n", "WVPSkinManager()->RemoveAll()!\n"})
    {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        at = found == std::string::npos ? at : found;
    }
}

// Yes ends every conversion the question found under way: its job is asked to end before the
// close's other steps (the window's hide, the save), so that a job that could still finish in them,
// as a loaded machine lets it, leaves no file, as the question said.
TEST_F(TaskListScenario, ClosingEndsTheJobsBeforeItsOtherSteps)
{
    rwtest::TurnHold hold(0);
    CEncoder* job = StartOneHeld("CloseJobsFirst");
    ASSERT_NE(job, nullptr);
    const std::string output = OutputOf(*TaskOf(m_list, 0));
    m_shell->App()->m_settings.skincolor = 5;
    ::DeleteFileW(WinPathOf(m_shell->Path("Reelwright.xml")));
    // When the window is hidden, the held job is let go and given all the time it takes: one
    // that was not asked to end by then converts to its end there.
    static HWND closing;
    static CEncoder* caught;
    static int endedAtHide;
    closing = m_shell->Frame()->m_hWnd;
    caught = job;
    endedAtHide = -1;
    struct HideWatch
    {
        static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam)
        {
            const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (code == HC_ACTION && sent->hwnd == closing && sent->message == WM_WINDOWPOSCHANGING &&
                endedAtHide < 0 && (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_HIDEWINDOW))
            {
                g_transcodeTurnLimit = -1;
                for (const DWORD began = ::GetTickCount();
                     !caught->WorkerEnded() && ::GetTickCount() - began < kHangLimitMs;)
                    ::Sleep(10);
                endedAtHide = caught->WorkerEnded() ? 1 : 0;
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        }
    };
    HHOOK watch = ::SetWindowsHookExW(WH_CALLWNDPROC, HideWatch::OnCall, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(watch);
    m_list = nullptr;
    EXPECT_EQ(AnswerQuestion([&] { ::SendMessageW(closing, WM_CLOSE, 0, 0); }, IDYES), Text(L"ask_close_converting"));
    ::UnhookWindowsHookEx(watch);
    EXPECT_FALSE(::IsWindow(closing));
    EXPECT_EQ(endedAtHide, 1);
    EXPECT_EQ(m_shell->Stop(), 0);
    EXPECT_FALSE(shelltest::Exists(output)) << "a job finished after Yes and kept its file";
    EXPECT_TRUE(FilesIn(m_outputs).empty());
    EXPECT_EQ(shelltest::ElementText(m_shell->Settings(), "skincolor"), "5");
    // Each step of the close in the log, with its time, in their order: the question's too.
    const std::string log = m_shell->Log();
    size_t previous = 0;
    for (const char* step : {"the close asks first\n", "the question is shown\n", "the close begins\n",
                             "the conversions are asked to end\n", "the window is hidden\n", "save_config!\n",
                             "CVideoManager removals ended!\n"})
    {
        const size_t found = log.find(step);
        ASSERT_NE(found, std::string::npos) << step;
        EXPECT_GE(found, previous) << step;
        previous = found;
        const size_t line = log.rfind('\n', found);
        EXPECT_EQ(log.compare(line == std::string::npos ? 0 : line + 1, 6, "close "), 0) << step;
    }
}

// A job that ends while a question is open (the close's, answered No) leaves Pause and Stop dark
// as soon as the tick takes its end: behind the question no idle moment of the window comes to.
TEST_F(TaskListScenario, AnEndBehindAQuestionDarkensPauseAndStop)
{
    rwtest::TurnHold hold(0);
    CEncoder* job = StartOneHeld("EndBehindQuestion");
    ASSERT_NE(job, nullptr);
    ConvertTask* task = TaskOf(m_list, 0);
    CWnd* bar = m_shell->Frame()->GetPanel(kToolBarPanel);
    ASSERT_NE(bar, nullptr);
    auto enabled = [&](UINT command) { return ::IsWindowEnabled(::GetDlgItem(bar->m_hWnd, int(command))) != FALSE; };
    m_shell->Pump();
    ASSERT_TRUE(enabled(ID_ACTION_PAUSE) && enabled(ID_ACTION_STOP));
    bool pauseLit = true, stopLit = true, ended = false;
    HWND frame = m_shell->Frame()->m_hWnd;
    EXPECT_EQ(AnswerQuestion([&] { ::SendMessageW(frame, WM_CLOSE, 0, 0); }, IDNO,
                             [&] {
                                 hold.Release();
                                 for (const DWORD began = ::GetTickCount();
                                      !job->WorkerEnded() && ::GetTickCount() - began < kHangLimitMs;)
                                     ::Sleep(10);
                                 ended = job->WorkerEnded();
                                 m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
                                 pauseLit = enabled(ID_ACTION_PAUSE);
                                 stopLit = enabled(ID_ACTION_STOP);
                             }),
              Text(L"ask_close_converting"));
    ASSERT_TRUE(ended);
    EXPECT_EQ(task->m_state, kTaskDone) << task->m_log;
    EXPECT_FALSE(pauseLit);
    EXPECT_FALSE(stopLit);
}

namespace
{
// Subtitles for every second of the turned clips, each line long enough to break on their narrow pictures.
std::string PortraitSubtitles()
{
    return rwtest::SubtitlesEverySecond(30, "\xE5\xAD\x97\xE5\xB9\x95 of the turned picture");
}
} // namespace

// Three tasks under the default profile: a minute of 720p film with 5.1 AC-3 sound under a
// Chinese-Japanese name, a minute of 5.1 AAC sound under a Greek one, and half a minute of a phone's portrait clip
// stored turned at 640x360, with subtitles beside it burnt into its turned picture: it stands 360 pixels wide, a width
// the scaler does not write in whole blocks.
void TaskListScenario::AddThreeWithSubtitles(const std::string& name)
{
    Start(name, 3, 0);
    const std::vector<CString> paths =
        Sources({{rwtest::kLong62sHdMkv, "\xE7\x94\xB5\xE5\xBD\xB1\xE3\x81\xAE\xE9\x9F\xB3 "
                                         "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.mkv"},
                 {rwtest::kLong62sMp4, "\xCE\xA4\xCE\xB1\xCE\xB9\xCE\xBD\xCE\xAF\xCE\xB1.mp4"},
                 {rwtest::kPortraitWide30s, "portrait clip.mp4"}});
    shelltest::WriteFile(m_sources + "/portrait clip.srt", PortraitSubtitles());
    Drop(paths);
    ASSERT_EQ(m_list->m_list.GetItemCount(), 3);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnProfile), "DivX Movie");
}

// Closes the window and answers Yes to stopping the conversions: the program ends, saves its
// settings, leaves no partial output, and none of the jobs converts on.
void TaskListScenario::CloseStoppingTheJobs(const std::vector<int>& jobs)
{
    // Each output with the length of its source: a job that ended done before the close keeps
    // its file, which must then be whole; every other output must be gone.
    std::vector<std::pair<std::string, double>> outputs;
    for (int row = 0; row < m_list->m_list.GetItemCount(); ++row)
    {
        const ConvertTask* task = TaskOf(m_list, row);
        char* unixPath = wine_get_unix_file_name(task->m_outputPath);
        outputs.emplace_back(unixPath ? unixPath : "", task->m_mediaInfo.duration / 1e6);
        ::HeapFree(::GetProcessHeap(), 0, unixPath);
    }
    m_shell->App()->m_settings.skincolor = 5;
    ::DeleteFileW(WinPathOf(m_shell->Path("Reelwright.xml")));
    HWND frame = m_shell->Frame()->m_hWnd;
    m_list = nullptr;
    EXPECT_EQ(AnswerQuestion([&] { ::SendMessageW(frame, WM_CLOSE, 0, 0); }, IDYES),
              rwtest::Utf8(LangMgr::GetText(L"ask_close_converting")));
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(m_shell->Stop(), 0);
    for (int job : jobs)
        EXPECT_EQ(EngineFindJob(job), nullptr) << job;
    EXPECT_EQ(RunningConversions::Count(), 0);
    for (const auto& output : outputs)
    {
        if (!shelltest::Exists(output.first))
            continue;
        const rwtest::ReadBack kept = rwtest::ReadMediaFile(output.first);
        const rwtest::StreamReadBack* video = kept.Find(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(video, nullptr) << "a partial output was left: " << output.first;
        EXPECT_NEAR(video->end, output.second, 0.5) << "a partial output was left: " << output.first;
    }
    EXPECT_EQ(shelltest::ElementText(m_shell->Settings(), "skincolor"), "5");
    const std::string log = m_shell->Log();
    EXPECT_NE(log.find("CVideoManager remove all!\n"), std::string::npos);
    EXPECT_NE(log.find("save_config!\n"), std::string::npos);
    EXPECT_NE(log.find("WVPSkinManager()->RemoveAll()!\n"), std::string::npos);
    m_shell.reset();
}

// Closing the window, answered Yes, while three conversions run side by side, again and again.
TEST_F(TaskListScenario, ClosingWithThreeConversionsEndsEveryTime)
{
    const int kCloses = 4;
    for (int round = 0; round < kCloses; ++round)
    {
        SCOPED_TRACE(round);
        AddThreeWithSubtitles("CloseThree" + std::to_string(round));
        std::vector<int> jobs;
        // Each job takes its first turns and then waits, however fast the machine converts: none
        // can finish before the window closes, and the close stops them there.
        rwtest::TurnHold hold(kCaughtAfterTurns);
        {
            Command(ID_ACTION_START);
            ASSERT_EQ(CVideoManager::CountRunning(), 3);
            ASSERT_TRUE(PumpUntil(*m_shell,
                                  [&] {
                                      for (int row = 0; row < 3; ++row)
                                      {
                                          const ConvertTask* task = TaskOf(m_list, row);
                                          const CFFMpegEncoder* job =
                                              dynamic_cast<CFFMpegEncoder*>(EngineFindJob(task->m_jobId));
                                          if (!job || job->m_heldTurns == 0 || !shelltest::Exists(OutputOf(*task)))
                                              return false;
                                      }
                                      return true;
                                  }))
                <<
                [&] {
                    std::string states;
                    for (int row = 0; row < 3; ++row)
                    {
                        const ConvertTask* task = TaskOf(m_list, row);
                        const CFFMpegEncoder* job = dynamic_cast<CFFMpegEncoder*>(EngineFindJob(task->m_jobId));
                        states +=
                            "\nrow " + std::to_string(row) + ": task " + std::to_string(task->m_state) + " job " +
                            (job ? std::to_string(job->m_state) + " held " + std::to_string(job->m_heldTurns) : "-") +
                            " " + rwtest::Utf8(task->m_log);
                    }
                    return states;
                }();
            for (int row = 0; row < 3; ++row)
                jobs.push_back(TaskOf(m_list, row)->m_jobId);
        }
        CloseStoppingTheJobs(jobs);
    }
}

// The same close at every moment of the jobs' first seconds, from the Start on: while the subtitle
// job finds its subtitles and font, opens its source and output, starts its stages and takes its
// first pictures. Nothing holds the jobs in those seconds, so the close lands wherever they are;
// only a machine fast enough to convert a whole clip before the last moments finds them waiting
// some seconds into their sources, still converting when the close comes.
TEST_F(TaskListScenario, ClosingAtAnyMomentOfTheStartEndsEveryTime)
{
    const DWORD kMoments[] = {0, 20, 60, 120, 250, 400, 700, 1000, 1500, 2200, 3000};
    const long kTurnsOfSomeSeconds = 600;
    for (DWORD moment : kMoments)
    {
        SCOPED_TRACE(moment);
        AddThreeWithSubtitles("CloseAt" + std::to_string(moment));
        rwtest::TurnHold hold(kTurnsOfSomeSeconds);
        Command(ID_ACTION_START);
        ASSERT_EQ(CVideoManager::CountRunning(), 3);
        std::vector<int> jobs;
        for (int row = 0; row < 3; ++row)
            jobs.push_back(TaskOf(m_list, row)->m_jobId);
        const DWORD start = ::GetTickCount();
        PumpUntil(*m_shell, [&] { return ::GetTickCount() - start >= moment; });
        CloseStoppingTheJobs(jobs);
    }
}

// A phone's portrait clip stored at 640x360 (360 pixels wide once turned) with its subtitles burnt
// in: Start, Pause at a moment of its first seconds (its start, its first pictures, mid-run), Stop,
// and Start again. Each time the new run converts the clip whole, and what the stopped run wrote is
// gone before it.
TEST_F(TaskListScenario, PausingStoppingAndStartingASubtitleJobAgainConvertsItWhole)
{
    const DWORD kMoments[] = {0, 30, 100, 250, 500, 900, 1500, 2500};
    Start("PauseStopStart", 1, 0);
    const std::vector<CString> paths = Sources({{rwtest::kPortraitWide, "portrait clip.mp4"}});
    shelltest::WriteFile(m_sources + "/portrait clip.srt", PortraitSubtitles());
    Drop(paths);
    ASSERT_EQ(m_list->m_list.GetItemCount(), 1);
    ConvertTask* task = TaskOf(m_list, 0);
    m_list->SelectRow(0);
    for (DWORD moment : kMoments)
    {
        SCOPED_TRACE(moment);
        Command(ID_ACTION_START);
        ASSERT_EQ(task->m_state, kTaskRunning);
        const DWORD start = ::GetTickCount();
        PumpUntil(*m_shell, [&] { return ::GetTickCount() - start >= moment; });
        Command(ID_ACTION_PAUSE);
        Command(ID_ACTION_STOP);
        // A run that ended by itself before the pause keeps its end (the later moments lie past
        // it); any other ends stopped, its file gone.
        if (task->m_state == kTaskDone)
            break;
        EXPECT_EQ(task->m_state, kTaskStopped);
        EXPECT_FALSE(shelltest::Exists(OutputOf(*task)));
    }
    if (task->m_state != kTaskDone)
    {
        Command(ID_ACTION_START);
        ASSERT_TRUE(WaitForTheEnd());
    }
    ASSERT_EQ(task->m_state, kTaskDone) << rwtest::Utf8(task->m_log);
    const rwtest::ReadBack whole = rwtest::ReadMediaFile(OutputOf(*task));
    const rwtest::StreamReadBack* video = whole.Find(AVMEDIA_TYPE_VIDEO);
    ASSERT_NE(video, nullptr);
    EXPECT_NEAR(video->end, 2.0, 0.2);
    const rwtest::StreamReadBack* sound = whole.Find(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->end, 2.0, 0.2);
}

// A click on a column title sorts the rows by value (sizes and lengths too), reorders the tasks,
// and the next Start converts in the new order.
// A selected row stays marked while the focus is in another panel, where the user edits the
// parameters of the selected rows: its cells do not look like those of a row that is not selected.
TEST_F(TaskListScenario, SelectionStaysShownWhenTheFocusLeavesTheList)
{
    // Summed over the three channels (the face colour the list gives an unfocused selection is
    // about 50 from the rows of the skins: a shade).
    const int kClearlyDifferent = 100;
    Start("Selection", 1, 0);
    Drop(Sources({{rwtest::kClipMp4, "one.mp4"}, {rwtest::kClipMp4, "two.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    m_list->SelectRow(0);
    CMainWnd* target = dynamic_cast<CMainWnd*>(m_shell->Frame()->GetPanel(kTargetPanel));
    ASSERT_NE(target, nullptr);
    target->m_outputCombo.SetFocus();
    m_shell->Pump();
    ASSERT_NE(::GetFocus(), m_list->m_list.m_hWnd);
    ::RedrawWindow(m_list->m_list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The two rows' length cells hold the same text: only the selection can tell them apart.
    CRect cells[2];
    for (int row = 0; row < 2; ++row)
        ASSERT_TRUE(m_list->m_list.GetSubItemRect(row, CListWnd::kColumnLength, LVIR_BOUNDS, cells[row]));
    ASSERT_EQ(Cell(m_list, 0, CListWnd::kColumnLength), Cell(m_list, 1, CListWnd::kColumnLength));
    const int width = cells[0].Width(), height = cells[0].Height();
    DibCanvas selected(width, height), other(width, height);
    HDC dc = ::GetDC(m_list->m_list.m_hWnd);
    ::BitBlt(selected.dc(), 0, 0, width, height, dc, cells[0].left, cells[0].top, SRCCOPY);
    ::BitBlt(other.dc(), 0, 0, width, height, dc, cells[1].left, cells[1].top, SRCCOPY);
    ::ReleaseDC(m_list->m_list.m_hWnd, dc);
    // The cells' backgrounds (their most frequent colours) differ clearly, not by a shade.
    auto background = [&](const DibCanvas& cell) {
        std::map<DWORD, int> counts;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ++counts[cell.Rgb(x, y)];
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    const DWORD a = background(selected), b = background(other);
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8)
        distance += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    EXPECT_GE(distance, kClearlyDifferent) << std::hex << a << " against " << b;
}

TEST_F(TaskListScenario, HeaderClickSortsRowsAndTasks)
{
    Start("Sort", 1, 0);
    Drop(Sources({{rwtest::kLong25s, "a long.mp4"}, {rwtest::kClipMp4, "b clip.mp4"}, {rwtest::kHd720, "c hd.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 3);
    const std::string longSize = Cell(m_list, 0, CListWnd::kColumnSize);
    ASSERT_NE(longSize.find(" M"), std::string::npos) << longSize;
    // A real click on the "output_size" title.
    HWND header = ::GetDlgItem(m_list->m_list.m_hWnd, 0);
    RECT item = {};
    ::SendMessageW(header, HDM_GETITEMRECT, CListWnd::kColumnSize, LPARAM(&item));
    const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(header, WM_LBUTTONUP, 0, point);
    m_shell->Pump();
    EXPECT_EQ(m_list->m_nLastSortColumn, CListWnd::kColumnSize);
    EXPECT_EQ(m_list->m_bSortAscending, 1);
    const std::vector<std::string> expected = {"c hd.mp4", "b clip.mp4", "a long.mp4"};
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ(Cell(m_list, row, CListWnd::kColumnName), expected[size_t(row)]);
        EXPECT_EQ(g_tasks[size_t(row)]->m_id, m_list->TaskIdOfRow(row));
    }
    // A second click turns the order round.
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(header, WM_LBUTTONUP, 0, point);
    m_shell->Pump();
    EXPECT_EQ(m_list->m_bSortAscending, 0);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnName), "a long.mp4");
    // Back to ascending by length, then convert: the shortest first.
    m_list->SortByColumn(CListWnd::kColumnLength, true);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnName), "c hd.mp4");
    Command(ID_ACTION_START);
    ASSERT_TRUE(WaitForTheEnd());
    // The engine numbers jobs in the order they are made: the rows' jobs were made top to bottom.
    EXPECT_GT(TaskOf(m_list, 0)->m_jobId, 0);
    for (int row = 1; row < 3; ++row)
        EXPECT_GT(TaskOf(m_list, row)->m_jobId, TaskOf(m_list, row - 1)->m_jobId) << row;
}

// The log window follows the selected row; the properties dialog shows the media fields and steps
// through the tasks, selecting each in the list.
TEST_F(TaskListScenario, LogWindowAndPropertiesFollowTheRows)
{
    Start("LogProps", 1, 0);
    Drop(Sources({{rwtest::kClipMp4, "one.mp4"}, {rwtest::kAudioMp3, "two.mp3"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    TaskOf(m_list, 0)->m_log = L"first task's log\n";
    TaskOf(m_list, 1)->m_log = L"second task's log\n";
    m_list->SelectRow(0);
    m_shell->Frame()->SendMessage(CLogDialog::kToggleMessage, 1, 0);
    CLogDialog* log = m_shell->Frame()->LogWindow();
    ASSERT_NE(log, nullptr);
    auto shown = [&] {
        CString text;
        log->GetDlgItemText(CLogDialog::kTextId, text);
        return rwtest::Utf8(text);
    };
    EXPECT_EQ(shown(), "first task's log\r\n");
    // Its text, drawn by runs of faces, has the focus and no caret over its first letter.
    HWND text = log->GetDlgItem(CLogDialog::kTextId)->m_hWnd;
    m_shell->Pump();
    EXPECT_EQ(::GetFocus(), text);
    EXPECT_EQ(CaretMarks(*m_shell, text), 0) << "pictures with a caret over the log's letters";
    m_list->SelectRow(1);
    EXPECT_EQ(shown(), "second task's log\r\n");
    // The main window activated (as by a click on the list) stays active with the keys in the
    // list, and the log stays above it.
    CMainFrame* frame = m_shell->Frame();
    frame->SetActiveWindow();
    m_shell->Pump();
    EXPECT_EQ(::GetActiveWindow(), frame->m_hWnd);
    EXPECT_EQ(::GetFocus(), m_list->m_list.m_hWnd);
    bool logAbove = false;
    for (HWND above = ::GetWindow(frame->m_hWnd, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV))
        logAbove = logAbove || above == log->m_hWnd;
    EXPECT_TRUE(logAbove) << "the log went under the main window";
    // Its close button ends it; the frame forgets it once the click is over.
    log->SendMessage(WM_COMMAND, IDCANCEL, 0);
    m_shell->Pump();
    EXPECT_EQ(m_shell->Frame()->LogWindow(), nullptr);

    m_list->SelectRow(0);
    std::vector<std::string> pixels, locations;
    std::vector<bool> selected;
    rwtest::RunModalScript([&] { return INT_PTR(m_shell->Frame()->SendMessage(WM_COMMAND, ID_FILE_PROPERTY)); },
                           {[&](HWND dialog) {
                                pixels.push_back(WindowText(Descendant(dialog, IDC_PROP_VALUE_7)));
                                locations.push_back(WindowText(Descendant(dialog, CPropGeneralPage::kLocationId)));
                                ::SendMessageW(dialog, WM_COMMAND, IDC_PROP_NEXT, 0);
                            },
                            [&](HWND dialog) {
                                pixels.push_back(WindowText(Descendant(dialog, IDC_PROP_VALUE_7)));
                                locations.push_back(WindowText(Descendant(dialog, CPropGeneralPage::kLocationId)));
                                selected.push_back(m_list->m_list.GetItemState(1, LVIS_SELECTED) != 0);
                                selected.push_back(m_list->m_list.GetItemState(0, LVIS_SELECTED) != 0);
                                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                            }});
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], "320 x 240 pixels");
    EXPECT_NE(locations[0].find("one.mp4"), std::string::npos);
    EXPECT_NE(locations[1].find("two.mp3"), std::string::npos);
    EXPECT_EQ(selected, std::vector<bool>({true, false}));
}

// A language switch re-translates the column titles and the status texts.
TEST_F(TaskListScenario, LanguageSwitchRetranslatesTitlesAndStates)
{
    Start("Language", 2, 0);
    shelltest::WriteFile(m_shell->Path("lang/Testish.xml"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><langfile><langinfo><name>Testish</name>"
                         "<localid>9999</localid></langinfo><language><filename>Nom</filename>"
                         "<status>Etat</status><complete>Fini</complete><iderror>Echec</iderror>"
                         "</language></langfile>");
    Drop(Sources({{rwtest::kClipMp4, "ok.mp4"}, {rwtest::kClipMp4, "gone.mp4"}}));
    ::DeleteFileW(WinPathOf(m_sources + "/gone.mp4"));
    Command(ID_ACTION_START);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnStatus), Text(L"complete"));
    LangMgr::ScanLanguages(m_shell->App()->m_programDir + L"lang\\");
    int testish = -1;
    for (int i = 0; i < LangMgr::GetLanguageCount(); i++)
        if (LangMgr::GetLanguageName(i) == L"Testish")
            testish = i;
    ASSERT_GE(testish, 0);
    Command(ID_LANGUAGE_FIRST + testish);
    auto title = [&](int column) {
        WCHAR text[64] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessageW(::GetDlgItem(m_list->m_list.m_hWnd, 0), HDM_GETITEMW, column, LPARAM(&item));
        return rwtest::Utf8(text);
    };
    EXPECT_EQ(title(CListWnd::kColumnName), "Nom");
    EXPECT_EQ(title(CListWnd::kColumnStatus), "Etat");
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnStatus), "Fini");
    EXPECT_EQ(Cell(m_list, 1, CListWnd::kColumnStatus), "Echec");
}

// A progress tick repaints only the cells that changed: a running row whose progress stands still
// (its job is held) repaints within its time left alone, not its row nor the rows around it, and
// shows the new time; when its task is done, within the row's check box, status and time left.
TEST_F(TaskListScenario, ATickRepaintsOnlyTheCellsThatChanged)
{
    Start("Tick", 1, 0);
    Drop(Sources({{rwtest::kLong25s, "running.mp4"}, {rwtest::kLong25s, "waiting.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    ConvertTask* task = StartOnlyAndPause(0);
    ASSERT_NE(task, nullptr);
    CEncoder* job = EngineFindJob(task->m_jobId);
    ASSERT_NE(job, nullptr);
    // A measured rate, so that the row shows a time left.
    job->m_progress = 10.0f;
    task->m_state = kTaskRunning;
    task->m_startClock = ::GetTickCount() - 5000;
    m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
    ASSERT_EQ(task->m_state, kTaskRunning);
    const std::string first = Cell(m_list, 0, CListWnd::kColumnTimeLeft);
    const HWND list = m_list->m_list.m_hWnd;
    ::UpdateWindow(list);

    task->m_startClock -= 10000;
    ::ValidateRect(list, nullptr);
    const DWORD before = ::GetTickCount();
    m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
    const DWORD after = ::GetTickCount();
    CRect timeLeft;
    ASSERT_TRUE(m_list->m_list.GetSubItemRect(0, CListWnd::kColumnTimeLeft, LVIR_BOUNDS, timeLeft));
    EXPECT_TRUE(PendingIsWithin(list, {timeLeft}));
    const std::string shown = Cell(m_list, 0, CListWnd::kColumnTimeLeft);
    auto expected = [&](DWORD now) {
        return rwtest::Utf8(FormatDuration(TaskSecondsLeft(now - task->m_startClock, task->m_progress)));
    };
    EXPECT_NE(shown, first);
    // The time left of some moment of the tick, however long a loaded machine took over it.
    bool ofTheTick = false;
    for (DWORD now = before; !ofTheTick && now - before <= after - before; ++now)
        ofTheTick = shown == expected(now);
    EXPECT_TRUE(ofTheTick) << shown << " (" << after - before << " ms)";

    // The tick that sees the task done unchecks its row: of a row that is not selected, that
    // repaints its check box and image with the status, time left and size, not the whole row.
    ::UpdateWindow(list);
    m_list->m_list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ::ValidateRect(list, nullptr);
    task->m_state = kTaskDone;
    m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
    EXPECT_FALSE(m_list->m_list.GetCheck(0));
    EXPECT_EQ(m_list->m_list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnStatus), Text(L"complete"));
    CRect checkBox, icon, status, size;
    ASSERT_TRUE(m_list->m_list.GetItemRect(0, &checkBox, LVIR_BOUNDS));
    ASSERT_TRUE(m_list->m_list.GetItemRect(0, &icon, LVIR_ICON));
    checkBox.right = icon.right;
    ASSERT_TRUE(m_list->m_list.GetSubItemRect(0, CListWnd::kColumnStatus, LVIR_BOUNDS, status));
    // The size cell too, which now shows the size written.
    ASSERT_TRUE(m_list->m_list.GetSubItemRect(0, CListWnd::kColumnSize, LVIR_BOUNDS, size));
    EXPECT_TRUE(PendingIsWithin(list, {checkBox, status, timeLeft, size}));

    task->m_state = kTaskPaused;
    Command(ID_ACTION_STOP);
}

// A running row shows no time left ("-") until its rate is measured: not at no progress, however
// long the job has run, nor at some progress in its first second; then the estimate.
TEST_F(TaskListScenario, TheTimeLeftWaitsForAMeasuredRate)
{
    Start("TimeLeft", 1, 0);
    Drop(Sources({{rwtest::kLong25s, "running.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 1);
    ConvertTask* task = StartOnlyAndPause(0);
    ASSERT_NE(task, nullptr);
    CEncoder* job = EngineFindJob(task->m_jobId);
    ASSERT_NE(job, nullptr);
    task->m_state = kTaskRunning;
    const struct
    {
        float percent;
        DWORD elapsedMs;
        // The seconds shown, or -1 for "-".
        int seconds;
    } cases[] = {
        {0.0f, 0, -1},    {0.0f, 60000, -1},    {0.0f, 3600000, -1},   {1.92f, 0, -1},
        {1.92f, 500, -1}, {50.0f, 100000, 101}, {1.92f, 100000, 5109},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.percent << " % after " << c.elapsedMs << " ms");
        job->m_progress = c.percent;
        const DWORD before = ::GetTickCount();
        task->m_startClock = before - c.elapsedMs;
        m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
        const DWORD tick = ::GetTickCount() - before;
        ASSERT_EQ(task->m_state, kTaskRunning);
        const std::string shown = Cell(m_list, 0, CListWnd::kColumnTimeLeft);
        if (c.seconds < 0)
        {
            // A loaded machine may take a second over the tick: the rate may then count.
            if (c.percent == 0.0f || c.elapsedMs + tick < kRateMeasureMs)
                EXPECT_EQ(shown, "-");
            continue;
        }
        int hours = 0, minutes = 0, rest = 0;
        ASSERT_EQ(3, sscanf(shown.c_str(), "%d:%d:%d", &hours, &minutes, &rest)) << shown;
        const int seconds = (hours * 60 + minutes) * 60 + rest;
        // The estimate of some moment of the tick: it grows with the time the tick took.
        EXPECT_GE(seconds, c.seconds) << shown;
        EXPECT_LE(seconds, c.seconds + (tick / 1000 + 1) * 100.0 / c.percent) << shown;
    }
    task->m_state = kTaskPaused;
    Command(ID_ACTION_STOP);
}

// A click on one row after every row was selected leaves that row alone selected, and the panels
// (their delay left out) show its task. A profile given to it then shows in its row alone.
TEST_F(TaskListScenario, OneRowSelectedAfterAllShowsItsTask)
{
    Start("SelectOne", 1, 0);
    Drop(Sources({{rwtest::kClipMp4, "first.mp4"}, {rwtest::kClipMp4, "second.mp4"}, {rwtest::kClipMp4, "third.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 3);
    CMainFrame* frame = m_shell->Frame();
    m_list->SelectAll();
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    ASSERT_EQ(frame->Selection().size(), 3u);

    CRect cell;
    ASSERT_TRUE(m_list->m_list.GetSubItemRect(1, CListWnd::kColumnLength, LVIR_BOUNDS, cell));
    const LPARAM at = MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y);
    m_list->m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    m_list->m_list.SendMessage(WM_LBUTTONUP, 0, at);
    m_shell->Pump();
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    EXPECT_EQ(m_list->m_list.GetSelectedCount(), 1u);
    EXPECT_EQ(m_list->m_list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(frame->Selection(), std::vector<int>({m_list->TaskIdOfRow(1)}));
    CWnd* param = frame->GetPanel(kParamPanel);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(WindowText(::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId)), "second.mp4");

    ConvertSetting other;
    bool found = false;
    const CategoryArray& categories = m_shell->App()->m_categories;
    for (int c = 0; !found && c < int(categories.GetSize()); ++c)
        for (int p = 0; !found && GetProfileAt(p, c, categories, other); ++p)
            found = LangMgr::GetNameText(other.m_name) != LangMgr::GetNameText(TaskOf(m_list, 1)->m_setting.m_name);
    ASSERT_TRUE(found);
    const std::string kept = Cell(m_list, 0, CListWnd::kColumnProfile);
    CRect profile;
    ASSERT_TRUE(m_list->m_list.GetSubItemRect(1, CListWnd::kColumnProfile, LVIR_BOUNDS, profile));
    const std::unique_ptr<DibCanvas> drawnBefore = PrintList(m_list);
    frame->ApplyProfileToSelected(other);
    EXPECT_EQ(Cell(m_list, 1, CListWnd::kColumnProfile), rwtest::Utf8(LangMgr::GetNameText(other.m_name)));
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnProfile), kept);
    EXPECT_FALSE(SamePixels(*drawnBefore, *PrintList(m_list), profile));
}

// The empty list at the program's starting size and at a narrow one shows every column, the Source
// column's end inside it, and no horizontal scroll bar; widths the user drags stay as set.
TEST_F(TaskListScenario, TheColumnsFitTheListUntilTheUserSetsThem)
{
    Start("Columns", 1, 0);
    auto sourceEnd = [&] {
        m_shell->Pump();
        RECT source = {};
        ::SendMessageW(::GetDlgItem(m_list->m_list.m_hWnd, 0), HDM_GETITEMRECT, CListWnd::kColumnPath, LPARAM(&source));
        return source.right;
    };
    CRect client;
    for (int width : {0, 700})
    {
        if (width)
            m_shell->Frame()->SetWindowPos(nullptr, 0, 0, width, 500, SWP_NOMOVE | SWP_NOZORDER);
        m_shell->Pump();
        m_list->m_list.GetClientRect(&client);
        EXPECT_FALSE(::GetWindowLongW(m_list->m_list.m_hWnd, GWL_STYLE) & WS_HSCROLL) << width;
        EXPECT_LE(sourceEnd(), client.right) << width;
        EXPECT_GE(m_list->m_list.GetColumnWidth(CListWnd::kColumnPath), 100) << width;
    }
    m_list->m_list.SetColumnWidth(CListWnd::kColumnProfile, 300);
    m_shell->Frame()->SetWindowPos(nullptr, 0, 0, 900, 560, SWP_NOMOVE | SWP_NOZORDER);
    m_shell->Pump();
    EXPECT_EQ(m_list->m_list.GetColumnWidth(CListWnd::kColumnProfile), 300);
}

// Every way of adding (the file dialog, a folder, a drop) replaces the selection with the new
// rows: the parameter panel then stands for the new file alone, and an edit changes only it.
// Add Folder's picker opens at the folder it chose last, and Add Files' dialog where its files were,
// also after a restart of the program; at the output folder before any, or when that folder is gone.
TEST_F(TaskListScenario, EveryAddReplacesTheSelection)
{
    Start("AddShows", 1, 0);
    Drop(Sources({{rwtest::kClipMp4, "first.mp4"}, {rwtest::kClipMp4, "second.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    static std::vector<CString> chosen;
    static CString folder;
    static std::vector<CString> starts;
    static std::vector<CString> fileStarts;
    struct StandIns
    {
        // Cancelled when nothing is to be chosen.
        static bool Files(const CString& start, std::vector<CString>& paths)
        {
            fileStarts.push_back(start);
            paths = chosen;
            return !chosen.empty();
        }
        static CString Folder(const CString& start)
        {
            starts.push_back(start);
            return folder;
        }
    };
    const CListWnd::FileChooser previousFiles = CListWnd::s_chooseFiles;
    const CListWnd::FolderChooser previousFolder = CListWnd::s_chooseFolder;
    CListWnd::s_chooseFiles = StandIns::Files;
    CListWnd::s_chooseFolder = StandIns::Folder;
    struct AddWay
    {
        const char* name;
        std::function<void(const std::vector<CString>&)> add;
    };
    const AddWay ways[] = {
        {"file dialog",
         [&](const std::vector<CString>& paths) {
             chosen = paths;
             Command(ID_FILE_ADDFILE);
         }},
        {"folder",
         [&](const std::vector<CString>& paths) {
             const CString& path = paths.front();
             folder = path.Left(path.ReverseFind(L'\\'));
             Command(ID_FILE_ADDDIR);
         }},
        {"drop",
         [&](const std::vector<CString>& paths) {
             m_list->SendMessage(WM_DROPFILES, WPARAM(rwtest::MakeDrop(paths)), 0);
         }},
    };
    CWnd* param = m_shell->Frame()->GetPanel(kParamPanel);
    ASSERT_NE(param, nullptr);
    int added = 0;
    for (const AddWay& way : ways)
    {
        SCOPED_TRACE(way.name);
        m_list->SelectRow(0);
        m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
        const std::string tree = m_shell->Path("added " + std::to_string(++added));
        ::CreateDirectoryW(WinPathOf(tree), nullptr);
        const std::string name = "new " + std::to_string(added) + ".avi";
        ASSERT_TRUE(CopyMedia(rwtest::kClipAvi, tree + "/" + name));
        way.add({WinPathOf(tree + "/" + name)});
        ASSERT_TRUE(WaitForAdding());
        m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
        const int last = m_list->m_list.GetItemCount() - 1;
        ASSERT_EQ(last, 1 + added);
        std::vector<int> selected;
        for (int row = m_list->m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_list->m_list.GetNextItem(row, LVNI_SELECTED))
            selected.push_back(m_list->TaskIdOfRow(row));
        EXPECT_EQ(selected, std::vector<int>({m_list->TaskIdOfRow(last)}));
        EXPECT_EQ(m_shell->Frame()->Selection(), selected);
        EXPECT_EQ(WindowText(::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId)), name);
    }
    // The file dialog opened at the output folder before any file was added; the next time where
    // its files were.
    const CString filesFolder = WinPathOf(m_shell->Path("added 1"));
    ASSERT_EQ(fileStarts.size(), 1u);
    EXPECT_EQ(rwtest::Utf8(fileStarts.front()), rwtest::Utf8(CReelwrightApp::Get()->m_settings.output_path));
    chosen.clear();
    Command(ID_FILE_ADDFILE);
    ASSERT_EQ(fileStarts.size(), 2u);
    EXPECT_EQ(rwtest::Utf8(fileStarts.back()), rwtest::Utf8(filesFolder));
    // The folder picker opened at the output folder before any folder was added, the second time
    // at the folder it chose.
    ASSERT_TRUE(!starts.empty());
    EXPECT_EQ(rwtest::Utf8(starts.front()), rwtest::Utf8(CReelwrightApp::Get()->m_settings.output_path));
    EXPECT_FALSE(starts.front().IsEmpty());
    folder = WinPathOf(m_shell->Path("empty"));
    ::CreateDirectoryW(folder, nullptr);
    const CString chosenBefore = WinPathOf(m_shell->Path("added 2"));
    Command(ID_FILE_ADDDIR);
    ASSERT_TRUE(WaitForAdding());
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(rwtest::Utf8(starts.back()), rwtest::Utf8(chosenBefore));
    // Restarted, the picker opens at the folder chosen last before; kept in the settings file.
    const CString chosenLast = folder;
    m_shell->Stop();
    EXPECT_EQ(shelltest::ElementText(m_shell->Settings(), "addfolder_path"), rwtest::Utf8(chosenLast));
    EXPECT_EQ(shelltest::ElementText(m_shell->Settings(), "addfiles_path"), rwtest::Utf8(filesFolder));
    ASSERT_TRUE(m_shell->Start());
    m_list = m_shell->Frame()->ListPanel();
    ASSERT_NE(m_list, nullptr);
    folder.Empty();
    Command(ID_FILE_ADDDIR);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(rwtest::Utf8(starts.back()), rwtest::Utf8(chosenLast));
    Command(ID_FILE_ADDFILE);
    ASSERT_EQ(fileStarts.size(), 3u);
    EXPECT_EQ(rwtest::Utf8(fileStarts.back()), rwtest::Utf8(filesFolder));
    // That folder removed, the picker opens at the output folder again.
    m_shell->Stop();
    ASSERT_TRUE(::RemoveDirectoryW(chosenLast));
    ASSERT_TRUE(m_shell->Start());
    m_list = m_shell->Frame()->ListPanel();
    Command(ID_FILE_ADDDIR);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(rwtest::Utf8(starts.back()), rwtest::Utf8(CReelwrightApp::Get()->m_settings.output_path));
    // Files added from a drive's root: the dialog opens at that root the next time, not at the
    // drive's current folder, which "C:" alone names.
    const CString rootClip = L"C:\\root clip.mp4";
    ASSERT_TRUE(::CopyFileW(Sources({{rwtest::kClipMp4, "root.mp4"}}).front(), rootClip, FALSE));
    chosen = {rootClip};
    Command(ID_FILE_ADDFILE);
    ASSERT_TRUE(WaitForAdding());
    chosen.clear();
    Command(ID_FILE_ADDFILE);
    ASSERT_EQ(fileStarts.size(), 5u);
    EXPECT_EQ(rwtest::Utf8(fileStarts.back()), "C:\\");
    ::DeleteFileW(rootClip);
    CListWnd::s_chooseFiles = previousFiles;
    CListWnd::s_chooseFolder = previousFolder;
}

// With other rows selected too, the panel's file name says how many: a long name is shortened in
// its middle so that the count stays whole inside the field.
TEST_F(TaskListScenario, TheCountOfOtherSelectedRowsIsRead)
{
    Start("MoreFiles", 1, 0);
    Drop(
        Sources({{rwtest::kClipAvi, "old camera recording from the summer 854x480.avi"}, {rwtest::kClipMp4, "b.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    m_list->SelectRow(0);
    m_list->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    CWnd* param = m_shell->Frame()->GetPanel(kParamPanel);
    ASSERT_NE(param, nullptr);
    const HWND field = ::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId);
    const std::string shown = WindowText(field);
    EXPECT_EQ(shown.substr(0, 3), "old") << shown;
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    const std::string tail = ".avi and 1 more";
    ASSERT_GT(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << shown;
    // All of it within the field: the text as the field's font measures it.
    CRect client;
    ::GetClientRect(field, &client);
    HDC dc = ::GetDC(field);
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessageW(field, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    const CString text = Wide(shown);
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(field, dc);
    EXPECT_LE(extent.cx, client.Width()) << shown;
}

// Ctrl+A and Delete on many rows while three of them convert, each key handled as the program's
// loop handles it and nothing after it (no idle time, no paint): at once the file name box counts
// every selected row, and once they are deleted the commands that need a row are off, the name box
// is empty and the preview shows no task's picture.
TEST_F(TaskListScenario, SelectingAndDeletingManyRowsShowsAtOnce)
{
    const int kRows = 70;
    Start("SelectDelete", 3, 0);
    const std::vector<CString> clip = Sources({{rwtest::kClipMp4, "c0001.mp4"}});
    Drop(std::vector<CString>(kRows, clip.front()));
    ASSERT_EQ(m_list->m_list.GetItemCount(), kRows);
    CMainFrame* frame = m_shell->Frame();
    CWnd* bar = frame->GetPanel(kToolBarPanel);
    CWnd* param = frame->GetPanel(kParamPanel);
    CPlayerWnd* player = dynamic_cast<CPlayerWnd*>(frame->GetPanel(kPreviewPanel));
    ASSERT_TRUE(bar && param && player);
    const HWND nameBox = ::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId);
    const HWND picture = player->PictureArea().GetSafeHwnd();
    auto enabled = [&](UINT command) { return ::IsWindowEnabled(::GetDlgItem(bar->m_hWnd, int(command))) != FALSE; };
    CRect area;
    ::GetClientRect(picture, &area);
    auto pixels = [&] {
        DibCanvas canvas(area.Width(), area.Height());
        HDC dc = ::GetDC(picture);
        ::BitBlt(canvas.dc(), 0, 0, area.Width(), area.Height(), dc, 0, 0, SRCCOPY);
        ::ReleaseDC(picture, dc);
        std::vector<DWORD> all;
        for (int y = 0; y < area.Height(); ++y)
            for (int x = 0; x < area.Width(); ++x)
                all.push_back(canvas.Rgb(x, y));
        return all;
    };
    auto key = [&](UINT vk, bool control) { PressListKey(vk, control); };

    // Three jobs convert, held however fast the machine is; the last row alone is selected.
    rwtest::TurnHold hold(0);
    Command(ID_ACTION_START);
    ASSERT_EQ(CVideoManager::CountRunning(), 3);
    m_list->SelectRow(kRows - 1);
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    m_shell->Pump();
    ASSERT_TRUE(enabled(ID_ACTION_PAUSE) && enabled(ID_ACTION_STOP) && enabled(ID_EDIT_DELETE));
    ASSERT_EQ(WindowText(nameBox), "c0001.mp4");
    ASSERT_EQ(player->ShownTaskId(), m_list->TaskIdOfRow(kRows - 1));
    const std::vector<DWORD> thumbnail = pixels();

    // Ctrl+A: every row counts, the three converting ones first among them.
    key('A', true);
    ASSERT_EQ(m_list->m_list.GetSelectedCount(), UINT(kRows));
    EXPECT_EQ(frame->Selection().size(), size_t(kRows));
    EXPECT_EQ(WindowText(nameBox), "c0001.mp4 and " + std::to_string(kRows - 1) + " more");
    EXPECT_TRUE(enabled(ID_EDIT_DELETE));

    // Delete, and Yes to stopping the conversions.
    EXPECT_EQ(AnswerQuestion([&] { key(VK_DELETE, false); }, IDYES), Text(L"ask_delete_converting"));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 0);
    EXPECT_TRUE(g_tasks.empty());
    EXPECT_FALSE(enabled(ID_ACTION_PAUSE));
    EXPECT_FALSE(enabled(ID_ACTION_STOP));
    EXPECT_FALSE(enabled(ID_EDIT_DELETE));
    EXPECT_EQ(WindowText(nameBox), "");
    EXPECT_EQ(player->ShownTaskId(), -1);
    // The picture area is painted already: what it shows is what painting it again shows, not the
    // task's picture.
    EXPECT_FALSE(::GetUpdateRect(picture, nullptr, FALSE));
    const std::vector<DWORD> shown = pixels();
    ::RedrawWindow(picture, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(shown == pixels()) << "the preview still shows the deleted task's picture";
    EXPECT_FALSE(shown == thumbnail);
}

// Watches a folder from a thread of its own while it lives: every file made in it meanwhile, as the
// folder's changes tell it (a file made and deleted at once counts too).
class FolderWatch
{
  public:
    explicit FolderWatch(const std::string& folder)
    {
        m_folder = ::CreateFileW(WinPathOf(folder), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        m_changed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        watching = m_folder != INVALID_HANDLE_VALUE && AskForChanges();
        m_files = ::CreateThread(nullptr, 0, ReadChanges, this, 0, nullptr);
    }
    ~FolderWatch()
    {
        Stop();
        if (m_folder != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_folder);
        ::CloseHandle(m_changed);
    }
    void Stop()
    {
        m_stop = true;
        if (m_files)
        {
            ::WaitForSingleObject(m_files, INFINITE);
            ::CloseHandle(m_files);
            m_files = nullptr;
        }
    }
    std::atomic<bool> watching{false};
    std::set<std::string> newFiles;

  private:
    bool AskForChanges()
    {
        ::ResetEvent(m_changed);
        m_overlapped = OVERLAPPED();
        m_overlapped.hEvent = m_changed;
        return ::ReadDirectoryChangesW(m_folder, m_changes, sizeof m_changes, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME,
                                       nullptr, &m_overlapped, nullptr) != FALSE;
    }
    static DWORD WINAPI ReadChanges(LPVOID param)
    {
        FolderWatch* self = static_cast<FolderWatch*>(param);
        while (self->watching && !self->m_stop)
        {
            if (::WaitForSingleObject(self->m_changed, kPauseMs) != WAIT_OBJECT_0)
                continue;
            DWORD bytes = 0;
            if (::GetOverlappedResult(self->m_folder, &self->m_overlapped, &bytes, FALSE) && bytes > 0)
                for (BYTE* at = self->m_changes;;)
                {
                    const FILE_NOTIFY_INFORMATION* change = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(at);
                    if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_RENAMED_NEW_NAME)
                        self->newFiles.insert(
                            rwtest::Utf8(CString(change->FileName, int(change->FileNameLength / sizeof(WCHAR)))));
                    if (!change->NextEntryOffset)
                        break;
                    at += change->NextEntryOffset;
                }
            self->watching = self->AskForChanges();
        }
        ::CancelIo(self->m_folder);
        return 0;
    }
    static const DWORD kPauseMs = 20;
    HANDLE m_folder;
    HANDLE m_changed;
    OVERLAPPED m_overlapped = {};
    alignas(DWORD) BYTE m_changes[64 * 1024];
    std::atomic<bool> m_stop{false};
    HANDLE m_files = nullptr;
};

// While it lives, every wait of the task manager for a job to end is counted by the thread it
// comes on, and a wait off the window's thread is held until LetGo: the jobs of removed tasks
// cannot end before then. A wait on the window's thread is only counted (held, it would hold the
// window and the test with it).
class HeldJobWaits
{
  public:
    explicit HeldJobWaits(HWND window)
    {
        s_windowThread = ::GetWindowThreadProcessId(window, nullptr);
        s_letGo = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        s_onWindow = 0;
        s_offWindow = 0;
        CVideoManager::s_beforeJobWait = OnWait;
    }
    ~HeldJobWaits()
    {
        LetGo();
        CVideoManager::s_beforeJobWait = nullptr;
        ::CloseHandle(s_letGo);
    }
    void LetGo()
    {
        ::SetEvent(s_letGo);
    }
    int OnWindow() const
    {
        return s_onWindow;
    }
    int OffWindow() const
    {
        return s_offWindow;
    }

  private:
    static void OnWait(int)
    {
        if (::GetCurrentThreadId() == s_windowThread)
        {
            ++s_onWindow;
            return;
        }
        ++s_offWindow;
        ::WaitForSingleObject(s_letGo, kHangLimitMs);
    }
    static DWORD s_windowThread;
    static HANDLE s_letGo;
    static std::atomic<int> s_onWindow;
    static std::atomic<int> s_offWindow;
};
DWORD HeldJobWaits::s_windowThread = 0;
HANDLE HeldJobWaits::s_letGo = nullptr;
std::atomic<int> HeldJobWaits::s_onWindow{0};
std::atomic<int> HeldJobWaits::s_offWindow{0};

// Ctrl+A, Delete and Yes on a thousand rows while three of them convert: the tasks go at once, none
// of them starts in a place that a deleted one gives up (no output appears beside the three), the
// commands and the name box follow at once, and the three jobs end on a thread of their own: the
// window waits for none of them.
TEST_F(TaskListScenario, DeletingAThousandRowsWhileConvertingStartsNone)
{
    const int kRows = 1000;
    Start("DeleteThousand", 3, 0);
    const std::vector<CString> clip = Sources({{rwtest::kClipMp4, "c0001.mp4"}});
    Drop(std::vector<CString>(kRows, clip.front()));
    ASSERT_EQ(m_list->m_list.GetItemCount(), kRows);
    CMainFrame* frame = m_shell->Frame();
    CWnd* bar = frame->GetPanel(kToolBarPanel);
    CWnd* param = frame->GetPanel(kParamPanel);
    ASSERT_TRUE(bar && param);
    auto enabled = [&](UINT command) { return ::IsWindowEnabled(::GetDlgItem(bar->m_hWnd, int(command))) != FALSE; };

    rwtest::TurnHold hold(0);
    Command(ID_ACTION_START);
    ASSERT_EQ(CVideoManager::CountRunning(), 3);
    std::vector<std::string> outputs;
    for (int row = 0; row < 3; ++row)
        outputs.push_back(OutputOf(*TaskOf(m_list, row)));
    PressListKey('A', true);
    ASSERT_EQ(m_list->m_list.GetSelectedCount(), UINT(kRows));

    FolderWatch watch(m_outputs);
    ASSERT_TRUE(watch.watching);
    // The jobs cannot end until the window has done its part: a window that waited for them, or
    // for anything that waits for them, would never get there.
    HeldJobWaits waits(frame->m_hWnd);
    EXPECT_EQ(AnswerQuestion([&] { PressListKey(VK_DELETE, false); }, IDYES), Text(L"ask_delete_converting"));
    EXPECT_EQ(m_list->m_list.GetItemCount(), 0);
    EXPECT_TRUE(g_tasks.empty());
    EXPECT_FALSE(enabled(ID_ACTION_START));
    EXPECT_FALSE(enabled(ID_EDIT_DELETE));
    EXPECT_EQ(WindowText(::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId)), "");
    // The jobs are waited for on a thread of their own, which is held at the first of them while
    // the window goes on answering.
    EXPECT_TRUE(PumpUntil(*m_shell, [&] { return waits.OffWindow() > 0 || waits.OnWindow() > 0; }));
    EXPECT_EQ(waits.OnWindow(), 0);
    // Let go, the three jobs end and take their partial outputs with them; the window waited for
    // none of them.
    waits.LetGo();
    EXPECT_TRUE(PumpUntil(*m_shell, [&] { return FilesIn(m_outputs).empty() && RunningConversions::Count() == 0; }));
    m_shell->Pump();
    watch.Stop();
    EXPECT_EQ(waits.OffWindow(), 3);
    EXPECT_EQ(waits.OnWindow(), 0);
    EXPECT_TRUE(watch.newFiles.empty()) << *watch.newFiles.begin() << " and " << watch.newFiles.size() - 1 << " more";
    for (const std::string& output : outputs)
        EXPECT_FALSE(shelltest::Exists(output)) << output;
}

// Jobs end while rows are selected, between Ctrl+A and Delete and while Delete's question is open:
// each row whose task ended is unchecked and stays selected, and Yes deletes every task that was
// selected when Delete was pressed.
TEST_F(TaskListScenario, AJobEndingKeepsTheSelectionThatDeleteTakes)
{
    const int kRows = 6;
    Start("EndWhileSelected", 1, 0);
    const std::vector<CString> clip = Sources({{rwtest::kClipMp4, "c0001.mp4"}});
    Drop(std::vector<CString>(kRows, clip.front()));
    ASSERT_EQ(m_list->m_list.GetItemCount(), kRows);
    CWnd* param = m_shell->Frame()->GetPanel(kParamPanel);
    ASSERT_NE(param, nullptr);
    const HWND nameBox = ::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId);
    auto key = [&](UINT vk, bool control) { PressListKey(vk, control); };
    // One job at a time, held however fast the machine is; let go, until the list shows the first
    // task of the row that converts done (its row unchecked), then held again: the later jobs wait.
    rwtest::TurnHold hold(0);
    Command(ID_ACTION_START);
    ASSERT_EQ(CVideoManager::CountRunning(), 1);
    auto letOneEnd = [&](int row) {
        hold.Release();
        const bool ended = PumpUntil(*m_shell, [&] {
            const ConvertTask* task = TaskOf(m_list, row);
            return task && task->m_state == kTaskDone && !m_list->m_list.GetCheck(row);
        });
        hold.Allow(0);
        return ended;
    };

    key('A', true);
    ASSERT_EQ(m_list->m_list.GetSelectedCount(), UINT(kRows));
    ASSERT_TRUE(letOneEnd(0));
    EXPECT_EQ(m_list->m_list.GetSelectedCount(), UINT(kRows));
    EXPECT_NE(m_list->m_list.GetItemState(0, LVIS_SELECTED), 0u);
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    EXPECT_EQ(WindowText(nameBox), "c0001.mp4 and " + std::to_string(kRows - 1) + " more");

    // Delete asks, for the jobs still to convert; while it asks, the next job ends (it started
    // before the question: none starts while it is open).
    ASSERT_TRUE(PumpUntil(*m_shell, [&] { return TaskOf(m_list, 1)->m_state == kTaskRunning; }));
    int selectedAtAnswer = -1, thirdAtAnswer = -1;
    EXPECT_EQ(AnswerQuestion([&] { key(VK_DELETE, false); }, IDYES,
                             [&] {
                                 EXPECT_TRUE(letOneEnd(1));
                                 selectedAtAnswer = int(m_list->m_list.GetSelectedCount());
                                 thirdAtAnswer = TaskOf(m_list, 2)->m_state;
                             }),
              Text(L"ask_delete_converting"));
    EXPECT_EQ(selectedAtAnswer, kRows);
    EXPECT_EQ(thirdAtAnswer, kTaskQueued);
    EXPECT_EQ(m_list->m_list.GetItemCount(), 0);
    EXPECT_TRUE(g_tasks.empty());
    EXPECT_EQ(WindowText(nameBox), "");
}

// The tick that sees a job done shows its row ended and starts nothing itself: the next task
// starts in a turn of the window's own after it, so that input and painting come in between.
TEST_F(TaskListScenario, TheNextTaskStartsInATurnAfterTheTick)
{
    Start("StartTurn", 1, 0);
    Drop(Sources({{rwtest::kClipMp4, "first.mp4"}, {rwtest::kClipMp4, "second.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    rwtest::TurnHold hold(0);
    Command(ID_ACTION_START);
    ConvertTask* first = TaskOf(m_list, 0);
    ConvertTask* second = TaskOf(m_list, 1);
    ASSERT_EQ(first->m_state, kTaskRunning) << first->m_log;
    ASSERT_EQ(second->m_state, kTaskQueued);
    // The first job converts to its end; the tick has not seen it yet.
    CEncoder* job = EngineFindJob(first->m_jobId);
    ASSERT_NE(job, nullptr);
    hold.Release();
    for (int i = 0; i < 3000 && !job->WorkerEnded(); ++i)
        ::Sleep(10);
    hold.Allow(0);
    ASSERT_TRUE(job->WorkerEnded());

    m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
    EXPECT_EQ(first->m_state, kTaskDone) << first->m_log;
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnStatus), Text(L"complete"));
    EXPECT_EQ(second->m_state, kTaskQueued);
    EXPECT_EQ(second->m_jobId, -1);
    EXPECT_TRUE(m_list->ProgressTimerRunning());
    EXPECT_TRUE(PumpUntil(*m_shell, [&] { return m_list->m_list.RecordOf(1)->barShown; }));
    EXPECT_EQ(second->m_state, kTaskRunning) << second->m_log;
    Command(ID_ACTION_STOP);
}

// A question about the tasks stands while the running job converts to its end and the waiting
// tasks fall due, tick after tick: none of them starts behind it, so that the answer applies to the
// tasks the user saw. Yes closes or deletes them unconverted; No lets them start and convert.
TEST_F(TaskListScenario, NoTaskStartsWhileAQuestionIsOpen)
{
    const struct
    {
        const char* name;
        bool close; // the close question, else the delete question over the waiting rows
        int answer;
    } cases[] = {
        {"CloseNo", true, IDNO},
        {"CloseYes", true, IDYES},
        {"DeleteNo", false, IDNO},
        {"DeleteYes", false, IDYES},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("QuestionHolds" + std::string(c.name), 1, 0);
        Drop(Sources({{kQuickClip, "first.mp4"}, {kQuickClip, "second.mp4"}, {kQuickClip, "third.mp4"}}));
        ASSERT_EQ(m_list->m_list.GetItemCount(), 3);
        std::vector<ConvertTask*> tasks;
        for (int row = 0; row < 3; ++row)
            tasks.push_back(TaskOf(m_list, row));
        rwtest::TurnHold hold(0);
        Command(ID_ACTION_START);
        ASSERT_EQ(tasks[0]->m_state, kTaskRunning) << rwtest::Utf8(tasks[0]->m_log);
        CEncoder* job = EngineFindJob(tasks[0]->m_jobId);
        ASSERT_NE(job, nullptr);
        HWND frame = m_shell->Frame()->m_hWnd;
        // The delete question is about the two waiting rows alone.
        if (!c.close)
            for (int row = 0; row < 3; ++row)
                m_list->m_list.SetItemState(row, row > 0 ? LVIS_SELECTED : 0, LVIS_SELECTED);
        auto ask = [&] {
            if (c.close)
                ::SendMessageW(frame, WM_CLOSE, 0, 0);
            else
                Command(ID_EDIT_DELETE);
        };
        std::vector<int> statesBehind;
        const std::string question = AnswerQuestion(ask, c.answer, [&] {
            hold.Release();
            EXPECT_TRUE(PumpUntil(*m_shell, [&] { return job->WorkerEnded(); }));
            // The list's own ticks, as its timers would send them once the end is seen.
            for (int turn = 0; turn < 3; ++turn)
            {
                m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
                m_list->SendMessage(WM_TIMER, CListWnd::kStartTimer, 0);
            }
            m_shell->Pump();
            statesBehind = {tasks[0]->m_state, tasks[1]->m_state, tasks[2]->m_state, tasks[1]->m_jobId,
                            tasks[2]->m_jobId};
        });
        EXPECT_EQ(question, Text(c.close ? L"ask_close_converting" : L"ask_delete_converting"));
        EXPECT_EQ(statesBehind, std::vector<int>({kTaskDone, kTaskQueued, kTaskQueued, -1, -1}));
        std::vector<std::string> expected = {"first.avi"};
        if (c.close && c.answer == IDYES)
        {
            m_list = nullptr;
            EXPECT_FALSE(::IsWindow(frame));
            EXPECT_EQ(m_shell->Stop(), 0);
        }
        else
        {
            ASSERT_TRUE(WaitForTheEnd());
            m_shell->Pump();
            if (c.answer == IDYES)
            {
                EXPECT_EQ(m_list->m_list.GetItemCount(), 1);
                EXPECT_EQ(g_tasks.size(), 1u);
            }
            else
            {
                for (size_t i = 1; i < tasks.size(); ++i)
                    EXPECT_EQ(tasks[i]->m_state, kTaskDone) << i << rwtest::Utf8(tasks[i]->m_log);
                expected = {"first.avi", "second.avi", "third.avi"};
            }
        }
        std::vector<std::string> files = FilesIn(m_outputs);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, expected);
        for (const std::string& name : files)
        {
            const rwtest::ReadBack back = rwtest::ReadMediaFile(m_outputs + "/" + name);
            EXPECT_TRUE(back.opened) << name;
            EXPECT_NEAR(back.seconds, kQuickClipSeconds, kLengthSlack) << name;
        }
        m_shell->Stop();
        m_shell.reset();
    }
}

// What a user may do between the tick that takes a job's end and the turn that starts the next
// waiting task.
enum class Between
{
    kNothing,
    kPauseAll,
    kStopNextWaiting,
    kDeleteNextWaiting,
    kDeleteEnded,
    kStartAgain,
    kLimitDown,
    kLimitUp,
    kSourceOfNextGone,
    kCloseNo,
    kCloseYes,
};

// Whatever the user does between a job's end and the next start, every task converts once at
// most, in list order, never more at once than the limit; no place stays idle while a task waits;
// a pause of everything holds and a close ends it all. Outputs (one of them clashing with a file
// already there, one named in several scripts, one source listed twice) are read back.
TEST_F(TaskListScenario, WhateverComesBetweenAnEndAndTheNextStartEveryTaskConvertsOnce)
{
    struct Case
    {
        const char* name;
        int limit;
        Between between;
        int completionAction;
    };
    const Case cases[] = {
        {"Plain1", 1, Between::kNothing, 0},
        {"Plain2", 2, Between::kNothing, 0},
        {"Plain3", 3, Between::kNothing, 0},
        {"PauseAll", 2, Between::kPauseAll, 0},
        {"StopNext", 1, Between::kStopNextWaiting, 0},
        {"DeleteNext", 2, Between::kDeleteNextWaiting, 0},
        {"DeleteEnded", 1, Between::kDeleteEnded, 0},
        {"StartAgain", 3, Between::kStartAgain, 0},
        {"LimitDown", 3, Between::kLimitDown, 0},
        {"LimitUp", 1, Between::kLimitUp, 0},
        {"SourceGone", 1, Between::kSourceOfNextGone, 1},
        {"SourceGone2", 2, Between::kSourceOfNextGone, 1},
        {"CloseNo", 1, Between::kCloseNo, 0},
        {"CloseYes", 2, Between::kCloseYes, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("Between" + std::string(c.name), c.limit, c.completionAction);
        // Already in the output folder: the first clip's output takes another name.
        shelltest::WriteFile(m_outputs + "/clip 0.avi", "not ours\n");
        const int rows = c.limit + 3;
        std::vector<std::pair<const char*, std::string>> files;
        for (int i = 0; i < rows - 1; ++i)
            files.push_back({kQuickClip, i == 1 ? "\xE7\x94\xBB \xD0\x9A\xD0\xB8 \xCE\xB1 \xD7\xA9 \xD8\xB9 clip 1.mp4"
                                                : "clip " + std::to_string(i) + ".mp4"});
        std::vector<CString> paths = Sources(files);
        paths.push_back(paths.front());
        Drop(paths);
        ASSERT_EQ(m_list->m_list.GetItemCount(), rows);
        std::vector<ConvertTask*> tasks;
        std::vector<int> ids;
        for (int row = 0; row < rows; ++row)
        {
            tasks.push_back(TaskOf(m_list, row));
            ids.push_back(tasks.back()->m_id);
        }
        std::map<int, std::set<int>> jobs;
        int most = 0, limit = c.limit;
        bool gone = false;
        auto watch = [&] {
            if (gone || !m_shell->Frame())
                return;
            for (size_t i = 0; i < tasks.size(); ++i)
            {
                ConvertTask* task = nullptr;
                if (CVideoManager::FindTask(ids[i], &task) && task->m_jobId > 0)
                    jobs[int(i)].insert(task->m_jobId);
            }
            most = std::max(most, CVideoManager::CountRunning());
            EXPECT_LE(CVideoManager::CountRunning(), limit);
        };
        rwtest::TurnHold hold(0);
        Command(ID_ACTION_START);
        watch();
        ASSERT_EQ(CVideoManager::CountRunning(), c.limit);
        CEncoder* job = EngineFindJob(tasks[0]->m_jobId);
        ASSERT_NE(job, nullptr);
        // The first job converts to its end while no message is handled: the tick has not seen it.
        hold.Release();
        for (const DWORD began = ::GetTickCount(); !job->WorkerEnded() && ::GetTickCount() - began < kHangLimitMs;)
            ::Sleep(10);
        hold.Allow(0);
        ASSERT_TRUE(job->WorkerEnded());
        // The tick takes the end; the next start is due in a turn of its own, and the user acts first.
        m_list->SendMessage(WM_TIMER, CListWnd::kProgressTimer, 0);
        watch();
        ASSERT_EQ(tasks[0]->m_state, kTaskDone);
        ASSERT_TRUE(CVideoManager::StartIsDue());
        const int next = c.limit;
        ASSERT_EQ(tasks[size_t(next)]->m_state, kTaskQueued);
        std::set<int> stoppedRows, deletedRows, failedRows, pausedRows;
        bool pausedAll = false, closed = false;
        std::vector<std::string> endedOutputs;
        switch (c.between)
        {
        case Between::kNothing:
            break;
        case Between::kPauseAll:
            m_list->SelectAll();
            Command(ID_ITEM_PAUSE);
            pausedAll = true;
            break;
        case Between::kStopNextWaiting:
            m_list->SelectRow(next);
            Command(ID_ITEM_STOP);
            stoppedRows.insert(next);
            break;
        case Between::kDeleteNextWaiting:
            m_list->SelectRow(next);
            EXPECT_EQ(AnswerQuestion([&] { Command(ID_EDIT_DELETE); }, IDYES), Text(L"ask_delete_converting"));
            deletedRows.insert(next);
            break;
        case Between::kDeleteEnded:
            m_list->SelectRow(0);
            Command(ID_EDIT_DELETE);
            deletedRows.insert(0);
            break;
        case Between::kStartAgain:
            Command(ID_ACTION_START);
            break;
        case Between::kLimitDown:
            limit = 1;
            m_shell->App()->m_settings.max_tasks = 1;
            CVideoManager::SetMaxTasks(1);
            break;
        case Between::kLimitUp:
            limit = 3;
            m_shell->App()->m_settings.max_tasks = 3;
            CVideoManager::SetMaxTasks(3);
            break;
        case Between::kSourceOfNextGone:
            ASSERT_TRUE(::DeleteFileW(paths[size_t(next)]));
            failedRows.insert(next);
            break;
        case Between::kCloseNo:
            EXPECT_EQ(AnswerQuestion([&] { m_shell->Frame()->SendMessage(WM_CLOSE); }, IDNO),
                      Text(L"ask_close_converting"));
            break;
        case Between::kCloseYes: {
            for (int row = 1; row < c.limit; ++row)
            {
                const size_t slash = OutputOf(*tasks[size_t(row)]).rfind('/');
                endedOutputs.push_back(OutputOf(*tasks[size_t(row)]).substr(slash + 1));
            }
            HWND frame = m_shell->Frame()->m_hWnd;
            EXPECT_EQ(AnswerQuestion([&] { ::SendMessageW(frame, WM_CLOSE, 0, 0); }, IDYES),
                      Text(L"ask_close_converting"));
            EXPECT_FALSE(::IsWindow(frame));
            closed = gone = true;
            break;
        }
        }
        watch();
        std::map<int, std::set<int>> jobsAtPause = jobs;
        hold.Release();
        if (closed)
        {
            m_list = nullptr;
            EXPECT_EQ(m_shell->Stop(), 0);
            // Only what the jobs that ran before the close finished: no waiting task left a file.
            std::set<std::string> allowed = {"clip 0 (1).avi", "clip 0.avi"};
            for (const std::string& name : endedOutputs)
                allowed.insert(name);
            const std::vector<std::string> left = FilesIn(m_outputs);
            for (const std::string& name : left)
                EXPECT_TRUE(allowed.count(name)) << name;
            EXPECT_NE(std::find(left.begin(), left.end(), "clip 0 (1).avi"), left.end());
            m_shell.reset();
            continue;
        }
        ASSERT_TRUE(WaitForTheEnd(watch));
        m_shell->Pump();
        watch();
        ASSERT_NE(m_shell->Frame(), nullptr) << "closed";
        if (pausedAll)
        {
            // The place the tick freed was given before the pause, as the tick would have given it.
            EXPECT_EQ(jobsAtPause[next].size(), 1u);
            EXPECT_EQ(jobs, jobsAtPause);
            EXPECT_EQ(CVideoManager::CountRunning(), 0);
            for (size_t i = 0; i < tasks.size(); ++i)
                EXPECT_NE(tasks[i]->m_state, kTaskRunning) << i;
            m_shell->Stop();
            m_shell.reset();
            continue;
        }
        if (c.between == Between::kLimitDown)
            for (size_t i = 1; i < size_t(c.limit); ++i)
                if (tasks[i]->m_state == kTaskPaused)
                    pausedRows.insert(int(i));
        int lastJob = 0, doneCount = 0;
        std::set<std::string> outputs;
        for (int i = 0; i < rows; ++i)
        {
            SCOPED_TRACE(i);
            if (deletedRows.count(i))
            {
                ConvertTask* found = nullptr;
                EXPECT_FALSE(CVideoManager::FindTask(ids[size_t(i)], &found));
                continue;
            }
            const ConvertTask* task = tasks[size_t(i)];
            if (stoppedRows.count(i))
            {
                EXPECT_EQ(task->m_state, kTaskStopped);
                EXPECT_TRUE(jobs[i].empty());
                continue;
            }
            if (failedRows.count(i))
            {
                EXPECT_EQ(task->m_state, kTaskFailed);
                EXPECT_TRUE(jobs[i].empty());
                continue;
            }
            if (pausedRows.count(i))
            {
                EXPECT_EQ(task->m_state, kTaskPaused);
                EXPECT_EQ(jobs[i].size(), 1u);
                continue;
            }
            EXPECT_EQ(task->m_state, kTaskDone) << Describe(*task) << rwtest::Utf8(task->m_log);
            ASSERT_EQ(jobs[i].size(), 1u);
            // In list order: the engine numbers jobs as they are made.
            EXPECT_GT(*jobs[i].begin(), lastJob);
            lastJob = *jobs[i].begin();
            ++doneCount;
            outputs.insert(OutputOf(*task));
            const rwtest::ReadBack back = rwtest::ReadMediaFile(OutputOf(*task));
            EXPECT_TRUE(back.opened) << OutputOf(*task);
            EXPECT_NEAR(back.seconds, kQuickClipSeconds, kLengthSlack);
        }
        EXPECT_LE(most, std::max(c.limit, limit));
        EXPECT_EQ(int(outputs.size()), doneCount);
        // Every output once, the file that was there, what a paused job wrote so far and what the
        // deleted row had finished.
        EXPECT_EQ(int(FilesIn(m_outputs).size()),
                  doneCount + 1 + int(pausedRows.size()) + (c.between == Between::kDeleteEnded ? 1 : 0));
        // The completion action would close the window: a failure keeps it.
        EXPECT_TRUE(::IsWindow(m_shell->Frame()->m_hWnd));
        m_shell->Stop();
        m_shell.reset();
    }
}

// A chosen folder is listed on a thread of its own: the command returns, and the window answers,
// while the listing is held; the files become rows once it is over.
TEST_F(TaskListScenario, AFolderIsListedOffTheWindowsThread)
{
    Start("AddFolderThread", 1, 0);
    static DWORD windowThread = 0;
    static volatile DWORD listedOn = 0;
    static HANDLE release = nullptr;
    static std::vector<CString> found;
    struct StandIns
    {
        static CString Folder(const CString&)
        {
            return L"Z:\\chosen";
        }
        static int List(const CString&, std::vector<CString>& files)
        {
            listedOn = ::GetCurrentThreadId();
            // Held until the test has seen the window free; on the window's thread it would never be.
            if (listedOn != windowThread)
                ::WaitForSingleObject(release, kHangLimitMs);
            files = found;
            return int(files.size());
        }
    };
    windowThread = ::GetCurrentThreadId();
    listedOn = 0;
    release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    found = Sources({{rwtest::kClipMp4, "listed one.mp4"}, {rwtest::kClipAvi, "listed two.avi"}});
    const CListWnd::FolderChooser previousChooser = CListWnd::s_chooseFolder;
    const CFolderScan::Lister previousLister = CListWnd::s_listFolder;
    CListWnd::s_chooseFolder = StandIns::Folder;
    CListWnd::s_listFolder = StandIns::List;
    Command(ID_FILE_ADDDIR);
    EXPECT_TRUE(m_list->IsAdding());
    EXPECT_EQ(m_list->m_list.GetItemCount(), 0);
    EXPECT_TRUE(PumpUntil(*m_shell, [&] { return listedOn != 0; }));
    EXPECT_NE(listedOn, windowThread);
    ::SetEvent(release);
    EXPECT_TRUE(WaitForAdding());
    CListWnd::s_chooseFolder = previousChooser;
    CListWnd::s_listFolder = previousLister;
    ::CloseHandle(release);
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    EXPECT_EQ(Cell(m_list, 0, CListWnd::kColumnName), "listed one.mp4");
    EXPECT_EQ(Cell(m_list, 1, CListWnd::kColumnName), "listed two.avi");
}

// The file dialog and the folder picker (stand-ins here) add files too: each add's files end as
// the only selected rows, a folder adds every file below it (sub-folders too).
// Ctrl+A selects every row, Delete removes the selected ones, Ctrl+Delete nothing.
TEST_F(TaskListScenario, FileDialogFolderAndKeys)
{
    Start("AddWays", 1, 0);
    static std::vector<CString> chosen;
    static CString folder;
    struct Choosers
    {
        static bool Files(const CString&, std::vector<CString>& paths)
        {
            paths.insert(paths.end(), chosen.begin(), chosen.end());
            return true;
        }
        static CString Folder(const CString&)
        {
            return folder;
        }
    };
    const CListWnd::FileChooser previousFiles = CListWnd::s_chooseFiles;
    const CListWnd::FolderChooser previousFolder = CListWnd::s_chooseFolder;
    CListWnd::s_chooseFiles = Choosers::Files;
    CListWnd::s_chooseFolder = Choosers::Folder;

    chosen = Sources({{rwtest::kClipMp4, "dialog one.mp4"}, {rwtest::kAudioMp3, "dialog two.mp3"}});
    Command(ID_FILE_ADDFILE);
    ASSERT_TRUE(WaitForAdding());
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    const std::string tree = m_shell->Path("tree");
    ::CreateDirectoryW(WinPathOf(tree), nullptr);
    ::CreateDirectoryW(WinPathOf(tree + "/inner"), nullptr);
    ASSERT_TRUE(CopyMedia(rwtest::kClipAvi, tree + "/top.avi"));
    ASSERT_TRUE(CopyMedia(rwtest::kClipMkv, tree + "/inner/deep.mkv"));
    folder = WinPathOf(tree);
    Command(ID_FILE_ADDDIR);
    ASSERT_TRUE(WaitForAdding());
    CListWnd::s_chooseFiles = previousFiles;
    CListWnd::s_chooseFolder = previousFolder;
    ASSERT_EQ(m_list->m_list.GetItemCount(), 4);
    std::set<std::string> names;
    for (int row = 0; row < 4; ++row)
    {
        names.insert(Cell(m_list, row, CListWnd::kColumnName));
        EXPECT_TRUE(m_list->m_list.GetCheck(row)) << row;
        EXPECT_EQ(m_list->m_list.GetItemState(row, LVIS_SELECTED) != 0, row >= 2) << row;
    }
    EXPECT_EQ(names, std::set<std::string>({"dialog one.mp4", "dialog two.mp3", "top.avi", "deep.mkv"}));
    // The dialog's files replace the selection.
    chosen = Sources({{rwtest::kClipMp4, "later.mp4"}});
    CListWnd::s_chooseFiles = Choosers::Files;
    Command(ID_FILE_ADDFILE);
    ASSERT_TRUE(WaitForAdding());
    CListWnd::s_chooseFiles = previousFiles;
    ASSERT_EQ(m_list->m_list.GetItemCount(), 5);
    EXPECT_EQ(m_list->m_list.GetSelectedCount(), 1u);
    EXPECT_TRUE(m_list->m_list.GetItemState(4, LVIS_SELECTED));

    auto key = [&](UINT vk, bool control) {
        BYTE keys[256] = {};
        keys[VK_CONTROL] = control ? 0x80 : 0;
        ::SetKeyboardState(keys);
        m_list->m_list.PostMessage(WM_KEYDOWN, vk, 1);
        m_shell->Pump();
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    };
    key(VK_DELETE, true);
    EXPECT_EQ(m_list->m_list.GetItemCount(), 5);
    key('A', true);
    EXPECT_EQ(m_list->m_list.GetSelectedCount(), 5u);
    m_list->SelectRow(1);
    key(VK_DELETE, false);
    EXPECT_EQ(m_list->m_list.GetItemCount(), 4);
    EXPECT_EQ(g_tasks.size(), 4u);
    ASSERT_EQ(m_list->m_list.GetSelectedCount(), 0u);
    key(VK_DELETE, false);
    EXPECT_EQ(m_list->m_list.GetItemCount(), 4);
}

// A folder of notes, licences and sources beside its clips: the clips become rows, every text
// file an entry of the error list that says it is text (or empty), none a task.
TEST_F(TaskListScenario, AFoldersTextFilesGoToTheErrorList)
{
    Start("AddTextFolder", 1, 0);
    static CString folder;
    struct Chooser
    {
        static CString Folder(const CString&)
        {
            return folder;
        }
    };
    const std::string tree = m_shell->Path("project");
    ::CreateDirectoryW(WinPathOf(tree), nullptr);
    ::CreateDirectoryW(WinPathOf(tree + "/inner"), nullptr);
    ASSERT_TRUE(CopyMedia(rwtest::kClipAvi, tree + "/top.avi"));
    ASSERT_TRUE(CopyMedia(rwtest::kAudioMp3, tree + "/inner/deep.mp3"));
    std::set<std::pair<std::string, std::string>> expected;
    for (const rwtest::TextFile& text : rwtest::TextFiles())
    {
        ASSERT_FALSE(rwtest::WriteTextFile(text, tree).empty()) << text.name;
        expected.insert({text.name, Text(text.text.empty() ? L"err_add_empty" : L"err_add_text")});
    }
    folder = WinPathOf(tree);
    const CListWnd::FolderChooser previousFolder = CListWnd::s_chooseFolder;
    CListWnd::s_chooseFolder = Chooser::Folder;
    std::vector<std::pair<std::string, std::string>> entries;
    rwtest::RunModalScript(
        [&] {
            Command(ID_FILE_ADDDIR);
            return INT_PTR(WaitForAdding());
        },
        {[&](HWND dialog) {
            entries = ErrorEntries(dialog);
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }});
    CListWnd::s_chooseFolder = previousFolder;
    m_shell->Pump();
    const std::set<std::pair<std::string, std::string>> listed(entries.begin(), entries.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(entries.size(), expected.size());
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    ASSERT_EQ(g_tasks.size(), 2u);
    const std::set<std::string> rows = {Cell(m_list, 0, CListWnd::kColumnName), Cell(m_list, 1, CListWnd::kColumnName)};
    EXPECT_EQ(rows, std::set<std::string>({"top.avi", "deep.mp3"}));
}

// Split by time over rows that are selected, its dialog's OK button lying over the list's empty
// area: pressing and releasing OK with the real pointer ends the dialog and leaves the rows selected
// (the list sees at most a release whose press it never saw, and that is no click).
TEST_F(TaskListScenario, ADialogsOkOverTheListKeepsTheSelection)
{
    Start("DialogOverList", 1, 0);
    Drop(Sources({{rwtest::kClipMp4, "one.mp4"}, {rwtest::kClipMp4, "two.mp4"}}));
    ASSERT_EQ(m_list->m_list.GetItemCount(), 2);
    CMainFrame* frame = m_shell->Frame();
    m_list->SelectAll();
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    ASSERT_EQ(frame->Selection().size(), 2u);
    ::SetForegroundWindow(frame->m_hWnd);
    m_shell->Pump();
    // A point of the list's empty area, well below its last row.
    CRect client, last;
    m_list->m_list.GetClientRect(&client);
    ASSERT_TRUE(m_list->m_list.GetItemRect(1, &last, LVIR_BOUNDS));
    CPoint empty(client.CenterPoint().x, (last.bottom + client.bottom) / 2);
    ASSERT_GT(empty.y, last.bottom + 8);
    m_list->m_list.ClientToScreen(&empty);
    ASSERT_EQ(::WindowFromPoint(empty), m_list->m_list.m_hWnd);

    CWnd* param = frame->GetPanel(kParamPanel);
    ASSERT_NE(param, nullptr);
    HWND combo = ::GetDlgItem(param->m_hWnd, CParamWnd::kSplitId);
    bool overList = false;
    rwtest::RunModalScript(
        [&] {
            ::SendMessageW(combo, CB_SETCURSEL, CParamWnd::kSplitCustomTime, 0);
            param->SendMessage(WM_COMMAND, MAKEWPARAM(CParamWnd::kSplitId, CBN_SELCHANGE), LPARAM(combo));
            return INT_PTR(0);
        },
        {[&](HWND dialog) {
            ::SetDlgItemTextW(dialog, CCustomSplitDlg::kValueId, L"2");
            // The dialog moved so that its OK button's middle lies on that point.
            CRect window, ok;
            ::GetWindowRect(dialog, &window);
            ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
            ::SetWindowPos(dialog, nullptr, window.left + empty.x - ok.CenterPoint().x,
                           window.top + empty.y - ok.CenterPoint().y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            overList = ::WindowFromPoint(empty) == ::GetDlgItem(dialog, IDOK);
            EXPECT_TRUE(rwtest::PointerTo(empty));
            rwtest::SendMouse(MOUSEEVENTF_LEFTDOWN, empty);
            rwtest::SendMouse(MOUSEEVENTF_LEFTUP, empty);
        }});
    EXPECT_TRUE(overList);
    // The release has reached whatever window it went to.
    ASSERT_TRUE(PumpUntil(*m_shell, [] { return ::GetAsyncKeyState(VK_LBUTTON) >= 0; }));
    m_shell->Pump();
    m_list->SendMessage(WM_TIMER, CListWnd::kSelectionTimer, 0);
    EXPECT_EQ(m_list->m_list.GetSelectedCount(), 2u);
    EXPECT_EQ(frame->Selection().size(), 2u);
    // The split was taken.
    EXPECT_EQ(WindowText(combo), "By time: 2 minutes");
}

// Rows clicked with the real pointer, and Down pressed on the list, one after another: a click on
// a row of a many-row selection (which the list makes its only one as the press ends), on a row
// outside it (as the press begins) and on the next row. Each message is handled as the program's loop
// handles it; the moment the input has reached the list and left just that row selected, the
// parameter panel already names that row's file, without any later turn of the loop. The panel
// once waited for a timer, which a busy queue put off: after a click it still counted the rows
// selected before.
TEST_F(TaskListScenario, TheParameterPanelNamesTheRowJustClicked)
{
    const int kRows = 9;
    Start("PanelFollowsClicks", 1, 0);
    Drop(NumberedClips(kRows));
    ASSERT_EQ(m_list->m_list.GetItemCount(), kRows);
    CMainFrame* frame = m_shell->Frame();
    CWnd* param = frame->GetPanel(kParamPanel);
    ASSERT_NE(param, nullptr);
    const HWND field = ::GetDlgItem(param->m_hWnd, CParamWnd::kFileNameId);
    ::SetForegroundWindow(frame->m_hWnd);
    m_shell->Pump();
    enum Way
    {
        kClickInAll, // a click on a row while every row is selected
        kClick,      // a click on a row of its own
        kDown,       // Down pressed on the list
    };
    const struct
    {
        const char* name;
        Way way;
        int row;
    } steps[] = {
        {"a click on the fourth row of all", kClickInAll, 3},
        {"a click on the seventh row", kClick, 6},
        {"a click on the second row", kClick, 1},
        {"Down from the second row", kDown, 2},
        {"a click on the last row of all", kClickInAll, kRows - 1},
        {"a click on the first row", kClick, 0},
        {"Down from the first row", kDown, 1},
        {"a click on the sixth row of all", kClickInAll, 5},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        if (step.way == kClickInAll)
        {
            m_list->SelectAll();
            ASSERT_EQ(frame->Selection().size(), size_t(kRows));
            ASSERT_NE(WindowText(field).find("and 8 more"), std::string::npos) << WindowText(field);
        }
        if (step.way == kDown)
            rwtest::SendKey(VK_DOWN);
        else
        {
            CRect cell;
            ASSERT_TRUE(m_list->m_list.GetSubItemRect(step.row, CListWnd::kColumnLength, LVIR_BOUNDS, cell));
            CPoint at = cell.CenterPoint();
            m_list->m_list.ClientToScreen(&at);
            ASSERT_EQ(::WindowFromPoint(at), m_list->m_list.m_hWnd);
            ASSERT_TRUE(rwtest::PointerTo(at));
            rwtest::SendMouse(MOUSEEVENTF_LEFTDOWN, at);
            rwtest::SendMouse(MOUSEEVENTF_LEFTUP, at);
        }
        // One message at a time, until the input has been handled and the row is the selection.
        const std::string name = Cell(m_list, step.row, CListWnd::kColumnName);
        auto reached = [&] {
            return ::GetKeyState(VK_LBUTTON) >= 0 && ::GetKeyState(VK_DOWN) >= 0 &&
                   m_list->m_list.GetSelectedCount() == 1 && m_list->m_list.GetNextItem(-1, LVNI_SELECTED) == step.row;
        };
        const DWORD start = ::GetTickCount();
        while (!reached() && ::GetTickCount() - start < kHangLimitMs)
        {
            MSG msg;
            if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
                continue;
            }
            if (!m_shell->App()->PreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        ASSERT_TRUE(reached()) << "the input never left the row selected alone";
        EXPECT_EQ(WindowText(field), name);
        EXPECT_EQ(frame->Selection(), std::vector<int>({m_list->TaskIdOfRow(step.row)}));
        m_shell->Pump();
    }
}

namespace
{
BOOL CALLBACK FindListView(HWND child, LPARAM found)
{
    if (rwtest::WindowClass(child) != "SysListView32")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

} // namespace

// Add Files' own dialog opens in the folder files were added from last, and its list shows the
// Hebrew and Greek names there in a face that has their letters: the window font's face has
// none, and right-to-left names never reach the faces linked to it, so they were boxes.
TEST_F(TaskListScenario, TheFileDialogOpensWhereFilesWereAddedAndReadsEveryScript)
{
    Start("AddFilesScripts", 1, 0);
    const std::string folder = m_shell->Path("scripts");
    ::CreateDirectoryW(WinPathOf(folder), nullptr);
    const CString names[] = {L"\u05E1\u05E8\u05D8\u05D5\u05DF", L"\u0392\u03AF\u03BD\u03C4\u03B5\u03BF"};
    for (const CString& name : names)
        ASSERT_TRUE(
            ::CopyFileW(WinPathOf(rwtest::Media(rwtest::kClipMp4)), WinPathOf(folder) + L"\\" + name + L".mp4", FALSE));
    CReelwrightApp::Get()->m_settings.addfiles_path = WinPathOf(folder);
    std::map<std::string, int> missing;
    rwtest::RunModalScript(
        [&] {
            Command(ID_FILE_ADDFILE);
            return INT_PTR(0);
        },
        {[&](HWND dialog) {
            HWND list = nullptr;
            EXPECT_TRUE(PumpUntil(*m_shell, [&] {
                list = nullptr;
                ::EnumChildWindows(dialog, FindListView, LPARAM(&list));
                return list && ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 2;
            }));
            const HFONT font = list ? HFONT(::SendMessageW(list, WM_GETFONT, 0, 0)) : nullptr;
            const int count = list ? int(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
            for (int item = 0; item < count; ++item)
            {
                WCHAR text[MAX_PATH] = {};
                LVITEMW get = {};
                get.pszText = text;
                get.cchTextMax = MAX_PATH;
                ::SendMessageW(list, LVM_GETITEMTEXTW, item, LPARAM(&get));
                missing[rwtest::Utf8(text)] = rwtest::MissingLetters(
                    font ? font : HFONT(::GetStockObject(DEFAULT_GUI_FONT)), text, ::lstrlenW(text));
            }
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
    m_shell->Pump();
    EXPECT_EQ(m_list->m_list.GetItemCount(), 0);
    // The dialog showed the folder's two files, every letter of their names in the list's face.
    int found = 0;
    for (const CString& name : names)
        for (const auto& shown : missing)
            if (shown.first.rfind(rwtest::Utf8(name), 0) == 0)
            {
                ++found;
                EXPECT_EQ(shown.second, 0) << shown.first;
            }
    EXPECT_EQ(found, 2);
}
