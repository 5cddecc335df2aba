// uilimits-workspace-bench
// The MDI tab workspace on many children, with and without a skin: the time to attach it to an MDI
// client that has n children, and the time the frame takes to be resized with it (and, for
// reference, without it), at a small and a large n with the ratios of inputs and times, as
// uilimits-bench prints its paths. Needs an X server (bench/uilimits.sh starts one).
#include "BenchClock.h"
#include "tests/support/SkinMdiFrame.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/tabs/TabClientWnd.h"
#include "uilib/tabs/TabPaintManager.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace
{
// The frame's sizes of the resize: each step is one resize of the frame.
const SIZE kResizeSteps[] = {{760, 560}, {600, 420}, {820, 600}, {560, 380}};

enum Measure
{
    kAttach,
    kResize
};

// The seconds one step takes with n children: the workspace attached to their client, or the frame
// resized through its sizes (with the workspace on or, for reference, off), under the skin named
// (a resource name) or none.
double Run(int count, Measure measure, bool workspace, LPCWSTR skinName)
{
    std::unique_ptr<CWVPSkinManager> skin;
    if (skinName)
    {
        skin.reset(new CWVPSkinManager());
        skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
        if (!skin->LoadSkin(nullptr, skinName))
        {
            fprintf(stderr, "the skin %ls did not load\n", reinterpret_cast<const wchar_t*>(skinName));
            exit(1);
        }
    }
    double took = 0;
    {
        rwtest::SkinMdiFrame frame;
        for (int i = 0; i < count; ++i)
            frame.AddChild(rwtest::DocTitle(i + 1), 0, 0, 200, 150);
        rwtest::SkinMdiFrame::Pump();
        CWVPTabClientWnd tabs;
        tabs.SetPaintManager(new CWVPTabPaintManager());
        double start = BenchNow();
        if (workspace)
        {
            tabs.AttachToClient(frame.hwnd(), frame.client(), TRUE);
            rwtest::SkinMdiFrame::Pump();
        }
        if (measure == kResize)
        {
            start = BenchNow();
            for (const SIZE& size : kResizeSteps)
            {
                ::SetWindowPos(frame.hwnd(), nullptr, 0, 0, size.cx, size.cy,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                rwtest::SkinMdiFrame::Pump();
            }
        }
        took = BenchNow() - start;
        if (tabs.GetSafeHwnd())
            tabs.DetachFromClient();
    }
    rwtest::SkinMdiFrame::Pump();
    return took;
}

struct Row
{
    const char* name;
    Measure measure;
    bool workspace;
    LPCWSTR skin;
};
} // namespace

// uilimits-workspace-bench [WORD [SMALL LARGE]]: every row, or those whose name holds WORD, at 250
// and 2,000 children or at SMALL and LARGE.
int main(int argc, char** argv)
{
    const char* word = argc > 1 ? argv[1] : nullptr;
    const int lower = argc > 3 ? atoi(argv[2]) : 250, upper = argc > 3 ? atoi(argv[3]) : 2000;
    const Row rows[] = {
        {"workspace attached, no skin", kAttach, true, nullptr},
        {"workspace attached, blue skin", kAttach, true, L"NORMALBLUE_INI"},
        {"frame resized x4, no skin", kResize, true, nullptr},
        {"frame resized x4, blue skin", kResize, true, L"NORMALBLUE_INI"},
        {"the same, no workspace (ref.)", kResize, false, nullptr},
        {"the same, skin, no workspace (ref.)", kResize, false, L"NORMALBLUE_INI"},
    };
    printf("%-36s %-7s %8s %10s %10s %10s %8s %8s\n", "path", "unit", "small", "time s", "large", "time s", "x input",
           "x time");
    for (const Row& row : rows)
    {
        if (word && !strstr(row.name, word))
            continue;
        Run(lower / 10 > 0 ? lower / 10 : 1, row.measure, row.workspace, row.skin); // warm-up
        const double atLower = Run(lower, row.measure, row.workspace, row.skin);
        const double atUpper = Run(upper, row.measure, row.workspace, row.skin);
        printf("%-36s %-7s %8d %10.4f %10d %10.4f %8.1f %8.1f\n", row.name, "windows", lower, atLower, upper, atUpper,
               double(upper) / lower, atLower > 0 ? atUpper / atLower : 0.0);
        fflush(stdout);
    }
    return 0;
}
