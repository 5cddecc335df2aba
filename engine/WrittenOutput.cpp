#include "engine/WrittenOutput.h"

#include "common/TempNameTag.h"
#include "platform/mfc/WinePath.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <windows.h>

namespace
{
// The longest name a folder entry may have (bytes).
const size_t kMostNameBytes = NAME_MAX;

// The text cut to at most `most` bytes, not inside a UTF-8 character.
std::string CutToBytes(const std::string& text, size_t most)
{
    if (text.size() <= most)
        return text;
    size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
} // namespace

std::string TempOutputPath(const std::string& outputPath, const char* extension)
{
    struct stat info;
    if (::stat(outputPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return std::string();
    // Beside the file a link leads to, which is put in place; with the extension the output was
    // given.
    const size_t given = outputPath.rfind('/') + 1; // 0 without a folder
    const size_t dot = outputPath.rfind('.');
    const std::string ending = extension                                  ? std::string(extension)
                               : dot == std::string::npos || dot <= given ? std::string()
                                                                          : outputPath.substr(dot);
    const std::string target = OutputTarget(outputPath);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(folder.size());
    // A name taken already (left by a program that ended before it could remove it) is passed by;
    // one that cannot be looked up is the folder's fault, which the open names.
    for (;;)
    {
        const std::string end = NextTempNameTag() + ending;
        const std::string temp =
            folder + CutToBytes(name, kMostNameBytes > end.size() ? kMostNameBytes - end.size() : 0) + end;
        if (::lstat(temp.c_str(), &info) != 0)
            return temp;
    }
}

std::string OutputTarget(const std::string& outputPath)
{
    struct stat info;
    if (::lstat(outputPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return outputPath;
    char* target = ::realpath(outputPath.c_str(), nullptr);
    const std::string resolved = target ? target : outputPath;
    free(target);
    return resolved;
}

int PutOutputInPlace(const std::string& tempPath, const std::string& outputPath)
{
    struct stat replaced;
    if (::stat(outputPath.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        ::chmod(tempPath.c_str(), replaced.st_mode & 07777);
    return ::rename(tempPath.c_str(), outputPath.c_str()) == 0 ? 0 : errno;
}

bool HoldsData(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool WrittenOutputInPlace(const WrittenOutput& output, std::string* reason)
{
    // Through the Win32 file functions, as the rest of the program will see the file.
    CStringW path = AfxFromUnixPath(output.Path().c_str());
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.IsEmpty() || !::GetFileAttributesExW(path, GetFileExInfoStandard, &data))
    {
        *reason = "the output file is no longer there (was its folder removed?)";
        return false;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    {
        *reason = "a folder has taken the output file's place";
        return false;
    }
    const int64_t size = (int64_t)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
    if (output.bytes < 0 || size != output.bytes)
    {
        *reason = "the output file holds " + std::to_string(size) + " bytes where " +
                  (output.bytes < 0 ? std::string("an unknown number") : std::to_string(output.bytes)) +
                  " were written";
        return false;
    }
    return true;
}

bool KeepWrittenOutputsInPlace(std::vector<WrittenOutput>* outputs, const std::function<void(const std::string&)>& log)
{
    bool inPlace = true;
    for (auto it = outputs->begin(); it != outputs->end();)
    {
        std::string reason;
        if (WrittenOutputInPlace(*it, &reason))
        {
            ++it;
            continue;
        }
        log(it->unixPath + ": " + reason + "; the conversion failed");
        inPlace = false;
        it = outputs->erase(it);
    }
    return inPlace;
}
