// Writes a skin's class-data text for a test: UTF-16LE with a byte-order mark and CR LF line ends,
// as skin files are read.
#pragma once

#include <cstdio>
#include <string>

namespace rwtest
{
inline bool WriteSkinIni(const std::string& unixPath, const char* text)
{
    FILE* f = fopen(unixPath.c_str(), "wb");
    if (!f)
        return false;
    fputc(0xFF, f), fputc(0xFE, f);
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\n')
            fputc('\r', f), fputc(0, f);
        fputc(*p, f), fputc(0, f);
    }
    return fclose(f) == 0;
}
} // namespace rwtest
