#include "app/core/DownloadThread.h"

#include "common/HandleHolder.h"

#include <vector>

// What WinINet's own threads tell of one request's asynchronous calls. It belongs to the
// request handle: WinINet may still report on it after the download gave the handle up, so it
// is freed by the handle's last report, not by the download.
struct DownloadCompletion
{
    static const DWORD kChunkBytes = 65536;

    explicit DownloadCompletion(HANDLE event) : done(event)
    {
    }

    HANDLE done;
    // The call's outcome: false when it failed (what WinINet puts beside it differs by call).
    volatile bool succeeded = false;
    // The error of a failed call.
    volatile DWORD error = 0;
    // What the calls write into, also after the download gave a call up: the byte counts and
    // the read buffer live here, never on the download's stack.
    DWORD available = 0;
    DWORD got = 0;
    BYTE buffer[kChunkBytes];
};

namespace
{
// Every request fetches the newest version from the server, keeps nothing in the cache and
// follows no redirect by itself: the thread counts them.
const DWORD kDownloadRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                                    INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
const WCHAR kDownloadAgent[] = L"Reelwright";
const DWORD kHttpNotFound = 404;
const DWORD kHttpFirstError = 400;
const DWORD kHttpFirstRedirect = 300;
const DWORD kHttpNotModified = 304;
const DWORD kHttpFirstSuccess = 200;
const DWORD kHttpNoContent = 204;
const DWORD kHttpResetContent = 205;
const DWORD kHttpPartialContent = 206;
// "HTTP/1.1 200": the status line's version and code.
const char kStatusLinePrefix[] = "HTTP/";
// Every request asks as HTTP/1.0: every answer then ends with its announced length or with its
// connection, never in chunks whose end WinINet cannot tell from a cut.
const WCHAR kRequestVersion[] = L"HTTP/1.0";
const DWORD kHeaderValueCapacity = 256;
const DWORD kDownloadChunkBytes = DownloadCompletion::kChunkBytes;
const int kDownloadUrlCapacity = 4096;
// An answer over the byte limit, as Transfer's result.
const HRESULT kDownloadTooLargeResult = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);

volatile LONG g_liveAbandonedDownloads = 0;

typedef CHandleHolder<HINTERNET, ::InternetCloseHandle> CInternetHandle;

void CALLBACK DownloadStatusProc(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD)
{
    DownloadCompletion* completion = reinterpret_cast<DownloadCompletion*>(context);
    if (!completion)
        return;
    if (status == INTERNET_STATUS_REQUEST_COMPLETE && info)
    {
        completion->succeeded = static_cast<INTERNET_ASYNC_RESULT*>(info)->dwResult != 0;
        completion->error = static_cast<INTERNET_ASYNC_RESULT*>(info)->dwError;
        ::SetEvent(completion->done);
    }
    else if (status == INTERNET_STATUS_HANDLE_CLOSING)
    {
        ::CloseHandle(completion->done);
        delete completion;
    }
}

DWORD QueryHttpNumber(HINTERNET request, DWORD what)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!::HttpQueryInfoW(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr))
        return 0;
    return value;
}

