// One URL downloaded into one file on a worker thread of its own through WinINet, with the cache
// bypassed and every transfer bounded in redirects, bytes and time; the outcome and the progress
// go to a download_callback, and a download_reader may read the finished file on the same thread.
// The update manager runs one at a time, first for the update description, then for the package.
#pragma once

#include "app/core/PrivateMessages.h"
#include "platform/mfc/Mfc.h"

#include <wininet.h>

#include <memory>

// Receives a download's reports (on the download's worker thread).
class download_callback
{
  public:
    // result: one of the DownloadResult values.
    virtual LONG OnDownloadDone(int result, DWORD elapsedMs) = 0;
    virtual LONG OnDownloadProgress(ULONG progress, ULONG maximum) = 0;

  protected:
    ~download_callback() = default;
};

// Reads a finished download's file on the download's worker thread, before the outcome is
// reported: what it finds is ready when the report arrives, and the owner's thread never parses
// the file itself.
class download_reader
{
  public:
    // target: the downloaded file, complete.
    virtual void ReadDownload(const CString& target) = 0;

  protected:
    ~download_reader() = default;
};

enum DownloadResult
{
    kDownloadOk = 0,
    kDownloadFailed = 1,
    kDownloadNotFound = 2,
    kDownloadAborted = 3,
    // The answer is larger than the download's byte limit.
    kDownloadTooLarge = 4,
    // The server answered with an error status other than "not found".
    kDownloadServerError = 5,
    // The server answered, then stopped: no byte within the stall limit, or not the whole answer
    // within the transfer's time limit.
    kDownloadStalled = 6,
    // The connection ended before the whole answer arrived.
    kDownloadCut = 7,
    // What came back is no answer the request allows: bytes without a status line (an HTTP/0.9
    // body), or a body in chunks, whose end cannot be told from a cut.
    kDownloadDamaged = 8,
};

// update_notify posts WM_RW_DOWNLOAD_DONE and WM_RW_DOWNLOAD_PROGRESS to the main window.

// The process-wide download_callback: posts both reports to the application's main window, and
// only while that window exists.
class update_notify : public download_callback
{
  public:
    static update_notify& Get();
    // The window that receives the reports; without one, the application's main window.
    void SetWindow(HWND window);
    HWND GetWindow() const;

    LONG OnDownloadDone(int result, DWORD elapsedMs) override;
    LONG OnDownloadProgress(ULONG progress, ULONG maximum) override;

  private:
    volatile HWND m_window = nullptr;
};

// What WinINet reports of one request's asynchronous calls (DownloadThread.cpp).
struct DownloadCompletion;

class DownloadThread : public CWinThread
{
  public:
    // Redirects followed before a transfer is given up.
    static const int kMaxRedirects = 5;
    // What a transfer may take unless the owner sets other limits: bytes, and time in all.
    static const ULONGLONG kDefaultByteLimit = ULONGLONG(1) << 30;
    static const DWORD kDefaultTimeLimitMs = 30 * 60 * 1000;
    // A connection that neither connects nor brings a byte for this long fails.
    static const DWORD kStallLimitMs = 30000;
    // What a stop waits for the worker unless told otherwise: time to see the abort and close its
    // transfer.
    static const DWORD kStopWaitMs = 3000;

    DownloadThread(const CString& url, const CString& target);
    ~DownloadThread() override;

    // The thread body; returns 0.
    int Run() override;
    // Ends the download: the worker is woken from any wait and gives its transfer up, and the
    // thread ends from inside. Returns true once the thread has ended; false when it still runs
    // after waitMs (INFINITE: no limit; the object must then stay alive: see Abandon). The thread
    // is never terminated.
    bool Stop(DWORD waitMs = kStopWaitMs);
    // For a thread that Stop could not end: reports "aborted" in its place now, silences the
    // thread's own report, and lets the object delete itself when the thread ends.
    void Abandon();
    // Set before the thread starts: a larger answer, or one that takes longer, fails.
    void SetLimits(ULONGLONG byteLimit, DWORD timeLimitMs);

    // Set before the thread starts: the reader of the file once it arrived whole. Shared, so that a
    // thread its owner gave up still reads into a live object.
    void SetReader(std::shared_ptr<download_reader> reader)
    {
        m_reader = std::move(reader);
    }
    void SetCallback(download_callback* callback)
    {
        m_callback = callback;
    }
    const CString& GetUrl() const
    {
        return m_url;
    }
    const CString& GetTarget() const
    {
        return m_target;
    }
    ULONG GetProgress() const
    {
        return m_progress;
    }
    ULONG GetMaximum() const
    {
        return m_maximum;
    }
    DWORD GetHttpStatus() const
    {
        return m_httpStatus;
    }

    // Threads that Stop could not end and that still run; their owners start no new download.
    static LONG LiveAbandoned();

    // Maps the transfer's result and the HTTP status to a DownloadResult.
    static int ClassifyResult(HRESULT result, DWORD httpStatus, ULONG progress, ULONG maximum);
    // The transfer's results for a request that no byte came for within the stall limit or the
    // time limit, and for an answer that broke off while it arrived.
    static const HRESULT kStalledResult;
    static const HRESULT kCutResult;
    // The transfer's result for an answer the request does not allow (kDownloadDamaged).
    static const HRESULT kDamagedResult;
    // Whether an answer of this status carries the file asked for: a 2xx one, but for those that
    // carry no body (204, 205) or a part only (206, never asked for).
    static bool StatusCarriesFile(DWORD httpStatus);

  private:
    static UINT ThreadProc(LPVOID param);
    // The whole transfer: redirects, status, body; the HRESULT for ClassifyResult.
    HRESULT Transfer();
    HRESULT Receive(HINTERNET request, DownloadCompletion* completion);
    // The end of a WinINet call that may go on asynchronously (started: it ended at once).
    HRESULT Await(BOOL started, DownloadCompletion* completion);
    DWORD TimeLeft() const;
    bool WaitEnded(DWORD ms) const;

    CString m_url;
    CString m_target;
    volatile LONG m_abort;
    volatile ULONG m_maximum;
    volatile ULONG m_progress;
    download_callback* m_callback;
    std::shared_ptr<download_reader> m_reader;
    DWORD m_startTick;
    // The status of the request under way (0 until it answered with a status line); read by the
    // owner too.
    volatile DWORD m_httpStatus;
    ULONGLONG m_byteLimit;
    DWORD m_timeLimitMs;
    // Set by Stop: wakes the worker from any wait.
    HANDLE m_abortEvent;
    // Set by Abandon: the worker reports nothing and deletes the object at its end.
    volatile LONG m_abandoned;
};
