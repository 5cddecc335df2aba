// The updater: started by the program with
//   "updater.exe" "update folder" process-id "program folder" "program file" -deleteupdate -setver=version
// it waits for the program to end, applies update folder\update.mar to the program folder and
// starts the program again with "-deleteupdate -setver=" and the new version. A package it
// refuses changes nothing; the program then starts with "-deleteupdate -updaterefused" and tells
// the user (the reason is in the program's log).
#include "platform/updater/ZipPackage.h"

#include <shellapi.h>

#include <cstdio>

namespace
{
const DWORD kProgramEndWaitMs = 60000;
const WCHAR kPackageName[] = L"\\update.mar";
const WCHAR kVersionOption[] = L"-setver=";
const int kVersionOptionLength = 8;
const int kCommandCapacity = 1024;
const int kLineCapacity = 1024;
const WCHAR kByteOrderMark = 0xFEFF;

// kBadCommandLine and kProgramStillRuns are returned without starting the program again;
// kRestartFailed hides whether the package was applied.
enum ExitCode
{
    kApplied = 0,
    kBadCommandLine = 1,
    kRefused = 2,
    kRestartFailed = 3,
    kProgramStillRuns = 4,
};

// Owns the block CommandLineToArgvW allocates, which a copy would free twice. Count is 0 when
// parsing failed; indexing checks nothing, so test Count first.
class CArgs
{
  public:
    CArgs() : m_args(::CommandLineToArgvW(::GetCommandLineW(), &m_count))
    {
    }
    ~CArgs()
    {
        ::LocalFree(m_args);
    }
    CArgs(const CArgs&) = delete;
    CArgs& operator=(const CArgs&) = delete;
    int Count() const
    {
        return m_args ? m_count : 0;
    }
    const WCHAR* operator[](int i) const
    {
        return m_args[i];
    }

  private:
    // Must stay declared before m_args: members are initialised in this order, and a later zero
    // would wipe the count that CommandLineToArgvW stored.
    int m_count = 0;
    LPWSTR* m_args;
};

// Appends one line to the program's log (UTF-16 with a byte-order mark, as the program writes it).
void Log(const WCHAR* programFolder, const char* text)
{
    WCHAR path[MAX_PATH] = {};
    ::lstrcpynW(path, programFolder, MAX_PATH - 10);
    ::lstrcatW(path, L"\\");
    ::lstrcatW(path, CZipPackage::kLogFileName);
    HANDLE file =
        ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    WCHAR line[kLineCapacity] = {};
    int length = 0;
    // Only an empty file, such as one just created, gets the mark; append access puts the text
    // after whatever is there.
    if (::GetFileSize(file, nullptr) == 0)
        line[length++] = kByteOrderMark;
    // With -1 as input length the result counts the terminating NUL; subtracting 1 lets the next
    // piece overwrite it. In a new file length goes from 1 to 10 here.
    length += ::MultiByteToWideChar(CP_UTF8, 0, "updater: ", -1, line + length, kLineCapacity - length) - 1;
    length += ::MultiByteToWideChar(CP_UTF8, 0, text, -1, line + length, kLineCapacity - length - 2) - 1;
    line[length++] = L'\n';
    DWORD written = 0;
    ::WriteFile(file, line, DWORD(length * sizeof(WCHAR)), &written, nullptr);
    ::CloseHandle(file);
}

// Stops at the first character that is no digit: "123x" gives 123 and an empty text 0. A number
// too large for a DWORD wraps.
DWORD ParseNumber(const WCHAR* text)
{
    DWORD value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text)
        value = value * 10 + DWORD(*text - L'0');
    return value;
}

// A separator or colon could lead to another folder, and a quote would end the quoted path in
// StartProgram's command line early.
bool IsPlainName(const WCHAR* name)
{
    if (!*name)
        return false;
    for (const WCHAR* c = name; *c; ++c)
        if (*c == L'\\' || *c == L'/' || *c == L':' || *c == L'"')
            return false;
    return true;
}

