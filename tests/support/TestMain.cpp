// Entry point of every test program: runs GoogleTest, shuts the process-wide objects down, and
// ends the process at once. Static destructors would run after Wine has detached its DLLs, and
// the Wine server kills a process whose exit still runs a second after its last thread ended:
// on a loaded machine unloading the libraries can take that long, and the run would count as
// killed although every test passed.
// A fault that nothing handles ends the program at once with the fault's status, after a line that
// names it (the suite's prefix has no automatic debugger: its crash dialog would wait for a person).
// A program shared by several suites runs one suite's tests when given --rw_suite=NAME: the tests
// written in NAME.cpp, less those a negative filter given by hand leaves out.
#include "RwTest.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "common/FaultGuard.h"
#ifdef RW_HAVE_MFC
#include "platform/mfc/ExitSequence.h"
#endif

namespace
{
const char kSuiteFlag[] = "--rw_suite=";

// The file name of a test's source without its folder and extension.
std::string SourceStem(const char* file)
{
    std::string name(file ? file : "");
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// A filter naming every test of the suite's source file; empty when the file has none.
std::string SuiteFilter(const std::string& suite)
{
    std::string filter;
    testing::UnitTest* unit = testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i)
    {
        const testing::TestSuite* testSuite = unit->GetTestSuite(i);
        for (int j = 0; j < testSuite->total_test_count(); ++j)
        {
            const testing::TestInfo* info = testSuite->GetTestInfo(j);
            if (SourceStem(info->file()) != suite)
                continue;
            if (!filter.empty())
                filter += ':';
            filter += std::string(testSuite->name()) + "." + info->name();
        }
    }
    return filter;
}
// The last filter of every thread: says what ended the program, for the suite runner, and ends it.
LONG WINAPI ReportUnhandledFault(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    const DWORD code = record ? record->ExceptionCode : 0;
    std::fflush(stdout);
    std::fprintf(stderr, "crash: %s (exception %08x) at %p on thread %04x\n", FaultName(code), (unsigned)code,
                 record ? record->ExceptionAddress : nullptr, (unsigned)::GetCurrentThreadId());
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

int main(int argc, char** argv)
{
    ::SetUnhandledExceptionFilter(ReportUnhandledFault);
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], kSuiteFlag, sizeof(kSuiteFlag) - 1) != 0)
            continue;
        const std::string suite = argv[i] + sizeof(kSuiteFlag) - 1;
        const std::string filter = SuiteFilter(suite);
        if (filter.empty())
        {
            std::fprintf(stderr, "no tests of the suite %s in this program\n", suite.c_str());
            std::fflush(nullptr);
            _exit(1);
        }
        // A filter given by hand takes precedence; one that only leaves tests out ("-A:B", as a
        // suite split into several ctest tests is given) leaves them out of the suite's tests.
        const std::string given = GTEST_FLAG_GET(filter);
        if (given == "*")
            GTEST_FLAG_SET(filter, filter);
        else if (!given.empty() && given[0] == '-')
            GTEST_FLAG_SET(filter, filter + given);
    }
    int rc = RUN_ALL_TESTS();
#ifdef RW_HAVE_MFC
    AfxRunExitHandlers();
#endif
    std::fflush(nullptr);
    _exit(rc);
}
