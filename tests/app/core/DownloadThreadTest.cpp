#include "RwTest.h"

#include "HttpTestServer.h"
#include "UpdateTestUtil.h"

#include <vector>

using coretest::Narrow;
using coretest::ReadFile;
using coretest::Utf8;
using coretest::WinPath;

namespace
{
// Records the reports as they come from the worker thread.
class RecordingCallback : public download_callback
{
  public:
    LONG OnDownloadDone(int result, DWORD) override
    {
        m_result = result;
        ::SetEvent(m_done);
        return 0;
    }
    LONG OnDownloadProgress(ULONG progress, ULONG maximum) override
    {
        m_lastProgress = progress;
        m_lastMaximum = maximum;
        ::InterlockedIncrement(&m_progressCount);
        return 0;
    }
    HANDLE m_done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    volatile int m_result = -1;
    volatile LONG m_progressCount = 0;
    volatile ULONG m_lastProgress = 0;
    volatile ULONG m_lastMaximum = 0;
};

struct Download
{
    Download(const std::string& url, const std::string& target) : thread(Utf8(url), WinPath(target))
    {
        thread.SetCallback(&callback);
    }
    ~Download()
    {
        ::CloseHandle(callback.m_done);
    }
    RecordingCallback callback;
    DownloadThread thread;
};
} // namespace