// The version goes unquoted into the new command line, where a space would start another argument:
// "1.2.3" passes, "1.2 b" does not.
bool IsVersion(const WCHAR* version)
{
    if (!*version)
        return false;
    for (const WCHAR* c = version; *c; ++c)
        if (!((*c >= L'0' && *c <= L'9') || *c == L'.'))
            return false;
    return true;
}

void WaitForProgram(DWORD processId, const WCHAR* programFolder, bool& stillRuns)
{
    stillRuns = false;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process)
        return; // already gone
    // A timeout and a failed wait both count as still running, so the update goes on only after a
    // wait that saw the process end.
    stillRuns = ::WaitForSingleObject(process, kProgramEndWaitMs) != WAIT_OBJECT_0;
    ::CloseHandle(process);
    if (stillRuns)
        Log(programFolder, "the program did not end; nothing was changed");
}

bool StartProgram(const WCHAR* programFolder, const WCHAR* programName, const WCHAR* version)
{
    // A writable array, because CreateProcessW may alter the command line it is given. The quotes
    // keep a folder with spaces in one argument.
    WCHAR command[kCommandCapacity] = {};
    if (version)
        ::wsprintfW(command, L"\"%s\\%s\" -deleteupdate -setver=%s", programFolder, programName, version);
    else
        ::wsprintfW(command, L"\"%s\\%s\" -deleteupdate -updaterefused", programFolder, programName);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, programFolder,
                          &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

int RunUpdater()
{
    CArgs args;
    // args[0] is the updater itself, so five arguments reach up to the program name; the options
    // start at 5.
    if (args.Count() < 5)
        return kBadCommandLine;
    const WCHAR* updateFolder = args[1];
    const DWORD processId = ParseNumber(args[2]);
    const WCHAR* programFolder = args[3];
    const WCHAR* programName = args[4];
    const WCHAR* version = nullptr;
    // Other options, such as -deleteupdate, are passed over, and the last match wins.
    // "-setver=2.1" leaves "2.1", a pointer into the memory args owns.
    for (int i = 5; i < args.Count(); ++i)
        if (::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, args[i], kVersionOptionLength, kVersionOption,
                             kVersionOptionLength) == CSTR_EQUAL)
            version = args[i] + kVersionOptionLength;
    // The joined path must fit the buffer below with its NUL: the package name has 11 characters,
    // so a folder of 248 passes and one of 249 is refused.
    if (!IsPlainName(programName) || !version || !IsVersion(version) ||
        ::lstrlenW(updateFolder) + ::lstrlenW(kPackageName) >= MAX_PATH)
    {
        Log(programFolder, "bad command line");
        return kBadCommandLine;
    }
    bool stillRuns = false;
    WaitForProgram(processId, programFolder, stillRuns);
    if (stillRuns)
        return kProgramStillRuns;

    WCHAR package[MAX_PATH] = {};
    ::lstrcpyW(package, updateFolder);
    ::lstrcatW(package, kPackageName);
    CZipPackage zip;
    // ApplyTo runs only on a package that loaded, and undoes its own changes when it fails, so
    // GetError below tells the reason of whichever step refused.
    const bool applied = zip.Load(package) && zip.ApplyTo(programFolder);
    if (!applied)
    {
        char line[kLineCapacity];
        std::snprintf(line, sizeof line, "the package was refused: %s", zip.GetError());
        Log(programFolder, line);
    }
    else if (!zip.GetLeftovers().empty())
    {
        char line[kLineCapacity / 2]; // leaves the log line room for its prefix
        std::snprintf(line, sizeof line, "%s", zip.GetLeftovers().c_str());
        Log(programFolder, line);
    }
    // Runs after a refusal too: the null version then selects -updaterefused.
    if (!StartProgram(programFolder, programName, applied ? version : nullptr))
    {
        Log(programFolder, "the program cannot be started again");
        return kRestartFailed;
    }
    return applied ? kApplied : kRefused;
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // Catching here makes sure the stack unwinds, so that an exception inside ApplyTo rolls back a
    // transaction not yet committed.
    try
    {
        return RunUpdater();
    }
    catch (...)
    {
        return kRefused;
    }
}
