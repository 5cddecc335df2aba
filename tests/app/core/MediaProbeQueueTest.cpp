// The probe queue of the task list: results in the order the files were queued, each as the task
// manager's own probe gives it, however the worker threads finish; files cleared or shut down
// while they were probed give nothing, and the queue goes on with the files queued afterwards.
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "TestMedia.h"
#include "app/core/MediaProbeQueue.h"

#include <cstddef>
#include <cstring>

using coretest::WinPath;

namespace
{
const UINT kReady = WM_APP + 1;
// Only a hang reaches it.
const DWORD kHangLimitMs = 120000;

// A message-only window that receives the queue's notices.
class NoticeWindow
{
  public:
    NoticeWindow()
        : m_window(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
    {
    }
    ~NoticeWindow()
    {
        ::DestroyWindow(m_window);
    }
    HWND Get() const
    {
        return m_window;
    }
    // Waits for the next notice; false when none came.
    bool Wait()
    {
        const DWORD start = ::GetTickCount();
        for (MSG msg; !::PeekMessageW(&msg, m_window, kReady, kReady, PM_REMOVE);)
        {
            if (::GetTickCount() - start > kHangLimitMs)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
        }
        return true;
    }

  private:
    HWND m_window;
};

// Takes the results as the task list does: after each notice, a few at a time for as long as the
// queue says that more are ready.
std::vector<CMediaProbeQueue::Result> TakeAll(CMediaProbeQueue& queue, NoticeWindow& notices, size_t count)
{
    std::vector<CMediaProbeQueue::Result> results;
    while (results.size() < count && notices.Wait())
        while (queue.Take(results, 3))
        {
        }
    return results;
}

bool SameMedia(const TaskMediaInfo& first, const TaskMediaInfo& second)
{
    // Every field, without the padding after the last one.
    const size_t size = offsetof(TaskMediaInfo, subtitleCodec) + sizeof(first.subtitleCodec);
    return std::memcmp(&first, &second, size) == 0;
}
} // namespace

TEST(MediaProbeQueueTest, GivesEachFileTheTaskManagersProbeInQueueOrder)
{
    const std::string dir = rwtest::ScratchDir("MediaProbeQueueOrder");
    coretest::WriteFile(dir + "/notes.txt", "A few lines\r\nof text.\r\n");
    const std::string media[] = {rwtest::Media(rwtest::kClipMp4),
                                 rwtest::Media(rwtest::kGarbageAvi),
                                 rwtest::Media(rwtest::kAudioMp3),
                                 rwtest::Media(rwtest::kClipAvi),
                                 rwtest::Media("empty.mp4"),
                                 rwtest::Media("missing.avi"),
                                 dir + "/notes.txt",
                                 dir};
    std::vector<CString> first, second;
    for (int i = 0; i < 40; ++i)
        first.push_back(WinPath(media[i % 8]));
    for (int i = 0; i < 5; ++i)
        second.push_back(WinPath(media[(i * 3) % 8]));
    CMediaProbeQueue queue(3);
    NoticeWindow notices;
    queue.SetNotify(notices.Get(), kReady);
    queue.Add(first, 1);
    queue.Add(second, 2);

    const std::vector<CMediaProbeQueue::Result> results = TakeAll(queue, notices, first.size() + second.size());
    ASSERT_EQ(results.size(), first.size() + second.size());
    EXPECT_EQ(queue.Pending(), 0u);
    for (size_t i = 0; i < results.size(); ++i)
    {
        SCOPED_TRACE(i);
        const bool inFirst = i < first.size();
        const CString& path = inFirst ? first[i] : second[i - first.size()];
        EXPECT_EQ(results[i].tag, inFirst ? 1 : 2);
        ProbedFile alone;
        CVideoManager::ProbeFile(path, alone);
        EXPECT_EQ(CString(results[i].probed.path), CString(path));
        EXPECT_EQ(CString(results[i].probed.refusal), CString(alone.refusal));
        EXPECT_TRUE(SameMedia(results[i].probed.info, alone.info));
    }
    // Each kind of file came: probed ones and each reason.
    EXPECT_TRUE(results[0].probed.refusal.IsEmpty());
    EXPECT_EQ(results[0].probed.info.width, rwtest::kClipWidth);
    EXPECT_EQ(results[1].probed.refusal, CString(L"err_media_probe"));
    EXPECT_EQ(results[4].probed.refusal, CString(L"err_add_empty"));
    EXPECT_EQ(results[5].probed.refusal, CString(L"err_file_missing"));
    EXPECT_EQ(results[6].probed.refusal, CString(L"err_add_text"));
    EXPECT_EQ(results[7].probed.refusal, CString(L"err_add_folder"));
}

TEST(MediaProbeQueueTest, ClearedOrShutDownFilesGiveNoResults)
{
    const CString clip = WinPath(rwtest::Media(rwtest::kClipMp4));
    const CString sound = WinPath(rwtest::Media(rwtest::kAudioMp3));
    CMediaProbeQueue queue(2);
    NoticeWindow notices;
    queue.SetNotify(notices.Get(), kReady);
    queue.Add(std::vector<CString>(200, clip), 1);
    queue.Clear();
    EXPECT_EQ(queue.Pending(), 0u);
    queue.Add({sound}, 2);
    std::vector<CMediaProbeQueue::Result> results = TakeAll(queue, notices, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].tag, 2);
    EXPECT_EQ(CString(results[0].probed.path), CString(sound));
    EXPECT_TRUE(results[0].probed.refusal.IsEmpty());

    // A shut-down queue starts its threads again for the next file.
    queue.Add(std::vector<CString>(200, clip), 3);
    queue.Shutdown();
    EXPECT_EQ(queue.Pending(), 0u);
    queue.Add({sound}, 4);
    results = TakeAll(queue, notices, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].tag, 4);
    EXPECT_FALSE(queue.Take(results, 10));
    EXPECT_EQ(results.size(), 1u);

    // Destroyed with probes under way: it waits for them.
    CMediaProbeQueue(2).Add(std::vector<CString>(200, clip), 5);
}
