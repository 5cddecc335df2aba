// The rules for a file name that data read from disk or the network gives relative to a folder:
// a profile list's files, the language files, a skin description's pictures, an update's package
// and its entries. Such a name stays inside its folder and names no device, so that opening it
// can neither reach another file nor wait on a device. Used by the program's every join of such
// a name and by the updater (platform/updater/ZipPackage.cpp).
#pragma once

#include "platform/mfc/DeviceNames.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

enum RelativeNameFault
{
    kRelativeNameFine = 0,
    // Absolute, on a drive, naming a stream ("a.txt:x") or climbing above its folder with "..".
    kRelativeNameOutside,
    // A part is a name Windows keeps for a device (DeviceNames.h).
    kRelativeNameDevice,
    // A part ends in a dot or a blank, which Windows drops: "a.txt." would open "a.txt".
    kRelativeNameDropsEnd,
    // A control character or one of * ? " < > |.
    kRelativeNameBadCharacter,
};

// A part of a kept name: where it begins in the name, and its length.
typedef std::pair<size_t, size_t> RelativeNamePart;

// Checks a name of the given length in code units (UTF-8 or UTF-16, see IsDeviceFileName); "/"
// and "\" both separate parts. "." parts and empty ones are dropped and ".." takes the part before
// it back; what remains goes into parts when given. Every part is checked for a device, also one
// that ".." takes back later: Windows refuses it all the same.
template <typename Char>
RelativeNameFault CheckRelativeName(const Char* name, size_t length, std::vector<RelativeNamePart>* parts = nullptr)
{
    std::vector<RelativeNamePart> kept;
    if (length == 0 || name[0] == Char('/') || name[0] == Char('\\'))
        return kRelativeNameOutside;
    size_t part = 0;
    for (size_t at = 0;; ++at)
    {
        const bool end = at == length;
        if (end || name[at] == Char('/') || name[at] == Char('\\'))
        {
            const size_t partLength = at - part;
            if (IsDeviceFileName(name + part, partLength))
                return kRelativeNameDevice;
            const bool dot = partLength == 1 && name[part] == Char('.');
            const bool dots = partLength == 2 && name[part] == Char('.') && name[part + 1] == Char('.');
            if (dots && kept.empty())
                return kRelativeNameOutside;
            // "a/." or "a/.." as a whole name: Windows drops the final dots.
            if (partLength > 0 && (name[at - 1] == Char('.') || name[at - 1] == Char(' ')) && (end || !(dot || dots)))
                return kRelativeNameDropsEnd;
            if (dots)
                kept.pop_back();
            else if (partLength > 0 && !dot)
                kept.push_back(RelativeNamePart(part, partLength));
            if (end)
                break;
            part = at + 1;
            continue;
        }
        const unsigned long c = static_cast<typename std::make_unsigned<Char>::type>(name[at]);
        if (c == ':')
            return kRelativeNameOutside;
        if (c < 0x20 || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            return kRelativeNameBadCharacter;
    }
    if (parts)
        parts->swap(kept);
    return kRelativeNameFine;
}

// Why such a name is refused, for the log ("which ..."); empty for a fine one.
inline const char* RelativeNameFaultText(RelativeNameFault fault)
{
    switch (fault)
    {
    case kRelativeNameOutside:
        return "would lie outside its folder";
    case kRelativeNameDevice:
        return "is a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1, LPT1, CONIN$, CLOCK$...)";
    case kRelativeNameDropsEnd:
        return "ends in a dot or a space, which Windows drops";
    case kRelativeNameBadCharacter:
        return "holds a character Windows does not allow in names";
    case kRelativeNameFine:
        break;
    }
    return "";
}
