// A small HTTP server for the update tests on 127.0.0.1: serves a table of paths, one connection
// at a time, on a Win32 thread of its own. Bounded: it ends after a number of requests or a time
// limit, a stalled answer ends when the server stops, and a client that takes no bytes for a while
// (one that gave up on an answer while it arrived) is let go, so that the next one is served.
#pragma once

#include <windows.h> // brings winsock.h, which has all this server needs

#include <atomic>
#include <map>
#include <string>

class HttpTestServer
{
  public:
    enum Behaviour
    {
        kServe,    // the whole body
        kTruncate, // announces the body, sends half and closes
        kStall,    // sends a little of the body, then waits until the server stops
        kClose,    // reads the request and closes without a word
        kSilent,   // reads the request and never answers until the server stops
        kRedirect, // answers with the status and the body as the Location header
        kPause,    // sends half of the body, pauses for a second and a half, then sends the rest
        kTrickle,  // sends the body one byte every 0.4 s, until the client or the server stops
        kRaw,      // sends the body as the whole answer, status line and headers included, and closes
    };
    struct Route
    {
        int status;
        std::string body;
        Behaviour behaviour;
    };

    HttpTestServer()
    {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        m_stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 8);
        u_long nonBlocking = 1;
        ::ioctlsocket(m_listener, FIONBIO, &nonBlocking);
        m_thread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    }
    ~HttpTestServer()
    {
        ::SetEvent(m_stop);
        ::closesocket(m_listener);
        ::WaitForSingleObject(m_thread, 10000);
        ::CloseHandle(m_thread);
        ::CloseHandle(m_stop);
        ::WSACleanup();
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Routes are set before the requests that use them.
    void Set(const std::string& path, int status, const std::string& body, Behaviour behaviour = kServe)
    {
        ::EnterCriticalSection(Lock());
        m_routes[path] = Route{status, body, behaviour};
        ::LeaveCriticalSection(Lock());
    }
    int Port() const
    {
        return m_port;
    }
    std::string BaseUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/";
    }
    // The request line of the last request for the path ("GET /a HTTP/1.0").
    std::string LastRequestLine(const std::string& path)
    {
        ::EnterCriticalSection(Lock());
        const std::string line = m_requestLines[path];
        ::LeaveCriticalSection(Lock());
        return line;
    }
    // Stalled answers still held open: a client that gave up on one ended it itself.
    int Stalling() const
    {
        return m_stalling;
    }
    int RequestCount(const std::string& path)
    {
        ::EnterCriticalSection(Lock());
        const int count = m_counts[path];
        ::LeaveCriticalSection(Lock());
        return count;
    }

  private:
    static const int kMaxRequests = 200;
    // The server stops by itself at the latest when the suite's own time limit would end it: a
    // suite of several programs' starts and downloads takes minutes on a loaded machine, and a
    // server gone after two of them failed its later cases as network errors.
    static const DWORD kLifetimeMs = 900000;
    static const DWORD kStallMs = 30000;
    static const DWORD kPauseMs = 1500;
    static const DWORD kTrickleMs = 400;
    static const int kShutdownSend = 1;
    static const DWORD kPollMs = 10;
    // A client that takes no byte of the answer (or sends none of its request) for this long has
    // gone, or will not read on: a loaded machine's client takes some within it.
    static const DWORD kClientStallMs = 10000;

    CRITICAL_SECTION* Lock()
    {
        static CRITICAL_SECTION lock;
        static bool ready = [] {
            ::InitializeCriticalSection(&lock);
            return true;
        }();
        (void)ready;
        return &lock;
    }

    static DWORD WINAPI ThreadProc(LPVOID param)
    {
        try
        {
            static_cast<HttpTestServer*>(param)->Serve();
        }
        catch (...)
        {
        }
        return 0;
    }

    void Serve()
    {
        const DWORD start = ::GetTickCount();
        for (int served = 0; served < kMaxRequests && ::GetTickCount() - start < kLifetimeMs;)
        {
            if (::WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0)
                return;
            // The listener does not block: poll it, so that stopping is seen at once.
            SOCKET client = ::accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET)
            {
                ::WaitForSingleObject(m_stop, kPollMs);
                continue;
            }
            // The client's socket does not block either: every wait on it is bounded, also a send to
            // a client that has closed its end (which a blocking send under Wine can wait on for
            // good, and every client after it with it).
            u_long nonBlocking = 1;
            ::ioctlsocket(client, FIONBIO, &nonBlocking);
            Answer(client);
            ::closesocket(client);
            ++served;
        }
    }

    void Answer(SOCKET client)
    {
        std::string request;
        char buffer[2048];
        const DWORD asked = ::GetTickCount();
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384)
        {
            const int got = ::recv(client, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK))
                return;
            if (got > 0)
                request.append(buffer, got);
            else if (::GetTickCount() - asked > kClientStallMs ||
                     ::WaitForSingleObject(m_stop, kPollMs) == WAIT_OBJECT_0)
                return;
        }
        const size_t first = request.find(' ');
        const size_t second = request.find(' ', first + 1);
        const std::string path = request.substr(first + 1, second - first - 1);
        Route route{404, "<html><body>Not Found</body></html>", kServe};
        ::EnterCriticalSection(Lock());
        ++m_counts[path];
        m_requestLines[path] = request.substr(0, request.find("\r\n"));
        auto found = m_routes.find(path);
        if (found != m_routes.end())
            route = found->second;
        ::LeaveCriticalSection(Lock());
        if (route.behaviour == kSilent)
            ::WaitForSingleObject(m_stop, kStallMs);
        if (route.behaviour == kClose || route.behaviour == kSilent)
            return;
        if (route.behaviour == kRaw)
        {
            SendAll(client, route.body);
            ::shutdown(client, kShutdownSend);
            return;
        }
        if (route.behaviour == kRedirect)
        {
            const std::string moved = "HTTP/1.1 " + std::to_string(route.status) + " Moved\r\nLocation: " + route.body +
                                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            SendAll(client, moved);
            ::shutdown(client, kShutdownSend);
            return;
        }
        std::string head =
            "HTTP/1.1 " + std::to_string(route.status) + (route.status == 200 ? " OK" : " Error") +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(route.body.size()) +
            "\r\nConnection: close\r\n\r\n";
        std::string sent = route.body;
        if (route.behaviour == kTrickle)
        {
            if (!SendAll(client, head))
                return;
            for (size_t at = 0; at < route.body.size() && ::WaitForSingleObject(m_stop, kTrickleMs) == WAIT_TIMEOUT;
                 ++at)
                if (!SendAll(client, route.body.substr(at, 1)))
                    return;
            ::shutdown(client, kShutdownSend);
            return;
        }
        if (route.behaviour == kPause)
        {
            const std::string first = head + route.body.substr(0, route.body.size() / 2);
            if (!SendAll(client, first))
                return;
            ::WaitForSingleObject(m_stop, kPauseMs);
            head.clear();
            sent = route.body.substr(route.body.size() / 2);
        }
        else if (route.behaviour == kTruncate)
            sent = route.body.substr(0, route.body.size() / 2);
        else if (route.behaviour == kStall)
            sent = route.body.substr(0, std::min<size_t>(route.body.size(), 1000));
        head += sent;
        if (!SendAll(client, head))
            return;
        if (route.behaviour == kStall)
        {
            ++m_stalling;
            ::WaitForSingleObject(m_stop, kStallMs);
            --m_stalling;
        }
        ::shutdown(client, kShutdownSend);
    }

    // Sends the bytes; false when the client has gone or took none of them for kClientStallMs.
    bool SendAll(SOCKET client, const std::string& bytes)
    {
        size_t at = 0;
        DWORD progressed = ::GetTickCount();
        while (at < bytes.size())
        {
            const int sent = ::send(client, bytes.data() + at, int(bytes.size() - at), 0);
            if (sent > 0)
            {
                at += size_t(sent);
                progressed = ::GetTickCount();
                continue;
            }
            if (sent < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK)
                return false;
            if (::GetTickCount() - progressed > kClientStallMs ||
                ::WaitForSingleObject(m_stop, kPollMs) == WAIT_OBJECT_0)
                return false;
        }
        return true;
    }

    HANDLE m_stop;
    HANDLE m_thread;
    SOCKET m_listener;
    int m_port = 0;
    std::map<std::string, Route> m_routes;
    std::map<std::string, int> m_counts;
    std::atomic<int> m_stalling{0};
    std::map<std::string, std::string> m_requestLines;
};
