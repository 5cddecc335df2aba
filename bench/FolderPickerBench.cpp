// folder-picker-bench: how long the system's folder pickers keep their owner's thread after OK. A
// bare program opens each picker at a start folder, a second thread presses OK once the picker is
// up, and the time from the press until the call returns is printed with what the picker answered.
// bench/folderpicker.sh runs it; the start folder is its first argument (a Win32 path).
#include "BenchClock.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

namespace
{
const int kRounds = 3;
const DWORD kSettleMs = 700;
const DWORD kPollMs = 20;

struct PressState
{
    DWORD thread = 0;
    volatile double pressedAt = 0;
    volatile LONG stop = 0;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    WCHAR name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (::IsWindowVisible(window) && ::lstrcmpW(name, L"#32770") == 0 && ::GetWindow(window, GW_CHILD))
    {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for the picker of the main thread, lets it settle, then presses OK.
DWORD WINAPI PressOk(LPVOID parameter)
{
    PressState* state = static_cast<PressState*>(parameter);
    while (!state->stop)
    {
        HWND dialog = nullptr;
        ::EnumThreadWindows(state->thread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (dialog)
        {
            ::Sleep(kSettleMs);
            // A click on the button, as the user gives it.
            HWND ok = ::GetDlgItem(dialog, IDOK);
            state->pressedAt = BenchNow();
            if (ok)
                ::PostMessageW(ok, BM_CLICK, 0, 0);
            else
                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return 0;
        }
        ::Sleep(kPollMs);
    }
    return 0;
}

int CALLBACK SelectStart(HWND browser, UINT message, LPARAM, LPARAM start)
{
    if (message == BFFM_INITIALIZED)
        ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

void PrintAnswer(const char* picker, double seconds, LPCWSTR answer)
{
    char text[MAX_PATH * 3] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, answer, -1, text, sizeof text, nullptr, nullptr);
    std::printf("%s: OK to return %.3f s, answered \"%s\"\n", picker, seconds, text);
    std::fflush(stdout);
}

// Runs one picker with the presser beside it; returns the seconds from OK to the return.
template <typename Picker> double Measure(Picker picker, WCHAR* answer)
{
    PressState state;
    state.thread = ::GetCurrentThreadId();
    HANDLE presser = ::CreateThread(nullptr, 0, PressOk, &state, 0, nullptr);
    picker(answer);
    const double returned = BenchNow();
    state.stop = 1;
    ::WaitForSingleObject(presser, INFINITE);
    ::CloseHandle(presser);
    return state.pressedAt > 0 ? returned - state.pressedAt : -1;
}

void BrowseForFolder(LPCWSTR start, WCHAR* answer)
{
    BROWSEINFOW info = {};
    info.lpszTitle = L"Folder";
    info.lpfn = SelectStart;
    info.lParam = reinterpret_cast<LPARAM>(start);
    LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
    answer[0] = 0;
    if (chosen)
    {
        ::SHGetPathFromIDListW(chosen, answer);
        ::CoTaskMemFree(chosen);
    }
}

void PickFolder(LPCWSTR start, WCHAR* answer)
{
    answer[0] = 0;
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                  reinterpret_cast<void**>(&dialog))))
        return;
    DWORD options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    IShellItem* folder = nullptr;
    if (SUCCEEDED(::SHCreateItemFromParsingName(start, nullptr, IID_IShellItem, reinterpret_cast<void**>(&folder))))
    {
        dialog->SetFolder(folder);
        folder->Release();
    }
    // With its path box empty the picker takes no OK: the box holds the start, as a program would
    // give it.
    dialog->SetFileName(start);
    IShellItem* chosen = nullptr;
    if (SUCCEEDED(dialog->Show(nullptr)) && SUCCEEDED(dialog->GetResult(&chosen)))
    {
        LPWSTR path = nullptr;
        if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        {
            ::lstrcpynW(answer, path, MAX_PATH);
            ::CoTaskMemFree(path);
        }
        chosen->Release();
    }
    dialog->Release();
}
} // namespace

int main()
{
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 2)
    {
        std::fprintf(stderr, "usage: folder-picker-bench START-FOLDER\n");
        return 2;
    }
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    LPCWSTR start = argv[1];
    WCHAR answer[MAX_PATH] = {};
    for (int round = 0; round < kRounds; ++round)
    {
        const double browse = Measure([start](WCHAR* a) { BrowseForFolder(start, a); }, answer);
        PrintAnswer("SHBrowseForFolder", browse, answer);
        const double pick = Measure([start](WCHAR* a) { PickFolder(start, a); }, answer);
        PrintAnswer("IFileOpenDialog (folders)", pick, answer);
    }
    ::CoUninitialize();
    ::LocalFree(argv);
    return 0;
}
