/*
 * Keeps a short list of folders in an INI-style text file. Load reads the file as bytes, decodes
 * them by how they begin, collects the section's keys in a map and picks the folders by number.
 * Save builds the same layout as UTF-16, writes it to a second file and moves that over the old
 * one. Neither keeps state between calls, and failures go to the log.
 */
#include "app/shell/OutputHistory.h"

#include "common/HandleHolder.h"
#include "app/core/Helpers.h"
#include "app/shell/AppSettings.h"

#include <vector>

namespace
{
const WCHAR kHistorySectionName[] = L"OutputDir";
// Far more than ten folder names: a larger file is no history.
const size_t kHistoryMaxBytes = 64 * 1024;
const WCHAR kHistoryNewSuffix[] = L".new";
const WCHAR kHistoryByteOrderMark = 0xFEFF;

// The file's text: UTF-16 with or without its byte-order mark, UTF-8 with one, else the code page
// an earlier version wrote it in.
CString DecodeHistoryText(const std::vector<char>& data)
{
    const size_t size = data.size();
    const BYTE* bytes = reinterpret_cast<const BYTE*>(data.data());
    const bool utf16Mark = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    // Without a mark, a zero second byte tells UTF-16: a text that starts with "[" is stored as 5B
    // 00, while one-byte text has no zero there.
    const bool utf16Plain = !utf16Mark && size >= 2 && bytes[0] != 0 && bytes[1] == 0;
    if (utf16Mark || utf16Plain)
    {
        const size_t skip = utf16Mark ? 2 : 0;
        // An odd last byte is dropped: 9 bytes with a mark give (9 - 2) / 2 = 3 units.
        const int units = int((size - skip) / 2);
        CString text;
        WCHAR* buffer = text.GetBuffer(units);
        for (int i = 0; i < units; ++i)
            buffer[i] = WCHAR(bytes[skip + 2 * i] | (bytes[skip + 2 * i + 1] << 8));
        text.ReleaseBuffer(units);
        return text;
    }
    const bool utf8Mark = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    const UINT codePage = utf8Mark ? CP_UTF8 : CP_ACP;
    const char* start = data.data() + (utf8Mark ? 3 : 0);
    const int length = int(size - (utf8Mark ? 3 : 0));
    const int units = length > 0 ? ::MultiByteToWideChar(codePage, 0, start, length, nullptr, 0) : 0;
    CString text;
    if (units > 0)
    {
        ::MultiByteToWideChar(codePage, 0, start, length, text.GetBuffer(units), units);
        text.ReleaseBuffer(units);
    }
    return text;
}

bool IsBlankHistoryText(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim();
    return trimmed.IsEmpty();
}

// The values of the section's keys; false when the text has no such section or holds characters
// no text file has (a damaged or binary file).
bool ReadHistorySection(const CString& text, CMapStringToString& values)
{
    bool inSection = false, found = false;
    int start = 0;
    while (start < text.GetLength())
    {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString line = text.Mid(start, end - start);
        // A last line without a newline ends at the text's length; start then lies past it, which
        // ends the loop.
        start = end + 1;
        for (int i = 0; i < line.GetLength(); ++i)
            if (line[i] < 0x20 && line[i] != L'\t' && line[i] != L'\r')
                return false;
        line.Trim();
        if (!line.IsEmpty() && line[0] == L'[')
        {
            inSection = line.CompareNoCase(CString(L"[") + kHistorySectionName + L"]") == 0;
            // Stays true when another section begins, so a section without keys still reads as an
            // empty history.
            found = found || inSection;
            continue;
        }
        // A position above 0 skips lines without "=" and lines that begin with it, whose key would
        // be empty.
        const int equals = line.Find(L'=');
        if (inSection && equals > 0)
        {
            CString key = line.Left(equals), value = line.Mid(equals + 1);
            key.Trim();
            value.Trim();
            // A key given twice keeps its last value.
            values.SetAt(key, value);
        }
    }
    return found;
}

CString KeyOfHistoryEntry(int index)
{
    CString key;
    key.Format(L"%d", index);
    return key;
}
} // namespace

bool OutputHistory::Load(const CString& path, int maxCount, CStringArray& folders)
{
    folders.RemoveAll();
    std::vector<char> data;
    // No file yet is no failure: the list is simply empty.
    if (!FileExists(path))
        return true;
    if (LogFolderInPlaceOfFile(path, L"The folder history", L"the folders used last are not offered"))
        return false;
    if (!ReadWholeFile(path, data))
    {
        WriteAppLog(L"The folder history %s could not be opened (error %u); the folders used last are not offered\n",
                    (LPCWSTR)path, ::GetLastError());
        return false;
    }
    if (data.size() > kHistoryMaxBytes)
    {
        MoveUnreadableFileAside(path, L"The folder history", L"is far larger than any real one");
        return false;
    }
    const CString text = DecodeHistoryText(data);
    // Blank text counts as an empty history; the file is not moved aside.
    if (IsBlankHistoryText(text))
        return true;
    CMapStringToString values;
    if (!ReadHistorySection(text, values))
    {
        MoveUnreadableFileAside(path, L"The folder history", L"could not be read");
        return false;
    }
    for (int i = 0; i < maxCount; ++i)
    {
        CString folder;
        // An empty value ends the list as a missing key does: keys 0, 1 and 3 give two folders.
        if (!values.Lookup(KeyOfHistoryEntry(i), folder) || folder.IsEmpty())
            break;
        folders.Add(folder);
    }
    return true;
}

bool OutputHistory::Save(const CString& path, int maxCount, const CStringArray& folders)
{
    CString text;
    text += kHistoryByteOrderMark;
    text += CString(L"[") + kHistorySectionName + L"]\r\n";
    for (int i = 0; i < maxCount && i < folders.GetSize(); ++i)
        text += KeyOfHistoryEntry(i) + L"=" + folders.GetAt(i) + L"\r\n";
    // A read-only history stays as it is: Windows refuses to replace it, and Wine would not.
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    {
        WriteAppLog(L"The folder history %s is read-only; the folders used last are not saved\n", (LPCWSTR)path);
        return false;
    }
    // Written beside the file first, so that a failed write leaves the old history whole.
    const CString fresh = path + kHistoryNewSuffix;
    // The block below ends before the move so that the file holder is gone by then: the file is
    // opened with share mode 0, and a handle still open would make the move fail.
    bool written = false;
    {
        CFileHandle file(
            ::CreateFileW(fresh, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD bytes = DWORD(text.GetLength() * sizeof(WCHAR));
        DWORD done = 0;
        // A short write counts as failed too, so a truncated file does not replace the old one.
        written =
            file.Valid() && ::WriteFile(file.Get(), static_cast<LPCWSTR>(text), bytes, &done, nullptr) && done == bytes;
    }
    if (written && ::MoveFileExW(fresh, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    // Taken before DeleteFileW, which can change the thread's last error.
    const DWORD error = ::GetLastError();
    ::DeleteFileW(fresh);
    WriteAppLog(L"The folder history could not be saved to %s (error %u)\n", (LPCWSTR)path, error);
    return false;
}