TEST(DownloadThreadTest, ReportsTheOutcomeOfEachTransfer)
{
    HttpTestServer server;
    const std::string body(50000, 'b');
    server.Set("/file.bin", 200, body);
    server.Set("/gone", 404, "<html>not here</html>");
    server.Set("/broken", 500, "<html>oops</html>");
    server.Set("/cut", 200, body, HttpTestServer::kTruncate);
    server.Set("/pause", 200, body, HttpTestServer::kPause);
    // Answers as they come over the wire, head and all.
    const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const struct
    {
        const char* path;
        std::string answer;
    } raw[] = {
        {"/chunked", chunkedHead + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"},
        {"/chunked-cut-inside", chunkedHead + "10\r\nhello"},
        {"/chunked-cut-between", chunkedHead + "5\r\nhello\r\n"},
        {"/moved-nowhere", "HTTP/1.1 302 Found\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved"},
        {"/no-content", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"},
        {"/not-modified", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"},
        {"/informational", "HTTP/1.1 199 Wait\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"},
        // A head may be a status line alone.
        {"/bare-no-content", "HTTP/1.1 204 No Content\r\n\r\nhello"},
        {"/bare-not-modified", "HTTP/1.1 304 Not Modified\r\n\r\nhello"},
        {"/bare-switching", "HTTP/1.1 101 Switching Protocols\r\n\r\nhello"},
        {"/bare-broken", "HTTP/1.1 500 Internal Server Error\r\n\r\noops"},
        {"/bare-gone", "HTTP/1.0 404 Not Found\r\n\r\n"},
        {"/bare-ok", "HTTP/1.1 200 OK\r\n\r\nhello"},
        {"/no-status-line", "Content-Type: text/plain\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"},
        {"/http09", "[UpdateInfo]\r\nLatestVersion=9.9.9.9\r\n"},
    };
    for (const auto& r : raw)
        server.Set(r.path, 0, r.answer, HttpTestServer::kRaw);
    const std::string dir = rwtest::ScratchDir("DownloadResults");
    struct Case
    {
        std::string url;
        int result;
        // What the file holds when the download keeps it.
        const std::string* kept;
        DWORD status;
    } cases[] = {
        {server.BaseUrl() + "file.bin", kDownloadOk, &body, 200},
        {server.BaseUrl() + "gone", kDownloadNotFound, nullptr, 404},
        {server.BaseUrl() + "broken", kDownloadServerError, nullptr, 500},
        {server.BaseUrl() + "cut", kDownloadCut, nullptr, 200},
        // A pause in the middle of the body is no end of it.
        {server.BaseUrl() + "pause", kDownloadOk, &body, 200},
        // Nothing listens on port 1.
        {"http://127.0.0.1:1/file.bin", kDownloadFailed, nullptr, 0},
        // The requests ask as HTTP/1.0, which allows no chunks: a chunked body that ends inside a
        // chunk, or before its last (empty) chunk, cannot be told from a whole one.
        {server.BaseUrl() + "chunked", kDownloadDamaged, nullptr, 200},
        {server.BaseUrl() + "chunked-cut-inside", kDownloadDamaged, nullptr, 200},
        {server.BaseUrl() + "chunked-cut-between", kDownloadDamaged, nullptr, 200},
        // The server answered, with no file: a redirect to nowhere, and statuses that carry none.
        {server.BaseUrl() + "moved-nowhere", kDownloadServerError, nullptr, 302},
        {server.BaseUrl() + "no-content", kDownloadServerError, nullptr, 204},
        {server.BaseUrl() + "not-modified", kDownloadServerError, nullptr, 304},
        {server.BaseUrl() + "informational", kDownloadServerError, nullptr, 199},
        {server.BaseUrl() + "bare-no-content", kDownloadServerError, nullptr, 204},
        {server.BaseUrl() + "bare-not-modified", kDownloadServerError, nullptr, 304},
        {server.BaseUrl() + "bare-switching", kDownloadServerError, nullptr, 101},
        {server.BaseUrl() + "bare-broken", kDownloadServerError, nullptr, 500},
        {server.BaseUrl() + "bare-gone", kDownloadNotFound, nullptr, 404},
        // WinINet shows bytes without a status line as "HTTP/1.0 200 OK" without a header: a file
        // under a status line alone is taken for such bytes.
        {server.BaseUrl() + "bare-ok", kDownloadDamaged, nullptr, 0},
        // No HTTP answer at all: bytes without a status line.
        {server.BaseUrl() + "no-status-line", kDownloadDamaged, nullptr, 0},
        {server.BaseUrl() + "http09", kDownloadDamaged, nullptr, 0},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string target = dir + "/out" + std::to_string(index++);
        Download download(c.url, target);
        ASSERT_TRUE(download.thread.CreateThread());
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(download.callback.m_done, 20000)) << c.url;
        EXPECT_TRUE(download.thread.Stop());
        EXPECT_EQ(c.result, download.callback.m_result) << c.url;
        EXPECT_EQ(c.status, download.thread.GetHttpStatus()) << c.url;
        const std::string path = c.url.substr(c.url.find('/', c.url.find("//") + 2));
        if (c.status)
            EXPECT_EQ("GET " + path + " HTTP/1.0", server.LastRequestLine(path)) << c.url;
        EXPECT_EQ(c.kept != nullptr, updatetest::IsUnixFile(target)) << c.url;
        if (c.kept)
        {
            EXPECT_EQ(*c.kept, ReadFile(target)) << c.url;
            EXPECT_EQ(download.callback.m_lastProgress, ULONG(c.kept->size())) << c.url;
            EXPECT_EQ(download.callback.m_lastMaximum, ULONG(c.kept->size())) << c.url;
        }
    }
}

TEST(DownloadThreadTest, StopEndsAStalledTransferAsAborted)
{
    HttpTestServer server;
    server.Set("/slow", 200, std::string(1000000, 's'), HttpTestServer::kStall);
    const std::string target = rwtest::ScratchDir("DownloadStall") + "/slow";
    Download download(server.BaseUrl() + "slow", target);
    ASSERT_TRUE(download.thread.CreateThread());
    // Bytes arrive, then nothing more: no further progress report can see the abort flag.
    ASSERT_TRUE(updatetest::PumpUntil([&] { return download.callback.m_lastProgress > 0; }));
    ASSERT_TRUE(updatetest::PumpUntil([&] { return server.Stalling() == 1; }));
    EXPECT_TRUE(download.thread.Stop());
    EXPECT_EQ(1, server.Stalling()) << "the stop waited until the server gave up the transfer";
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(download.callback.m_done, 0));
    EXPECT_EQ(kDownloadAborted, download.callback.m_result);
    EXPECT_FALSE(updatetest::IsUnixFile(target));
}

TEST(DownloadThreadTest, TellsAnAnswerThatStoppedFromOneThatWasCut)
{
    HttpTestServer server;
    server.Set("/trickle", 200, std::string(1000, 't'), HttpTestServer::kTrickle);
    server.Set("/cut", 200, std::string(300000, 'c'), HttpTestServer::kTruncate);
    const std::string dir = rwtest::ScratchDir("DownloadStopped");
    struct Case
    {
        const char* path;
        DWORD timeLimitMs;
        int result;
    } cases[] = {
        // One byte every 0.4 s does not make the time limit.
        {"trickle", 4000, kDownloadStalled},
        {"cut", DownloadThread::kDefaultTimeLimitMs, kDownloadCut},
    };
    for (const Case& c : cases)
    {
        const std::string target = dir + "/" + c.path;
        Download download(server.BaseUrl() + c.path, target);
        download.thread.SetLimits(DownloadThread::kDefaultByteLimit, c.timeLimitMs);
        ASSERT_TRUE(download.thread.CreateThread());
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(download.callback.m_done, 20000)) << c.path;
        EXPECT_TRUE(download.thread.Stop());
        EXPECT_EQ(c.result, download.callback.m_result) << c.path;
        EXPECT_GT(download.callback.m_lastProgress, 0u) << c.path;
        EXPECT_FALSE(updatetest::IsUnixFile(target)) << c.path;
    }
}