// The parts of an http or https address that a connection and its request need.
bool CrackDownloadUrl(const CString& url, CString& host, CString& path, INTERNET_PORT& port, bool& secure)
{
    WCHAR hostText[INTERNET_MAX_HOST_NAME_LENGTH] = {};
    WCHAR pathText[kDownloadUrlCapacity] = {};
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = hostText;
    parts.dwHostNameLength = INTERNET_MAX_HOST_NAME_LENGTH;
    parts.lpszUrlPath = pathText;
    parts.dwUrlPathLength = kDownloadUrlCapacity;
    if (!::InternetCrackUrlW(url, 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return false;
    host = hostText;
    path = pathText[0] ? pathText : L"/";
    port = parts.nPort;
    secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return true;
}

// Whether the answer is one of HTTP/1.0 or 1.1 with a head: a status line, with at least one
// header or a status other than 200. WinINet takes bytes without a status line for an HTTP/0.9
// body: it puts a status line of its own ("HTTP/1.0 200 OK"), without any header, in front of
// them, and takes their first line for the status line it skipped. A status line alone with
// another status (a 204, 304 or 101 that still sends a body, a 500) is the server's.
bool HasHead(HINTERNET request)
{
    DWORD size = 0;
    ::HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
    if (size == 0)
        return false;
    std::vector<WCHAR> head(size / sizeof(WCHAR) + 1);
    if (!::HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, head.data(), &size, nullptr))
        return false;
    // "HTTP/" digit "." digit blank and three digits.
    const WCHAR* at = head.data();
    for (const char* prefix = kStatusLinePrefix; *prefix; ++prefix, ++at)
        if (*at != WCHAR(*prefix))
            return false;
    auto digit = [](WCHAR c) { return c >= L'0' && c <= L'9'; };
    if (!(digit(at[0]) && at[1] == L'.' && digit(at[2]) && at[3] == L' ' && digit(at[4]) && digit(at[5]) &&
          digit(at[6])))
        return false;
    const DWORD status = DWORD(at[4] - L'0') * 100 + DWORD(at[5] - L'0') * 10 + DWORD(at[6] - L'0');
    if (status != kHttpFirstSuccess)
        return true;
    while (*at && *at != L'\n')
        ++at;
    // The line after the status line is a header, not the head's empty last line.
    return *at == L'\n' && at[1] && at[1] != L'\r' && at[1] != L'\n';
}

// Whether the answer's body comes in chunks. The request asks as HTTP/1.0, which a server may
// not answer so; WinINet takes chunks that end early, even inside a chunk, for a whole body.
bool IsChunked(HINTERNET request)
{
    WCHAR coding[kHeaderValueCapacity] = {};
    DWORD size = sizeof coding;
    return ::HttpQueryInfoW(request, HTTP_QUERY_TRANSFER_ENCODING, coding, &size, nullptr) && coding[0];
}

// The address a redirect names, made whole against the address that answered it.
CString RedirectTarget(HINTERNET request, const CString& base)
{
    WCHAR location[kDownloadUrlCapacity] = {};
    DWORD size = sizeof location;
    if (!::HttpQueryInfoW(request, HTTP_QUERY_LOCATION, location, &size, nullptr) || !location[0])
        return CString();
    WCHAR combined[kDownloadUrlCapacity] = {};
    DWORD length = kDownloadUrlCapacity;
    if (!::InternetCombineUrlW(base, location, combined, &length, ICU_NO_ENCODE))
        return CString();
    return combined;
}
} // namespace

update_notify& update_notify::Get()
{
    static update_notify notify;
    return notify;
}

void update_notify::SetWindow(HWND window)
{
    m_window = window;
}

HWND update_notify::GetWindow() const
{
    if (m_window)
        return m_window;
    // Without a registered window, the application's main window.
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
}

LONG update_notify::OnDownloadDone(int result, DWORD elapsedMs)
{
    HWND window = GetWindow();
    if (window && ::IsWindow(window))
        ::PostMessageW(window, WM_RW_DOWNLOAD_DONE, WPARAM(result), LPARAM(elapsedMs));
    return 0;
}

LONG update_notify::OnDownloadProgress(ULONG progress, ULONG maximum)
{
    HWND window = GetWindow();
    if (window && ::IsWindow(window))
        ::PostMessageW(window, WM_RW_DOWNLOAD_PROGRESS, WPARAM(progress), LPARAM(maximum));
    return 0;
}

DownloadThread::DownloadThread(const CString& url, const CString& target)
    : CWinThread(ThreadProc, nullptr), m_url(url), m_target(target), m_abort(0), m_maximum(0), m_progress(0),
      m_callback(&update_notify::Get()), m_startTick(0), m_httpStatus(0), m_byteLimit(kDefaultByteLimit),
      m_timeLimitMs(kDefaultTimeLimitMs), m_abortEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_abandoned(0)
{
    m_pThreadParams = this;
    m_bAutoDelete = FALSE;
}

DownloadThread::~DownloadThread()
{
    if (m_abortEvent)
        ::CloseHandle(m_abortEvent);
}

void DownloadThread::SetLimits(ULONGLONG byteLimit, DWORD timeLimitMs)
{
    m_byteLimit = byteLimit;
    m_timeLimitMs = timeLimitMs;
}

