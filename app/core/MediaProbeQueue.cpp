/*
 * Hands queued file paths to a few worker threads and gives the probe results back in queue order.
 * Add appends items and starts workers; each worker claims the next number under m_lock, probes
 * without it and stores the result under it again. Take removes finished items from the front
 * only, so one slow probe holds back those behind it. Items are addressed by a running number
 * minus m_firstNumber, which stays right while the front of the deque moves.
 */
#include "app/core/MediaProbeQueue.h"

#include "common/FaultGuard.h"
#include "engine/Thread.h"

#include <algorithm>

namespace
{
const int kMostThreads = 4;

// Probes on a worker thread: a probe that faults or throws refuses the file instead of ending the
// thread, which would leave the file unanswered.
void ProbeGuarded(const CString& path, ProbedFile& probed)
{
    auto probe = [&] { CVideoManager::ProbeFile(path, probed); };
    DWORD code = 0;
    // Stays false after a throw as well, so both kinds of failure end in the refusal below.
    bool returned = false;
    try
    {
        returned = FaultGuarded(probe, &code);
    }
    catch (...)
    {
    }
    if (returned)
        return;
    probed.path = path;
    probed.refusal = kMediaProbeRefusal;
}
} // namespace

// One worker thread: probes queued files until the queue shuts down.
class CMediaProbeQueue::Worker : public CThread
{
  public:
    explicit Worker(CMediaProbeQueue& queue) : m_queue(queue)
    {
    }
    int Run() override
    {
        m_queue.WorkerLoop();
        return 0;
    }

  private:
    CMediaProbeQueue& m_queue;
};

CMediaProbeQueue::CMediaProbeQueue(int threads) : m_threadCount(std::max(1, threads))
{
}

CMediaProbeQueue::~CMediaProbeQueue()
{
    Shutdown();
}

int CMediaProbeQueue::DefaultThreadCount()
{
    SYSTEM_INFO system = {};
    ::GetSystemInfo(&system);
    // 12 processors give 6, cut to 4; a single one gives 0, raised to 1.
    return std::max(1, std::min(kMostThreads, int(system.dwNumberOfProcessors) / 2));
}

void CMediaProbeQueue::SetNotify(HWND window, UINT message)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_window = window;
    m_message = message;
}

void CMediaProbeQueue::Add(const std::vector<CString>& paths, int tag)
{
    if (paths.empty())
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const CString& path : paths)
        {
            m_items.emplace_back();
            m_items.back().tag = tag;
            m_items.back().probed.path = path;
        }
    }
    while (m_workers.size() < size_t(m_threadCount))
    {
        std::unique_ptr<Worker> worker(new Worker(*this));
        if (!worker->Start())
            break;
        m_workers.push_back(std::move(worker));
    }
    if (!m_workers.empty())
    {
        m_wake.notify_all();
        return;
    }
    // No thread could be started: the files are probed here, the caller waits.
    std::lock_guard<std::mutex> guard(m_lock);
    for (; m_nextNumber < m_firstNumber + m_items.size(); ++m_nextNumber)
    {
        Item& item = m_items[m_nextNumber - m_firstNumber];
        const CString path = item.probed.path;
        ProbeGuarded(path, item.probed);
        item.done = true;
    }
    NotifyLocked();
}

void CMediaProbeQueue::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stopping || m_nextNumber < m_firstNumber + m_items.size(); });
        if (m_stopping)
            return;
        const size_t number = m_nextNumber++;
        const CString path = m_items[number - m_firstNumber].probed.path;
        lock.unlock();
        // The result goes into a local because Clear may destroy the item while the lock is
        // released.
        ProbedFile probed;
        ProbeGuarded(path, probed);
        lock.lock();
        // Cleared while it was probed: the result goes.
        if (number < m_firstNumber)
            continue;
        Item& item = m_items[number - m_firstNumber];
        item.probed = std::move(probed);
        item.done = true;
        NotifyLocked();
    }
}

void CMediaProbeQueue::NotifyLocked()
{
    // A result behind an unfinished front item is not announced: if the second file ends first,
    // the message waits for the first.
    if (m_notified || m_items.empty() || !m_items.front().done || !m_window)
        return;
    // A failed post leaves the flag false, so the next finished probe tries again.
    m_notified = ::PostMessageW(m_window, m_message, 0, 0) != FALSE;
}

bool CMediaProbeQueue::Take(std::vector<Result>& results, size_t limit)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t taken = 0; taken < limit && !m_items.empty() && m_items.front().done; ++taken)
    {
        results.emplace_back();
        results.back().tag = m_items.front().tag;
        results.back().probed = std::move(m_items.front().probed);
        m_items.pop_front();
        ++m_firstNumber;
    }
    // With limit 2 and 3 results ready, m_notified stays true and no message follows, so the
    // caller must call Take again.
    const bool more = !m_items.empty() && m_items.front().done;
    // Results that get ready from now on are announced again.
    if (!more)
        m_notified = false;
    return more;
}

size_t CMediaProbeQueue::Pending() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_items.size();
}

size_t CMediaProbeQueue::Ready() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    size_t ready = 0;
    while (ready < m_items.size() && m_items[ready].done)
        ++ready;
    return ready;
}

void CMediaProbeQueue::ClearLocked()
{
    // Numbers are not reused: with m_firstNumber 5 and 3 items it becomes 8, so a worker still
    // probing number 6 finds it below 8 and drops its result.
    m_firstNumber += m_items.size();
    m_nextNumber = m_firstNumber;
    m_items.clear();
    m_notified = false;
}

void CMediaProbeQueue::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ClearLocked();
}

void CMediaProbeQueue::Shutdown()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ClearLocked();
        // Set under the lock so that no worker misses it between testing its condition and going
        // to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::unique_ptr<Worker>& worker : m_workers)
        worker->Stop(-1);
    m_workers.clear();
    std::lock_guard<std::mutex> guard(m_lock);
    // With the flag left set, workers started by a later Add would return at once.
    m_stopping = false;
}
