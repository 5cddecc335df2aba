// The names Windows keeps for devices in every folder, whatever their extension: "CON", "PRN",
// "AUX", "NUL", "COM0" to "COM9" and "LPT0" to "LPT9" (also with the superscript digits "¹", "²"
// and "³" in place of the digit), "CONIN$", "CONOUT$" and "CLOCK$". A file of such a name cannot
// be made, and opening it opens the device. Used by every check of a file name that comes from
// outside (the update service, the updater, folder names the user types).
#pragma once

#include <cstddef>

// True when one path part (no separators), of the given length in code units, is a device name:
// compared without regard to case, up to its first dot or trailing blanks. A part of 8-bit
// characters is UTF-8, one of wider characters UTF-16.
template <typename Char> bool IsDeviceFileName(const Char* part, size_t length)
{
    static const char* const kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    static const char* const kNumberedDeviceStems[] = {"COM", "LPT"};
    const size_t kLongestName = 7;
    size_t stem = 0;
    while (stem < length && part[stem] != Char('.'))
        ++stem;
    while (stem > 0 && part[stem - 1] == Char(' '))
        --stem;
    // The stem in upper-case ASCII, a superscript digit turned into its digit; anything else
    // outside ASCII names no device.
    char folded[kLongestName + 1] = {};
    size_t count = 0;
    for (size_t i = 0; i < stem; ++i)
    {
        if (count == kLongestName)
            return false;
        unsigned long c = static_cast<unsigned long>(part[i]) & (sizeof(Char) == 1 ? 0xFFul : 0xFFFFFFFFul);
        // U+00B2, U+00B3 and U+00B9 take two bytes in UTF-8: 0xC2 and the code point's low byte.
        if (sizeof(Char) == 1 && c == 0xC2 && i + 1 < stem)
            c = static_cast<unsigned long>(part[++i]) & 0xFFul;
        else if (sizeof(Char) == 1 && c >= 0x80)
            return false;
        if (c == 0xB9)
            c = '1';
        else if (c == 0xB2)
            c = '2';
        else if (c == 0xB3)
            c = '3';
        else if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        else if (c >= 0x80)
            return false;
        folded[count++] = char(c);
    }
    auto equals = [&](const char* name) {
        size_t i = 0;
        while (name[i] && i < count && name[i] == folded[i])
            ++i;
        return name[i] == 0 && i == count;
    };
    for (const char* name : kDeviceNames)
        if (equals(name))
            return true;
    if (count == 4 && folded[3] >= '0' && folded[3] <= '9')
        for (const char* stemName : kNumberedDeviceStems)
            if (folded[0] == stemName[0] && folded[1] == stemName[1] && folded[2] == stemName[2])
                return true;
    return false;
}