TEST(DownloadThreadTest, ClassifiesResults)
{
    struct Case
    {
        HRESULT hr;
        DWORD status;
        ULONG progress, maximum;
        int result;
    } cases[] = {
        {S_OK, 200, 10, 10, kDownloadOk},
        {S_OK, 200, 0, 0, kDownloadOk},
        {S_OK, 0, 0, 0, kDownloadFailed}, // closed without an answer
        {E_ABORT, 0, 0, 0, kDownloadAborted},
        {INET_E_RESOURCE_NOT_FOUND, 0, 0, 0, kDownloadNotFound},
        {INET_E_OBJECT_NOT_FOUND, 0, 0, 0, kDownloadNotFound},
        {INET_E_DOWNLOAD_FAILURE, 0, 0, 0, kDownloadFailed},
        {S_OK, 404, 21, 21, kDownloadNotFound},
        {S_OK, 403, 21, 21, kDownloadServerError},
        {S_OK, 200, 5, 10, kDownloadCut},
        {DownloadThread::kCutResult, 200, 5, 0, kDownloadCut},
        // Time running out on an answer is a stall; on a request nobody answered, no connection.
        {DownloadThread::kStalledResult, 200, 5, 10, kDownloadStalled},
        {DownloadThread::kStalledResult, 0, 0, 0, kDownloadFailed},
        // Answers that carry no file say what the server answered.
        {S_OK, 302, 0, 0, kDownloadServerError},
        {S_OK, 304, 5, 0, kDownloadServerError},
        {S_OK, 204, 5, 5, kDownloadServerError},
        {S_OK, 101, 5, 5, kDownloadServerError},
        {S_OK, 206, 5, 5, kDownloadServerError},
        {S_OK, 203, 5, 5, kDownloadOk},
        // Bytes without a status line are no HTTP answer.
        {S_OK, 0, 5, 0, kDownloadDamaged},
        {DownloadThread::kDamagedResult, 0, 5, 0, kDownloadDamaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, DownloadThread::ClassifyResult(c.hr, c.status, c.progress, c.maximum)) << std::hex << c.hr;
}

TEST(DownloadThreadTest, EndsByItselfOnARedirectLoopAndFollowsAFewRedirects)
{
    HttpTestServer server;
    server.Set("/loop", 302, "/loop", HttpTestServer::kRedirect);
    server.Set("/moved", 301, "/there", HttpTestServer::kRedirect);
    server.Set("/there", 200, "arrived");
    server.Set("/after", 200, "later");
    const std::string dir = rwtest::ScratchDir("DownloadRedirect");

    Download moved(server.BaseUrl() + "moved", dir + "/moved");
    ASSERT_TRUE(moved.thread.CreateThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(moved.callback.m_done, 20000));
    EXPECT_TRUE(moved.thread.Stop());
    EXPECT_EQ(kDownloadOk, moved.callback.m_result);
    EXPECT_EQ("arrived", ReadFile(dir + "/moved"));

    // A server that sends the client round in circles: the transfer gives up after a few turns,
    // its thread ends and the server hears nothing more of it.
    Download loop(server.BaseUrl() + "loop", dir + "/loop");
    ASSERT_TRUE(loop.thread.CreateThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(loop.callback.m_done, 20000));
    EXPECT_TRUE(loop.thread.Stop());
    EXPECT_EQ(kDownloadFailed, loop.callback.m_result);
    EXPECT_FALSE(updatetest::IsUnixFile(dir + "/loop"));
    const int requests = server.RequestCount("/loop");
    EXPECT_LE(requests, DownloadThread::kMaxRedirects + 1);
    // The server answers one connection at a time, in the order they came: once a transfer started
    // after the loop's end has its answer, every request the loop had sent has been counted.
    Download after(server.BaseUrl() + "after", dir + "/after");
    ASSERT_TRUE(after.thread.CreateThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(after.callback.m_done, 20000));
    EXPECT_TRUE(after.thread.Stop());
    EXPECT_EQ("later", ReadFile(dir + "/after"));
    EXPECT_EQ(requests, server.RequestCount("/loop"));
}
