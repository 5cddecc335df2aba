// close-bench SOURCES-FOLDER NAMES OUTPUT-FOLDER TIMES-FILE SECONDS [PID]
// The close with conversions running, on the road a user walks: drives the real program, started
// by bench/close.sh in the same prefix under a window manager, through the X server's keyboard and pointer.
// Ctrl+F opens Add Files, which is given the sources folder and then the file names (NAMES, one
// text as a user types it: "a.mp4" "b.mp4"); Ctrl+S starts the rows once every one is checked;
// SECONDS after Start, once every row's output has appeared in OUTPUT-FOLDER (the program's output
// folder), the pointer clicks the window's X, and Return answers Yes to the question. Writes the moments that matter to
// TIMES-FILE, one "NAME SECONDS" line each on the system's real-time clock, so that the script adds the process's end
// by the same clock: "start" (Ctrl+S), "close" (the click on the X), "yes" (Return pressed on the question), "gone"
// (the window's X window unmapped or destroyed) and, given the program's Unix process id PID, "ended" (the process gone
// or a zombie). Folders are Unix paths. Needs the program's window on $DISPLAY.
#include "bench/ProgramWindow.h"
#include "tests/support/XTestInput.h"

#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <vector>

namespace
{
using benchwindow::FindTopWindow;
using benchwindow::HasKeyboard;
using benchwindow::kLimitMs;
using benchwindow::WaitFor;
using benchwindow::XWindowOf;

const WCHAR kListClass[] = L"SysListView32";
// The file name box of the system's Open dialog (edt1 inside cmb13, or cmb13 itself).
const int kFileNameEditId = 0x480;
const int kFileNameComboId = 0x47c;
const UINT kCheckedState = INDEXTOSTATEIMAGEMASK(2);
// X key symbols.
const unsigned long kReturn = 0xFF0D, kKeyF = 0x66, kKeyS = 0x73;

FILE* g_times = nullptr;

double RealNow()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Note(const char* name)
{
    fprintf(g_times, "%s %.6f\n", name, RealNow());
    fflush(g_times);
}

// With RW_BENCH_TRACE set, each step on the error output as it is reached.
void Step(const char* what)
{
    if (getenv("RW_BENCH_TRACE"))
        fprintf(stderr, "close-bench: %.3f %s\n", RealNow(), what);
}

[[noreturn]] void Fail(const char* what)
{
    fprintf(stderr, "close-bench: %s\n", what);
    exit(1);
}

struct ListSearch
{
    std::vector<HWND> lists;
};

BOOL CALLBACK FindLists(HWND window, LPARAM lParam)
{
    WCHAR name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (::lstrcmpW(name, kListClass) == 0)
        reinterpret_cast<ListSearch*>(lParam)->lists.push_back(window);
    return TRUE;
}

// The frame's list view that holds exactly the rows, each of them checked; null while none does.
HWND CheckedTaskList(HWND frame, int rows)
{
    ListSearch search;
    ::EnumChildWindows(frame, FindLists, LPARAM(&search));
    for (HWND list : search.lists)
    {
        if (::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != rows)
            continue;
        bool all = true;
        for (int row = 0; row < rows && all; ++row)
            all = (::SendMessageW(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
                  kCheckedState;
        if (all)
            return list;
    }
    return nullptr;
}

void Chord(rwtest::XTestInput& input, unsigned long modifier, unsigned long key)
{
    if (modifier)
        input.Key(modifier, true);
    input.Key(key, true);
    input.Key(key, false);
    if (modifier)
        input.Key(modifier, false);
    input.Hold(key, false);
}

// The window's thread takes messages: what a key makes is handled, not lost in a start.
bool Answers(HWND window)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, kLimitMs, &result) != 0;
}

// The edit box a user types the file names into: the Open dialog's file name box, or the edit box
// inside it.
HWND FileNameBox(HWND dialog)
{
    HWND box = ::GetDlgItem(dialog, kFileNameEditId);
    if (box)
        return box;
    box = ::GetDlgItem(dialog, kFileNameComboId);
    for (HWND inner = box; inner;)
    {
        WCHAR name[16] = {};
        ::GetClassNameW(inner, name, 16);
        if (::lstrcmpiW(name, L"Edit") == 0)
            return inner;
        inner = ::FindWindowExW(inner, nullptr, nullptr, nullptr);
    }
    return nullptr;
}

// How many files the Open dialog's list shows (-1 before it has one).
int ShownFiles(HWND dialog)
{
    ListSearch search;
    ::EnumChildWindows(dialog, FindLists, LPARAM(&search));
    return search.lists.empty() ? -1 : int(::SendMessageW(search.lists.front(), LVM_GETITEMCOUNT, 0, 0));
}

// How many files the folder (a DOS path ending in a backslash) holds.
int FilesIn(const std::vector<WCHAR>& folder)
{
    std::vector<WCHAR> pattern(folder.begin(), folder.end() - 1);
    pattern.push_back(L'*');
    pattern.push_back(0);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(pattern.data(), &found);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
        count += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

// Gives the Open dialog's file name box the text and presses Return.
void TypeIntoOpenDialog(rwtest::XTestInput& input, HWND dialog, HWND box, const WCHAR* text)
{
    ::SendMessageW(box, WM_SETTEXT, 0, LPARAM(text));
    if (!WaitFor([&] { return HasKeyboard(input, dialog) && Answers(dialog); }))
        Fail("the Open dialog never had the keyboard");
    Chord(input, 0, kReturn);
}

// Where the window's X lies on the X screen, as the window's own hit test has it: a point of the
// caption's close box found along the top right of the window in coarse steps, then the box's
// middle from there, placed by where the X server shows the window (a window manager may have
// moved it since Wine last knew). Each hit test is a round trip to the program's window thread,
// which a loaded machine makes slow: a few hundred of them at most.
bool CloseButtonPoint(rwtest::XTestInput& input, HWND frame, int& x, int& y)
{
    RECT window = {};
    int shownX = 0, shownY = 0, width = 0, height = 0;
    if (!::GetWindowRect(frame, &window) || !input.ViewableRect(XWindowOf(frame), shownX, shownY, width, height))
        return false;
    auto isClose = [&](int px, int py) {
        DWORD_PTR hit = 0;
        return px >= window.left && px < window.right && py >= window.top && py < window.bottom &&
               ::SendMessageTimeoutW(frame, WM_NCHITTEST, 0, MAKELPARAM(px, py), SMTO_BLOCK, kLimitMs, &hit) &&
               LRESULT(hit) == HTCLOSE;
    };
    const int kStep = 4, kMostDepth = 64, kMostWidth = 160;
    int px = -1, py = -1;
    for (int dy = kStep / 2; dy < kMostDepth && px < 0; dy += kStep)
        for (int dx = kStep / 2; dx < kMostWidth && px < 0; dx += kStep)
            if (isClose(window.right - dx, window.top + dy))
            {
                px = window.right - dx;
                py = window.top + dy;
            }
    if (px < 0)
        return false;
    int left = px, right = px, top = py, bottom = py;
    while (isClose(left - 1, py))
        --left;
    while (isClose(right + 1, py))
        ++right;
    const int middle = (left + right) / 2;
    while (isClose(middle, top - 1))
        --top;
    while (isClose(middle, bottom + 1))
        ++bottom;
    x = shownX + middle - window.left;
    y = shownY + (top + bottom) / 2 - window.top;
    return true;
}

// Whether the Unix process has ended: gone, or a zombie its parent (the script) has not yet waited
// for. Read here, not by the script's own wait, which returns only once this program has ended too.
bool ProcessEnded(long pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return true;
    char line[512] = {};
    const bool read = fgets(line, sizeof line, file) != nullptr;
    fclose(file);
    const char* end = read ? strrchr(line, ')') : nullptr;
    return !end || end[1] != ' ' || end[2] == 'Z' || end[2] == 'X';
}

std::vector<WCHAR> Wide(const char* text)
{
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(length > 0 ? length : 1, 0);
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return wide;
}

std::vector<WCHAR> DosFolder(const char* unixPath)
{
    WCHAR* dos = wine_get_dos_file_name(unixPath);
    if (!dos)
        Fail("a folder has no DOS name");
    std::vector<WCHAR> path(dos, dos + ::lstrlenW(dos));
    ::HeapFree(::GetProcessHeap(), 0, dos);
    path.push_back(L'\\');
    path.push_back(0);
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7)
    {
        fprintf(stderr, "usage: close-bench SOURCES-FOLDER NAMES OUTPUT-FOLDER TIMES-FILE SECONDS [PID]\n");
        return 2;
    }
    const long program = argc == 7 ? atol(argv[6]) : 0;
    const std::vector<WCHAR> folder = DosFolder(argv[1]);
    const std::vector<WCHAR> names = Wide(argv[2]);
    const std::vector<WCHAR> outputs = DosFolder(argv[3]);
    int rows = 0;
    for (const char* c = argv[2]; *c; ++c)
        rows += *c == '"';
    rows /= 2;
    const double seconds = atof(argv[5]);
    rwtest::XTestInput input;
    HWND frame = benchwindow::OpenBench(argv[4], &g_times, input, Fail);
    // Found before the conversions load the machine: the window stays where it is.
    int closeX = 0, closeY = 0;
    if (!CloseButtonPoint(input, frame, closeX, closeY))
        Fail("the window shows no X to click");
    Step("the window is up: Ctrl+F");
    Chord(input, rwtest::XTestInput::kControl, kKeyF);
    HWND dialog = nullptr, box = nullptr;
    if (!WaitFor([&] { return (dialog = FindTopWindow(frame)) != nullptr && (box = FileNameBox(dialog)) != nullptr; }))
        Fail("Ctrl+F opened no dialog with a file name box");
    Step("the Open dialog is up");
    // A folder typed there takes the dialog into it: its list then shows the folder's files.
    TypeIntoOpenDialog(input, dialog, box, folder.data());
    const int inFolder = FilesIn(folder);
    if (!WaitFor([&] { return ::GetWindowTextLengthW(box) == 0 && ShownFiles(dialog) == inFolder; }))
        Fail("the Open dialog did not go to the sources folder");
    Step("in the sources folder");
    TypeIntoOpenDialog(input, dialog, box, names.data());
    if (!WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
        Fail("the Open dialog did not take the files");
    Step("the files are taken");
    if (!WaitFor([&] { return CheckedTaskList(frame, rows) != nullptr; }))
        Fail("the files never stood checked in the task list");
    if (!WaitFor([&] { return HasKeyboard(input, frame) && Answers(frame); }))
        Fail("the window never had the keyboard back");
    Note("start");
    const double started = RealNow();
    Chord(input, rwtest::XTestInput::kControl, kKeyS);
    // At least as many files as rows: each job makes two (its output's name, held, and the name it
    // writes under), so the count passes the number of rows on its way; a poll that missed the
    // moment it equalled it waited out the limit. A file the folder held already counts too.
    if (!WaitFor([&] { return FilesIn(outputs) >= rows; }))
        Fail("the rows' outputs never all appeared");
    Step("every output has appeared");
    const double left = started + seconds - RealNow();
    if (left > 0)
        ::Sleep(DWORD(left * 1000));

    Note("close");
    input.Click(closeX, closeY);
    HWND question = nullptr;
    if (!WaitFor([&] { return (question = FindTopWindow(frame)) != nullptr && ::GetDlgItem(question, IDYES); }))
        Fail("the close asked nothing");
    if (!WaitFor([&] { return HasKeyboard(input, question) && Answers(question); }))
        Fail("the question never had the keyboard");
    const unsigned long xFrame = XWindowOf(frame);
    Note("yes");
    Chord(input, 0, kReturn);
    int x = 0, y = 0, width = 0, height = 0;
    if (!WaitFor([&] { return !::IsWindow(frame) || !input.ViewableRect(xFrame, x, y, width, height); }))
        Fail("the window stayed in sight");
    Note("gone");
    if (program > 0)
    {
        if (!WaitFor([&] { return ProcessEnded(program); }))
            Fail("the program's process never ended");
        Note("ended");
    }
    fclose(g_times);
    return 0;
}
