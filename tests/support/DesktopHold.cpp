// Makes a Wine desktop ready for the suites and keeps it so while they run.
//   DesktopHold.exe [NAME]
// NAME is a virtual desktop registered under HKCU\Software\Wine\Explorer\Desktops (the size comes
// from there); without it, the prefix's default desktop.
// The first program that needs a desktop's window starts the desktop's process (explorer) and waits
// 10 s for it to settle. On a loaded machine explorer can take longer, and that program is left
// without a display driver for its whole life ("The explorer process failed to start"): every
// window it makes fails. And a desktop whose last program has ended is closed a second later, so
// the next suite starts explorer again. This program starts explorer itself, waits for it as long
// as that takes, proves that a window can be made there, says "ready" on standard output and stays a
// program of the desktop until its standard input ends.
// Ends with 0 after its input ended, 75 when the desktop has no display driver.
#include <windows.h>

#include <cstdio>
#include <unistd.h>

namespace
{
const int kNoDesktop = 75;
const DWORD kExplorerWaitMs = 10 * 60 * 1000;

// Starts the desktop's process and waits until it takes input: its desktop window and display
// driver are then in place. An explorer that finds its desktop managed already ends at once.
// NAME is empty for the default desktop.
void StartExplorer(const wchar_t* name)
{
    wchar_t command[MAX_PATH + 64] = L"explorer.exe /desktop";
    wchar_t size[64] = {};
    DWORD bytes = sizeof(size) - sizeof(wchar_t);
    if (name[0] && lstrlenW(name) < MAX_PATH &&
        ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", name, RRF_RT_REG_SZ, nullptr, size,
                       &bytes) == ERROR_SUCCESS)
        ::wsprintfW(command + lstrlenW(command), L"=%s,%s", name, size);
    wchar_t program[MAX_PATH] = {};
    const UINT folder = ::GetSystemDirectoryW(program, MAX_PATH - 16);
    if (!folder || folder >= MAX_PATH - 16)
        return;
    lstrcatW(program, L"\\explorer.exe");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(program, command, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                          &process))
        return;
    ::WaitForInputIdle(process.hProcess, kExplorerWaitMs);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}
} // namespace

int main(int argc, char** argv)
{
    wchar_t name[MAX_PATH] = {};
    if (argc > 1 && !::MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, name, MAX_PATH))
        name[0] = 0;
    if (name[0])
    {
        HDESK desktop = ::CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (!desktop || !::SetThreadDesktop(desktop))
        {
            std::fprintf(stderr, "DesktopHold: cannot open the desktop %s\n", argv[1]);
            return kNoDesktop;
        }
    }
    StartExplorer(name);
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe)
    {
        std::fprintf(stderr, "DesktopHold: no window can be made on the desktop %s\n", argc > 1 ? argv[1] : "Default");
        return kNoDesktop;
    }
    // The probe goes at once: a window that no one serves would hold up every message sent to
    // all windows. The program stays a program of the desktop without it.
    ::DestroyWindow(probe);
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[256];
    while (read(0, buffer, sizeof(buffer)) > 0)
    {
    }
    return 0;
}
