#include "engine/WrittenOutput.h"

#include "platform/mfc/WinePath.h"

#include <windows.h>

bool WrittenOutputInPlace(const WrittenOutput& output, std::string* reason)
{
    // Through the Win32 file functions, as the rest of the program will see the file.
    CStringW path = AfxFromUnixPath(output.unixPath.c_str());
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
