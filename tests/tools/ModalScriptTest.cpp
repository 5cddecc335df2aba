// The modal-dialog script helper (tests/support/ModalScript.h) that the dialog suites drive their
// dialogs with. A script that answers every dialog passes and leaves a modeless dialog alone; a
// script that goes wrong ends its modal call and reports. The probes that go wrong fail on purpose:
// they are disabled, and each runs in a program of its own, whose output is read back.
#include "RwTest.h"

#include "DialogTemplate.h"
#include "ModalScript.h"
#include "WideText.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const WCHAR kProbeCaption[] = L"Probe";
const WCHAR kUnansweredCaption[] = L"Unanswered";
const WCHAR kLeftOpenCaption[] = L"Left open";
// How long the probe's box may stay open after its last step: the probe's step answers nothing.
const DWORD kProbeLeftOpenLimitMs = 500;
// Far more than a probe takes on a loaded machine; a probe still running then is hanging.
const DWORD kProbeLimitMs = 5 * 60 * 1000;

// A UTF-8 text as Win32 takes it, with its terminating zero.
std::vector<WCHAR> Wide(const std::string& text)
{
    std::vector<WCHAR> wide(text.size() + 1);
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), int(wide.size()));
    return wide;
}

int Box(const WCHAR* text, const WCHAR* caption = kProbeCaption)
{
    return ::MessageBoxW(nullptr, text, caption, MB_OKCANCEL);
}

std::string BoxText(HWND box)
{
    WCHAR text[256] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 256);
    return rwtest::Utf8(text);
}

INT_PTR CALLBACK ModelessProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

struct ProbeRun
{
    bool ended = false;
    std::string output;
};

// Runs one disabled probe of this program in a process of its own, its output into a file.
ProbeRun RunProbe(const std::string& probe)
{
    ProbeRun run;
    const std::string dir = rwtest::ScratchDir("ModalScript" + probe);
    const std::string output = dir + "/output.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = ::CreateFileW(Wide(rwtest::ToWin32Path(output)).data(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    if (file == INVALID_HANDLE_VALUE)
        return run;
    const std::string image = rwtest::ToWin32Path(std::string(RW_BINARY_DIR) + "/tests/ModalScriptTest.exe.so");
    std::vector<WCHAR> command =
        Wide("\"" + image + "\" --gtest_also_run_disabled_tests --gtest_filter=ModalScriptProbe.DISABLED_" + probe);
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = file;
    si.hStdError = file;
    PROCESS_INFORMATION pi = {};
    const BOOL started =
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    ::CloseHandle(file);
    EXPECT_TRUE(started) << image;
    if (!started)
        return run;
    run.ended = ::WaitForSingleObject(pi.hProcess, kProbeLimitMs) == WAIT_OBJECT_0;
    if (!run.ended)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    std::ifstream in(output, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}
} // namespace

// Two boxes in turn, each answered (one by a posted press that lands a turn later, one by a sent
// one), a step that only looks, and a modeless dialog of the thread that no step is about: the
// script passes, the steps get the boxes, and the modeless dialog stays open.
TEST(ModalScript, AScriptThatAnswersEveryDialogPasses)
{
    std::vector<WORD> page = rwtest::DialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND modeless = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr),
                                                 reinterpret_cast<DLGTEMPLATE*>(page.data()), nullptr, ModelessProc, 0);
    ASSERT_NE(nullptr, modeless);
    std::vector<std::string> seen;
    int second = 0;
    const INT_PTR first = rwtest::RunModalScript(
        [&] {
            const int answer = Box(L"first");
            second = Box(L"second");
            return INT_PTR(answer);
        },
        {[&](HWND box) { seen.push_back(BoxText(box)); },
         [&](HWND box) {
             seen.push_back(BoxText(box));
             ::PostMessageW(box, WM_COMMAND, IDOK, 0);
         },
         [&](HWND box) {
             seen.push_back(BoxText(box));
             ::SendMessageW(box, WM_COMMAND, IDCANCEL, 0);
         }});
    EXPECT_EQ(IDOK, first);
    EXPECT_EQ(IDCANCEL, second);
    EXPECT_EQ((std::vector<std::string>{"first", "first", "second"}), seen);
    EXPECT_TRUE(::IsWindowVisible(modeless));
    ::DestroyWindow(modeless);
}

// A step that fails after the test had failed already: the box is cancelled and the test reports
// both failures.
TEST(ModalScriptProbe, DISABLED_AStepFailsAfterAnEarlierFailure)
{
    ADD_FAILURE() << "the earlier failure";
    const INT_PTR answer = rwtest::RunModalScript([] { return INT_PTR(Box(L"failing")); },
                                                  {[](HWND) { ADD_FAILURE() << "the failing step"; }, [](HWND) {}});
    std::printf("probe: the box gave %d\n", int(answer));
}

// A box that opens after the last step: no step answers it, and it is cancelled as a failure.
TEST(ModalScriptProbe, DISABLED_ADialogOpensAfterTheLastStep)
{
    int late = 0;
    rwtest::RunModalScript(
        [&] {
            Box(L"answered");
            late = Box(L"late", kUnansweredCaption);
            return INT_PTR(0);
        },
        {[](HWND box) { ::PostMessageW(box, WM_COMMAND, IDOK, 0); }});
    std::printf("probe: the late box gave %d\n", late);
}

// The last step acts on its box and neither closes it nor fails: the box is cancelled as a failure
// once it has stayed open too long after that step.
TEST(ModalScriptProbe, DISABLED_TheLastStepLeavesItsDialogOpen)
{
    const INT_PTR answer =
        rwtest::RunModalScript([] { return INT_PTR(Box(L"left open", kLeftOpenCaption)); },
                               {[](HWND box) { ::SetWindowTextW(box, kLeftOpenCaption); }}, kProbeLeftOpenLimitMs);
    std::printf("probe: the box left open gave %d\n", int(answer));
}

TEST(ModalScript, AScriptThatGoesWrongEndsAndReports)
{
    const struct
    {
        const char* probe;
        std::vector<std::string> lines;
    } cases[] = {
        {"AStepFailsAfterAnEarlierFailure",
         {"the earlier failure", "the failing step", "not every step ran", "probe: the box gave 2"}},
        {"ADialogOpensAfterTheLastStep",
         {"a dialog that no step answers: \"Unanswered\" (cancelled)", "probe: the late box gave 2"}},
        {"TheLastStepLeavesItsDialogOpen",
         {"the last step left its dialog open: \"Left open\" (cancelled)", "probe: the box left open gave 2"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.probe);
        const ProbeRun run = RunProbe(c.probe);
        ASSERT_TRUE(run.ended) << "the probe still waits in its dialog:\n" << run.output;
        for (const std::string& line : c.lines)
            EXPECT_NE(std::string::npos, run.output.find(line)) << line << "\nin:\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(std::string("[  FAILED  ] ModalScriptProbe.DISABLED_") + c.probe))
            << run.output;
    }
}
