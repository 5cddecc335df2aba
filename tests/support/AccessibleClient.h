// Runs the accessibility client probe (rwaccessclient) on a window and gives the lines it read:
// the probe reads the window's object (or, in "control" mode, the object of the command id) through
// the system's accessibility library in a process of its own, while this thread pumps its messages
// so that the probe's calls are served here.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "TestPaths.h"

#include <fstream>
#include <string>
#include <vector>

namespace rwtest
{
// The child id variant of accessibility calls.
inline VARIANT AccessibleChild(LONG child)
{
    VARIANT v;
    ::VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = child;
    return v;
}

inline std::vector<std::string> RunAccessibleClient(HWND window, int commandId, DWORD* exitCode,
                                                    const std::string& mode = std::string())
{
    const std::string file = ScratchDir("accessible-client") + "/read.txt";
    const std::string probe = std::string(RW_BINARY_DIR) + "/tests/rwaccessclient.exe.so";
    std::string command = "\"" + ToWin32Path(probe) + "\" " + std::to_string((INT_PTR)window) + " " +
                          std::to_string(commandId) + " \"" + ToWin32Path(file) + "\"";
    if (!mode.empty())
        command += " " + mode;
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    *exitCode = 0xFFFFFFFF;
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {};
    const DWORD start = ::GetTickCount();
    while (::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           ::GetTickCount() - start < 30000)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ::GetExitCodeProcess(pi.hProcess, exitCode);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace rwtest
