/*
 * Appends lines to the log file, stamps the steps of a close with their time, and passes engine
 * log lines to a window. WriteCloseStep builds its prefix and then goes through WriteLogText,
 * which opens the file anew for each call. The engine callback does not touch the file: it posts a
 * converted copy to the window last given to SetEngineLogWindow.
 */
#include "app/shell/AppLog.h"

#include "app/core/Helpers.h"
#include "common/HandleHolder.h"

#include <atomic>
#include <cstring>
#include <cstdio>
#include <ctime>

namespace
{
const BYTE kByteOrderMark[2] = {0xFF, 0xFE};
const WCHAR kLogFile[] = L"log.txt";
const int kDateCapacity = 128;

CString& LogFolder()
{
    static CString* folder = new CString(); // never destroyed: log lines may come during exit
    return *folder;
}

// Atomic because the UI thread sets it while job threads read it.
std::atomic<HWND> g_engineLogWindow{nullptr};

// The start of the close on the monotonic clock; zero while the close has not started.
timespec g_closeStart = {};

double SecondsSince(const timespec& start)
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 5.9 s to 6.1 s gives 1 - 0.8 = 0.2.
    return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9;
}

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
} // namespace

void SetLogFolder(const CString& folder)
{
    LogFolder() = folder;
}

CString GetLogPath()
{
    return (LogFolder().IsEmpty() ? GetAppDir() : LogFolder()) + kLogFile;
}

int WriteLogText(const CString& text)
{
    const CString path = GetLogPath();
    // The capacity counts the terminator, so at most 4095 characters are kept.
    CString line = text.GetLength() >= kLogLineCapacity ? text.Left(kLogLineCapacity - 1) : text;
    CFileHandle file(::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return 0;
    DWORD written = 0;
    // OPEN_ALWAYS reports through the last error whether the file was there, so it is read before
    // the next file call. An existing but empty file gets the mark too.
    if (::GetLastError() != ERROR_ALREADY_EXISTS || ::GetFileSize(file.Get(), nullptr) == 0)
        ::WriteFile(file.Get(), kByteOrderMark, sizeof kByteOrderMark, &written, nullptr);
    ::WriteFile(file.Get(), (LPCWSTR)line, DWORD(line.GetLength() * sizeof(WCHAR)), &written, nullptr);
    return line.GetLength();
}

void StartCloseClock()
{
    clock_gettime(CLOCK_MONOTONIC, &g_closeStart);
}

bool CloseClockStarted()
{
    return g_closeStart.tv_sec != 0 || g_closeStart.tv_nsec != 0;
}

int WriteCloseStep(LPCWSTR text)
{
    if (!CloseClockStarted())
        return WriteLogText(text);
    timespec now = {};
    // The wall clock serves only the printed moment, in UTC; the elapsed seconds come from the
    // monotonic clock, so setting the system time cannot distort them.
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm parts;
    const time_t seconds = now.tv_sec;
    if (!gmtime_r(&seconds, &parts))
        return WriteLogText(text);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "close %02d:%02d:%02d.%03ld +%.3f s: ", parts.tm_hour, parts.tm_min, parts.tm_sec,
             long(now.tv_nsec / 1000000), SecondsSince(g_closeStart));
    return WriteLogText(CString(stamp) + text);
}

CString FormatLogDate(INT64 time)
{
    const time_t value = time_t(time);
    struct tm parts;
    if (!gmtime_r(&value, &parts))
        return CString();
    char text[kDateCapacity];
    // The C library counts months from 0 and years from 1900: time 0 gives "Thursday, January 01,
    // 1970".
    snprintf(text, sizeof text, "%s, %s %02d, %d", kDays[parts.tm_wday], kMonths[parts.tm_mon], parts.tm_mday,
             parts.tm_year + 1900);
    return CString(text);
}

void SetEngineLogWindow(HWND window)
{
    g_engineLogWindow = window;
}

int EngineLogCallback(int jobId, const char* text)
{
    const HWND window = g_engineLogWindow;
    if (!window || !text)
        return 0;
    const int length = int(strlen(text));
    // The parentheses zero the array, which supplies the terminator: a conversion with an explicit
    // length writes none.
    WCHAR* copy = new (std::nothrow) WCHAR[length + 1]();
    if (!copy)
        return 0;
    if (length > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text, length, copy, length);
    const BOOL posted = ::PostMessageW(window, WM_RW_ENGINE_LOG, WPARAM(jobId), LPARAM(copy));
    // Without a posted message there is no receiver to free the copy.
    if (!posted)
        delete[] copy;
    return posted;
}
