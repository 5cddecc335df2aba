// Small services shared by the task manager, the profile and language loaders, the update
// checker and the window shell: program folder, files and folders, size and time texts, the
// error list hand-off, context menus and the system shutdown. UI thread only.
#pragma once

#include "platform/mfc/Mfc.h"

#include <commctrl.h>

#include <vector>

CString GetAppDir();
CString LoadResString(UINT id);
// Fills the task list's status image list (16x16, bitmap resource 133, magenta transparent).
bool CreateStatusImageList(HIMAGELIST* list);
// False only when the file is certainly not there (any other failure counts as existing).
bool FileExists(const CString& path);
// A file that exists and is not a folder.
bool IsExistingFile(const CString& path);
// The whole content of a file (up to 2 GB); false when it cannot be read.
bool ReadWholeFile(const WCHAR* path, std::vector<char>& data);
// True when the path names an existing folder.
bool FolderExists(const CString& path);
// True when a folder stands where the program keeps a file; the log then gets a line that names
// the file, what it is and what follows ("The profile list", "no profiles were loaded").
bool LogFolderInPlaceOfFile(const CString& path, const WCHAR* what, const WCHAR* outcome);
// The path of a file that one of the program's own files names relative to a folder (the
// profile list's files, a profile's pictures, a language file): the folder (with or without its
// final backslash), a backslash and the name's parts. Empty, with a log line that names the name,
// what named it and why, for a name that would leave the folder or names a device
// (platform/mfc/RelativeNames.h): opening it could reach another file or wait on a device.
CString NamedFilePath(const CString& folder, const CString& name, const CString& namedBy);
// A name of one part that NamedFilePath takes: no folder of its own, shorter than MAX_PATH.
bool IsPlainFileName(const CString& name);
bool OpenFolderAndSelect(const CString& path);
// Appends every file below the folder; the number appended, -1 for an empty folder text, -2 when
// the listing fails.
int FindFilesRecursive(const CString& folder, std::vector<CString>& files);
void ShowPopupMenu(HWND owner, UINT menuId, int x, int y);
bool GetFileTimeText(const CString& path, CString& out);
CString FormatThousands(int value);
CString FormatFileSize(INT64 bytes);
CString FormatDuration(int seconds);
int AddErrorEntry(const CString& file, const CString& reason, CStringArray& entries);
void ShowErrorList(const CStringArray& entries);
void ShowErrorListDialog(const CString& title, const CString& heading, const CStringArray& entries);
void SplitAtChar(CString& first, CString& text, WCHAR separator);
int ShutdownSystem();
// Creates the folder and its missing parents; false when its names are not allowed or it could
// not be made.
bool CreateDirectoryPath(const CString& path);
// False when a name of the folder path after its root ("X:\" or "\\server\share\") is one the file
// system forbids: holding : * ? " < > | or a control character, or ending with a dot or a blank.
// Wine would make such folders as typed.
bool FolderNamesAllowed(const CString& path);
// What to tell the user of a folder that cannot be used: naming it when its names are forbidden.
CString FolderRefusalText(const CString& path);
CString MakeTempFileName();
void SetHeaderItemText(int column, HWND header, const CString& text);
// The first name from the given 8-bit path on that names no file ("%s (%d)%s" with a counter
// before the extension), created empty at once and copied into the buffer. With segmented set, a
// name is also taken while a numbered segment of it exists ("name - *.ext"). The name's length,
// or kUniqueNameTooLong when the free name does not fit the buffer (a name is never cut), or
// kUniqueNameNotCreated when it cannot be created.
int MakeUniqueFileName(const char* path, char* buffer, int bufferSize, bool segmented = false);
// True when the name exists or is held (HoldOutputName), or when a file matches the segment pattern
// ("name - *.ext"; none when empty).
bool OutputNameTaken(const CString& name, const CString& segmentPattern);
// Holds an output name as taken, whether a file has it or not, until ReleaseOutputName: a job that
// winds down apart from the window removes its files by name once it has ended, and no new job may
// take that name before (the job may have taken its file with it already). Holds count: each
// HoldOutputName needs its own ReleaseOutputName. Safe on any Win32 thread.
void HoldOutputName(const CString& name);
void ReleaseOutputName(const CString& name);
const int kUniqueNameTooLong = -1;
const int kUniqueNameNotCreated = -2;
int DeleteFolderTree(const CString& folder);

// The separator of an error list entry's file and reason.
const WCHAR kErrorEntrySeparator = L'|';

// The window shell provides the error list dialog and the menu translation; it registers them
// at start-up (tests register their own).
typedef void (*ErrorListHandler)(const CString& title, const CString& heading, const CStringArray& entries);
extern ErrorListHandler g_errorListHandler;
typedef BOOL (*MenuLocaliser)(HMENU menu);
extern MenuLocaliser g_menuLocaliser;
// The program's diagnostic log: the window shell registers its writer at start-up (tests may
// register their own); without one the lines go nowhere. WriteAppLog formats one line for it.
typedef int (*AppLogWriter)(const CString& text);
extern AppLogWriter g_appLogWriter;
template <typename... Args> void WriteAppLog(LPCWSTR format, const Args&... args)
{
    if (!g_appLogWriter)
        return;
    CString line;
    line.Format(format, args...);
    g_appLogWriter(line);
}
// The system shutdown call; tests replace it, because it would end the Wine session.
typedef BOOL(WINAPI* ExitWindowsFunction)(UINT flags, DWORD reason);
extern ExitWindowsFunction g_exitWindows;
