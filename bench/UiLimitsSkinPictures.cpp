// The skin's pictures for uilimits-bench: the blue skin with its caption picture made N x N pixels,
// timed as the program meets it: LoadSkin (the whole-skin check), then the first frame of a
// captioned window drawn in it. A picture far larger than the caption can draw is refused at the
// check, and the window's first frame is then drawn without that skin.
#include "BenchClock.h"
#include "platform/mfc/String.h"
#include "uilib/skin/SkinManager.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace
{

// The folder of the program: the generated skins lie in its parent's "skins" folder.
CString BuildFolder()
{
    WCHAR path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString folder(path);
    for (int up = 0; up < 2; ++up)
        folder = folder.Left(folder.ReverseFind(L'\\'));
    return folder;
}

// A copy of the blue skin (its class data and pictures) in a scratch folder.
bool CopyBlueSkin(const CString& from, const CString& to)
{
    ::CreateDirectoryW(to, nullptr);
    ::CreateDirectoryW((to + L"\\NormalBlue"), nullptr);
    if (!::CopyFileW((from + L"\\NormalBlue.ini"), (to + L"\\NormalBlue.ini"), FALSE))
        return false;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((from + L"\\NormalBlue\\*.bmp"), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do
    {
        const CString name = CString(L"\\NormalBlue\\") + found.cFileName;
        ::CopyFileW((from + name), (to + name), FALSE);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return true;
}

// A 24-bit picture of side x side in two states, each a gradient, as the caption's are.
bool WriteCaptionPicture(const CString& path, int side)
{
    const DWORD stride = DWORD(side * 3 + 3) / 4 * 4;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = DWORD(file.bfOffBits + ULONGLONG(stride) * DWORD(side));
    info.biSize = sizeof info;
    info.biWidth = side;
    info.biHeight = side;
    info.biPlanes = 1;
    info.biBitCount = 24;
    HANDLE out = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = ::WriteFile(out, &file, sizeof file, &written, nullptr) &&
              ::WriteFile(out, &info, sizeof info, &written, nullptr);
    std::vector<BYTE> row(stride);
    for (int y = 0; ok && y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            row[size_t(x) * 3] = BYTE(160 + (y * 64 / side));
            row[size_t(x) * 3 + 1] = BYTE(90 + (y % (side / 2 + 1)) * 60 / (side / 2 + 1));
            row[size_t(x) * 3 + 2] = BYTE(40);
        }
        ok = ::WriteFile(out, row.data(), stride, &written, nullptr) && written == stride;
    }
    ::CloseHandle(out);
    return ok;
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

struct PictureTimes
{
    double load = 0;
    double frame = 0;
    bool loaded = false;
};

PictureTimes TimeCaptionPicture(const CString& skin, int side)
{
    PictureTimes times;
    if (!WriteCaptionPicture(skin + L"\\NormalBlue\\Caption.bmp", side))
        return times;
    CWVPSkinManager manager;
    double start = BenchNow();
    times.loaded = manager.LoadSkin(skin, L"NormalBlue.ini") != FALSE;
    times.load = BenchNow() - start;
    start = BenchNow();
    HWND window = ::CreateWindowExW(0, L"Static", L"First frame", WS_OVERLAPPEDWINDOW, 20, 20, 640, 480, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    ::GdiFlush();
    times.frame = BenchNow() - start;
    ::DestroyWindow(window);
    Pump();
    manager.LoadSkin(nullptr, nullptr);
    return times;
}

} // namespace

// 1. The blue skin with its caption picture at a small and a large side: LoadSkin and the first
// frame, each in seconds, and whether the skin loaded.
void PrintSkinPictureTimes(int only, const char* word)
{
    const char* name = "1 blue skin, caption picture";
    if ((only && only != 1) || (word && !strstr(name, word)))
        return;
    const CString build = BuildFolder();
    const CString skin = build + L"\\bench\\uilimits-skin";
    if (!CopyBlueSkin(build + L"\\skins", skin))
    {
        printf("%s: the generated skins are missing (build rw_skins)\n", name);
        return;
    }
    printf("%-34s %8s %12s %8s %14s\n", name, "side px", "LoadSkin s", "loaded", "first frame s");
    TimeCaptionPicture(skin, 64); // warm-up: fonts, classes, the skin's other pictures
    for (int side : {1000, 8000})
    {
        const PictureTimes times = TimeCaptionPicture(skin, side);
        printf("%-34s %8d %12.4f %8s %14.4f\n", "", side, times.load, times.loaded ? "yes" : "refused", times.frame);
        fflush(stdout);
    }
}
