// startup-bench ROUNDS PROGRAM [PROGRAM ...]
// The time from launch until a program's main window is up, for several programs side by side:
// each round starts every program once, in an order that turns from round to round, after one
// uncounted warm-up start of each. A program counts as up when a visible top-level window of its
// process exists and its thread has answered a message sent to that window (it is back in its
// message loop, so its first picture is painted). Then the window is closed and the program's end
// awaited before the next start. Prints every start, then the median and the best of each program
// and, with two or more programs, the first's median over each other's. Programs are Unix paths
// of .exe.so images; each runs in its own folder. Needs an X server (bench/startup.sh starts one).
#include "BenchClock.h"
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const DWORD kLimitMs = 60000;
const DWORD kPollMs = 1;

// Wide texts as UTF-16 strings: the C++ library's wide strings assume a wchar_t of another size.
typedef std::u16string Text;

const WCHAR* Wide(const Text& text)
{
    return reinterpret_cast<const WCHAR*>(text.c_str());
}

Text DosPath(const char* unixPath)
{
    WCHAR* dos = wine_get_dos_file_name(unixPath);
    Text path;
    if (dos)
        for (const WCHAR* c = dos; *c; c++)
            path += char16_t(*c);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return path;
}

struct Program
{
    std::string name; // the file name, for the report
    Text image;       // Win32 path of the image
    Text folder;
    std::vector<double> shown;
    std::vector<double> ready;
};

struct WindowSearch
{
    DWORD processId;
    HWND found;
};

// A visible, unowned top-level window of the process, with an area.
BOOL CALLBACK FindShownWindow(HWND window, LPARAM lParam)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    RECT rect;
    if (processId != search->processId || !::IsWindowVisible(window) || ::GetWindow(window, GW_OWNER) ||
        !::GetWindowRect(window, &rect) || ::IsRectEmpty(&rect))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Starts the program, waits until its window is up and closes it again; false when it failed.
bool Launch(Program& program, double* shown, double* ready)
{
    const Text command = u"\"" + program.image + u"\"";
    std::vector<WCHAR> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    const double start = BenchNow();
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, Wide(program.folder), &startup,
                          &process))
    {
        fprintf(stderr, "startup-bench: %s could not be started (error %lu)\n", program.name.c_str(),
                (unsigned long)::GetLastError());
        return false;
    }
    WindowSearch search = {process.dwProcessId, nullptr};
    bool ok = true;
    while (!search.found)
    {
        ::EnumWindows(FindShownWindow, LPARAM(&search));
        if (search.found)
            break;
        if (::WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0 || BenchNow() - start > kLimitMs / 1000.0)
        {
            fprintf(stderr, "startup-bench: %s showed no window\n", program.name.c_str());
            ok = false;
            break;
        }
    }
    if (ok)
    {
        *shown = BenchNow() - start;
        DWORD_PTR answer = 0;
        ok = ::SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, kLimitMs, &answer) != 0;
        *ready = BenchNow() - start;
        if (!ok)
            fprintf(stderr, "startup-bench: %s did not answer\n", program.name.c_str());
        ::PostMessageW(search.found, WM_CLOSE, 0, 0);
    }
    if (::WaitForSingleObject(process.hProcess, kLimitMs) != WAIT_OBJECT_0)
    {
        fprintf(stderr, "startup-bench: %s did not end when its window was closed\n", program.name.c_str());
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, kLimitMs);
        ok = false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ok;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 0;
    if (rounds < 1 || argc < 3)
    {
        fprintf(stderr, "usage: startup-bench ROUNDS PROGRAM [PROGRAM ...]\n");
        return 2;
    }
    std::vector<Program> programs;
    for (int i = 2; i < argc; i++)
    {
        Program program;
        const char* slash = strrchr(argv[i], '/');
        program.name = slash ? slash + 1 : argv[i];
        program.image = DosPath(argv[i]);
        const size_t cut = program.image.find_last_of(u'\\');
        program.folder = cut == Text::npos ? Text(u".") : program.image.substr(0, cut);
        if (program.image.empty())
        {
            fprintf(stderr, "startup-bench: no Win32 path for %s\n", argv[i]);
            return 1;
        }
        programs.push_back(program);
    }
    const int count = int(programs.size());
    for (Program& program : programs)
    {
        double shown = 0, ready = 0;
        if (!Launch(program, &shown, &ready))
            return 1;
        printf("warm-up  %-22s shown %.3f s, up %.3f s\n", program.name.c_str(), shown, ready);
    }
    for (int round = 0; round < rounds; round++)
        for (int k = 0; k < count; k++)
        {
            Program& program = programs[(round + k) % count];
            double shown = 0, ready = 0;
            if (!Launch(program, &shown, &ready))
                return 1;
            program.shown.push_back(shown);
            program.ready.push_back(ready);
            printf("round %d  %-22s shown %.3f s, up %.3f s\n", round + 1, program.name.c_str(), shown, ready);
            fflush(stdout);
        }
    printf("\nup = window shown and answering; shown = window visible\n");
    printf("%-22s %10s %10s %14s\n", "program", "up median", "up best", "shown median");
    for (const Program& program : programs)
        printf("%-22s %9.3f s %8.3f s %12.3f s\n", program.name.c_str(), Median(program.ready), Best(program.ready),
               Median(program.shown));
    for (int i = 1; i < count; i++)
        printf("ratio %s / %s: %.2f (median), %.2f (best)\n", programs[0].name.c_str(), programs[i].name.c_str(),
               Median(programs[0].ready) / Median(programs[i].ready),
               Best(programs[0].ready) / Best(programs[i].ready));
    return 0;
}
