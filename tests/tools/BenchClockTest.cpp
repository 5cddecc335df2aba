// The benchmarks' clock of the Wine server (bench/BenchClock.h): it finds the server of the prefix
// it runs in wherever Wine keeps the server's folder, counts the CPU that window calls cost there,
// and finds nothing for a folder no server works for.
#include "RwTest.h"

#include "bench/BenchClock.h"

#include <string>

namespace
{
std::string ReadLink(const std::string& path)
{
    char target[1024] = {};
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

std::string ReadFirstLine(const std::string& path)
{
    char line[256] = {};
    if (FILE* file = fopen(path.c_str(), "r"))
    {
        if (!fgets(line, sizeof line, file))
            line[0] = 0;
        fclose(file);
    }
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
} // namespace

TEST(BenchClockTest, FindsThePrefixsServerInItsOwnFolder)
{
    const int pid = BenchFindServerPid(BenchPrefix());
    ASSERT_NE(0, pid) << "no server found for " << BenchPrefix();
    const std::string command = ReadFirstLine("/proc/" + std::to_string(pid) + "/comm");
    EXPECT_EQ(0u, command.rfind("wineserver", 0)) << command;
    // It works in the folder Wine names after the prefix's device and inode.
    struct stat prefix;
    ASSERT_EQ(0, stat(BenchPrefix(), &prefix));
    char name[64];
    snprintf(name, sizeof name, "/server-%llx-%llx", (unsigned long long)prefix.st_dev,
             (unsigned long long)prefix.st_ino);
    const std::string folder = ReadLink("/proc/" + std::to_string(pid) + "/cwd");
    ASSERT_GT(folder.size(), strlen(name)) << folder;
    EXPECT_EQ(name, folder.substr(folder.size() - strlen(name)));
    // Debian's Wine names the folder above it (under TMPDIR) in the prefix's file "wineserver".
    const std::string named = ReadFirstLine(std::string(BenchPrefix()) + "/wineserver");
    if (!named.empty())
        EXPECT_NE(std::string::npos, folder.find("/" + named + "/")) << folder;
    EXPECT_EQ(pid, BenchServerPid());
}

TEST(BenchClockTest, CountsTheServersCpuOfWindowCalls)
{
    // Each property written and read is a round trip to the server; the server's clock ticks in
    // hundredths of a second, so the calls go on until it has moved.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window != nullptr);
    const double before = BenchServerCpu();
    double after = before;
    for (int round = 0; round < 10000 && after <= before; ++round)
    {
        for (int i = 0; i < 200; ++i)
        {
            ::SetPropW(window, L"BenchClockTest", reinterpret_cast<HANDLE>(INT_PTR(i + 1)));
            ::GetPropW(window, L"BenchClockTest");
        }
        after = BenchServerCpu();
    }
    ::RemovePropW(window, L"BenchClockTest");
    ::DestroyWindow(window);
    EXPECT_GT(after, before);
    EXPECT_GE(BenchCpuNow(), after);
}

TEST(BenchClockTest, FindsNoServerForAFolderNoServerWorksFor)
{
    char folder[] = "/tmp/benchclock-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder) != nullptr);
    EXPECT_EQ(0, BenchFindServerPid(folder));
    rmdir(folder);
    EXPECT_EQ(0, BenchFindServerPid("/nonexistent/prefix/of/no/server"));
    char name[64] = "x";
    BenchServerFolderName("/nonexistent/prefix/of/no/server", name, sizeof name);
    EXPECT_STREQ("", name);
}
