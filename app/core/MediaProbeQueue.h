// Probes the files the task list adds on a few worker threads, so that the window stays free while
// many files are added. The results are taken on the UI thread in the order the files were queued;
// a message posted to a window says that some wait. Used by the task list panel.
#pragma once

#include "app/core/VideoManager.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class CMediaProbeQueue
{
  public:
    // One queued file's result, with the tag it was queued under.
    struct Result
    {
        int tag = 0;
        ProbedFile probed;
    };

    explicit CMediaProbeQueue(int threads = DefaultThreadCount());
    // Drops what was not taken and waits for the probes under way.
    ~CMediaProbeQueue();
    CMediaProbeQueue(const CMediaProbeQueue&) = delete;
    CMediaProbeQueue& operator=(const CMediaProbeQueue&) = delete;

    // Probes run beside conversions: half the processors, at least 1 and at most 4.
    static int DefaultThreadCount();

    // The window that gets message (wParam and lParam 0) when results wait to be taken; posted
    // once until the caller has taken them.
    void SetNotify(HWND window, UINT message);
    // Queues the files; the worker threads start with the first file.
    void Add(const std::vector<CString>& paths, int tag);
    // Moves the results ready at the front of the queue, at most limit of them, in queue order;
    // true when more are ready already (no message comes for those: the caller takes them next).
    bool Take(std::vector<Result>& results, size_t limit);
    // The files queued and not taken yet.
    size_t Pending() const;
    // The results that Take would move now, without a limit: those ready at the front of the queue.
    size_t Ready() const;
    // Drops every file not taken yet; probes under way end and their results are dropped.
    void Clear();
    // Clear, then ends the worker threads once their probes are over. A later Add starts them again.
    void Shutdown();

  private:
    class Worker;
    struct Item
    {
        int tag = 0;
        bool done = false;
        ProbedFile probed;
    };

    void WorkerLoop();
    // Under the lock: drops every item; those under way are dropped when they end.
    void ClearLocked();
    // Under the lock: tells the window once that the front item is ready.
    void NotifyLocked();

    const int m_threadCount;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    // m_items[0] has the number m_firstNumber; m_nextNumber is the next one to probe.
    std::deque<Item> m_items;
    size_t m_firstNumber = 0;
    size_t m_nextNumber = 0;
    bool m_stopping = false;
    bool m_notified = false;
    HWND m_window = nullptr;
    UINT m_message = 0;
    std::vector<std::unique_ptr<Worker>> m_workers;
};