UINT DownloadThread::ThreadProc(LPVOID param)
{
    DownloadThread* self = static_cast<DownloadThread*>(param);
    try
    {
        self->Run();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    // Abandoned by its owner: nobody waits for the object any more, so it goes with its thread.
    if (::InterlockedCompareExchange(&self->m_abandoned, 2, 0) == 1)
    {
        self->m_bAutoDelete = TRUE;
        ::InterlockedDecrement(&g_liveAbandonedDownloads);
    }
    return 0;
}

const HRESULT DownloadThread::kStalledResult = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
const HRESULT DownloadThread::kCutResult = HRESULT_FROM_WIN32(ERROR_CONNECTION_ABORTED);
const HRESULT DownloadThread::kDamagedResult = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

bool DownloadThread::StatusCarriesFile(DWORD httpStatus)
{
    return httpStatus >= kHttpFirstSuccess && httpStatus < kHttpFirstRedirect && httpStatus != kHttpNoContent &&
           httpStatus != kHttpResetContent && httpStatus != kHttpPartialContent;
}

int DownloadThread::ClassifyResult(HRESULT result, DWORD httpStatus, ULONG progress, ULONG maximum)
{
    if (result == E_ABORT)
        return kDownloadAborted;
    if (result == kDownloadTooLargeResult)
        return kDownloadTooLarge;
    // A server that never answered cannot be reached; one that answered stopped.
    if (result == kStalledResult)
        return httpStatus ? kDownloadStalled : kDownloadFailed;
    if (result == kCutResult)
        return kDownloadCut;
    if (result == kDamagedResult)
        return kDownloadDamaged;
    if (result == INET_E_RESOURCE_NOT_FOUND || result == INET_E_OBJECT_NOT_FOUND)
        return kDownloadNotFound;
    if (FAILED(result))
        return kDownloadFailed;
    // An error page is no file, and neither is a redirect that names no target nor an answer
    // whose status carries no file: the HTTP status tells.
    if (httpStatus == kHttpNotFound)
        return kDownloadNotFound;
    if (httpStatus != 0 && !StatusCarriesFile(httpStatus))
        return kDownloadServerError;
    // A server that closed without any answer: no status and no byte is no file; bytes without a
    // status are no HTTP answer.
    if (httpStatus == 0)
        return progress == 0 ? kDownloadFailed : kDownloadDamaged;
    // A connection that closed before the announced length also "succeeds".
    if (maximum > 0 && progress < maximum)
        return kDownloadCut;
    return kDownloadOk;
}

int DownloadThread::Run()
{
    m_startTick = ::GetTickCount();
    HRESULT hr = E_FAIL;
    try
    {
        hr = Transfer();
    }
    catch (...)
    {
        hr = E_FAIL;
    }
    int result = ClassifyResult(hr, m_httpStatus, m_progress, m_maximum);
    // The file is read here, so that its owner's thread is free while a large one is parsed.
    if (result == kDownloadOk && m_reader && !m_abort)
    {
        try
        {
            m_reader->ReadDownload(m_target);
        }
        catch (...)
        {
            result = kDownloadFailed;
        }
    }
    if (m_abort)
        result = kDownloadAborted;
    // Nothing half-written or an error page stays under the target's name.
    if (result != kDownloadOk)
        ::DeleteFileW(m_target);
    if (!m_abandoned && m_callback)
        m_callback->OnDownloadDone(result, ::GetTickCount() - m_startTick);
    return 0;
}

DWORD DownloadThread::TimeLeft() const
{
    const DWORD elapsed = ::GetTickCount() - m_startTick;
    return elapsed >= m_timeLimitMs ? 0 : m_timeLimitMs - elapsed;
}

HRESULT DownloadThread::Await(BOOL started, DownloadCompletion* completion)
{
    if (started)
        return S_OK;
    const DWORD error = ::GetLastError();
    if (error != ERROR_IO_PENDING)
        return error == ERROR_INTERNET_TIMEOUT ? kStalledResult : E_FAIL;
    // The call goes on in WinINet's threads: wait for it, the stop, the stall limit or the time
    // limit, whichever comes first. A stop leaves the call to WinINet, bounded by its socket's
    // own time limits.
    const DWORD left = TimeLeft();
    HANDLE events[2] = {completion->done, m_abortEvent};
    const DWORD waited = ::WaitForMultipleObjects(2, events, FALSE, left < kStallLimitMs ? left : kStallLimitMs);
    if (m_abort || waited == WAIT_OBJECT_0 + 1)
        return E_ABORT;
    if (waited == WAIT_TIMEOUT)
        return kStalledResult;
    if (waited != WAIT_OBJECT_0)
        return E_FAIL;
    ::ResetEvent(completion->done);
    if (completion->succeeded)
        return S_OK;
    // WinINet's own time limits equal the stall limit: whichever noticed first, it is a stall.
    return completion->error == ERROR_INTERNET_TIMEOUT ? kStalledResult : E_FAIL;
}

HRESULT DownloadThread::Transfer()
{
    CInternetHandle session(
        ::InternetOpenW(kDownloadAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC));
    if (!session.Get())
        return E_FAIL;
    ::InternetSetStatusCallbackW(session.Get(), DownloadStatusProc);
    CString url = m_url;
    for (int redirects = 0;; ++redirects)
    {
        CString host, path;
        INTERNET_PORT port = 0;
        bool secure = false;
        m_httpStatus = 0;
        if (!CrackDownloadUrl(url, host, path, port, secure))
            return E_FAIL;
        CInternetHandle connection(
            ::InternetConnectW(session.Get(), host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
        if (!connection.Get())
            return E_FAIL;
        DownloadCompletion* completion = new DownloadCompletion(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        const DWORD flags = kDownloadRequestFlags | (secure ? INTERNET_FLAG_SECURE : 0);
        CInternetHandle request(::HttpOpenRequestW(connection.Get(), L"GET", path, kRequestVersion, nullptr, nullptr,
                                                   flags, reinterpret_cast<DWORD_PTR>(completion)));
        if (!request.Get())
        {
            ::CloseHandle(completion->done);
            delete completion;
            return E_FAIL;
        }
        // Bounds WinINet's own waits, also those of a call left behind by a stop.
        DWORD stallMs = kStallLimitMs;
        ::InternetSetOptionW(request.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &stallMs, sizeof stallMs);
        ::InternetSetOptionW(request.Get(), INTERNET_OPTION_SEND_TIMEOUT, &stallMs, sizeof stallMs);
        ::InternetSetOptionW(request.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &stallMs, sizeof stallMs);
        const HRESULT sent = Await(::HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0), completion);
        if (FAILED(sent))
            return sent;
        if (!HasHead(request.Get()))
        {
            // Bytes without a head are no HTTP answer; no byte at all is no answer.
            const HRESULT read = Receive(request.Get(), completion);
            return FAILED(read) ? read : m_progress > 0 ? kDamagedResult : E_FAIL;
        }
        const DWORD status = QueryHttpNumber(request.Get(), HTTP_QUERY_STATUS_CODE);
        m_httpStatus = status;
        if (StatusCarriesFile(status))
            return IsChunked(request.Get()) ? kDamagedResult : Receive(request.Get(), completion);
        // Any other answer carries no file; its status tells what it was. A redirect that names no
        // target is such an answer too.
        const bool redirect = status >= kHttpFirstRedirect && status < kHttpFirstError && status != kHttpNotModified;
        if (!redirect)
            return S_OK;
        const CString target = RedirectTarget(request.Get(), url);
        if (target.IsEmpty())
            return S_OK;
        // A server that sends the client round in circles is given up after a few turns.
        url = target;
        if (redirects >= kMaxRedirects || TimeLeft() == 0)
            return E_FAIL;
    }
}

HRESULT DownloadThread::Receive(HINTERNET request, DownloadCompletion* completion)
{
    const ULONGLONG announced = QueryHttpNumber(request, HTTP_QUERY_CONTENT_LENGTH);
    if (announced > m_byteLimit)
        return kDownloadTooLargeResult;
    m_maximum = ULONG(announced);
    CFileHandle file(::CreateFileW(m_target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return E_FAIL;
    ULONGLONG received = 0;
    // A failed call while the answer arrives is a connection that broke off.
    auto cutWhenFailed = [](HRESULT hr) { return hr == E_FAIL ? kCutResult : hr; };
    for (;;)
    {
        // Read what has arrived, not a full chunk: a slow server's bytes count as they come.
        DWORD& available = completion->available;
        available = 0;
        for (;;)
        {
            if (::InternetQueryDataAvailable(request, &available, 0, 0))
                break;
            const HRESULT waited = Await(FALSE, completion);
            if (FAILED(waited))
                return cutWhenFailed(waited);
        }
        if (available == 0)
            return S_OK;
        DWORD& got = completion->got;
        got = 0;
        const DWORD wanted = available < kDownloadChunkBytes ? available : kDownloadChunkBytes;
        const HRESULT read = Await(::InternetReadFile(request, completion->buffer, wanted, &got), completion);
        if (FAILED(read))
            return cutWhenFailed(read);
        if (m_abort)
            return E_ABORT;
        if (got == 0)
            return S_OK;
        received += got;
        if (received > m_byteLimit)
            return kDownloadTooLargeResult;
        // Bytes that still trickle in when the time is up: the server did not keep up.
        if (TimeLeft() == 0)
            return kStalledResult;
        DWORD written = 0;
        if (!::WriteFile(file.Get(), completion->buffer, got, &written, nullptr) || written != got)
            return E_FAIL;
        m_progress = ULONG(received);
        if (m_callback && !m_abandoned)
            m_callback->OnDownloadProgress(m_progress, m_maximum);
    }
}

bool DownloadThread::WaitEnded(DWORD ms) const
{
    return !m_hThread || ::WaitForSingleObject(m_hThread, ms) == WAIT_OBJECT_0;
}

bool DownloadThread::Stop(DWORD waitMs)
{
    m_abort = 1;
    if (m_abortEvent)
        ::SetEvent(m_abortEvent);
    return WaitEnded(waitMs);
}

void DownloadThread::Abandon()
{
    if (m_callback)
        m_callback->OnDownloadDone(kDownloadAborted, ::GetTickCount() - m_startTick);
    ::InterlockedIncrement(&g_liveAbandonedDownloads);
    if (::InterlockedCompareExchange(&m_abandoned, 1, 0) == 2)
    {
        ::InterlockedDecrement(&g_liveAbandonedDownloads);
        // The thread ended in the meantime.
        WaitEnded(INFINITE);
        delete this;
    }
}

LONG DownloadThread::LiveAbandoned()
{
    return g_liveAbandonedDownloads;
}
