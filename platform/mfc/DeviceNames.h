// The names Windows keeps for devices in every folder, whatever their extension: "CON", "PRN",
// "AUX", "NUL", "COM1" to "COM9" and "LPT1" to "LPT9". A file of such a name cannot be made, and
// opening it opens the device. Used by every check of a file name that comes from outside (the
// update service, the updater, folder names the user types).
#pragma once

#include <cstddef>

// True when one path part (no separators), of the given length in characters, is a device name:
// compared without regard to case, up to its first dot or trailing spaces.
template <typename Char> bool IsDeviceFileName(const Char* part, size_t length)
{
    static const char* const kDeviceStems[] = {"CON", "PRN", "AUX", "NUL"};
    static const char* const kNumberedDeviceStems[] = {"COM", "LPT"};
    size_t stem = 0;
    while (stem < length && part[stem] != Char('.'))
        ++stem;
    while (stem > 0 && part[stem - 1] == Char(' '))
        --stem;
    auto upper = [](Char c) { return c >= Char('a') && c <= Char('z') ? Char(c - 'a' + 'A') : c; };
    auto startsWith = [&](const char* word) {
        for (size_t i = 0; i < 3; ++i)
            if (upper(part[i]) != Char(word[i]))
                return false;
        return true;
    };
    if (stem == 3)
        for (const char* word : kDeviceStems)
            if (startsWith(word))
                return true;
    if (stem == 4 && part[3] >= Char('1') && part[3] <= Char('9'))
        for (const char* word : kNumberedDeviceStems)
            if (startsWith(word))
                return true;
    return false;
}
