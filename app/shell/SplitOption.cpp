/*
 * Converts between the split list's entries, the numbers a user types, and the decimal texts that
 * options are stored as. Typed input goes through ParseInput to a double and from there through
 * SizeValue or TimeValue to whole bytes or seconds; the way back is ReadValue, then PresetIndex.
 * All functions are static and keep no state.
 */
#include "app/shell/SplitOption.h"

#include "app/core/TextNumbers.h"

namespace
{
struct SplitPreset
{
    LPCWSTR text;
    LONGLONG megabytes;
};

// The GB labels count 1000 megabytes each, while a megabyte is 1048576 bytes: "1 GB" is 1048576000
// bytes, not kGigabyte.
const SplitPreset kPresets[CSplitOption::kPresetCount] = {
    {L"210 MB", 210}, {L"630 MB", 630},  {L"700 MB", 700},  {L"800 MB", 800},
    {L"1 GB", 1000},  {L"1.4 GB", 1400}, {L"4.7 GB", 4700},
};

CString FormatNumber(LONGLONG value)
{
    CString text;
    text.Format(L"%I64d", value);
    return text;
}

// A typed number of big units, at most the largest, as the nearest whole number of small ones,
// at least 1.
LONGLONG RoundedUnits(double number, LONGLONG largest, LONGLONG unit)
{
    // The number is capped before it is multiplied, so the product fits 64 bits. Half a minute
    // gives 30.5, cut to 30 seconds; 0.001 minutes gives 0 and is raised to 1.
    const LONGLONG units = static_cast<LONGLONG>((number < double(largest) ? number : double(largest)) * unit + 0.5);
    return units < 1 ? 1 : units;
}
// Moves past leading blanks and an optional sign; true for a minus.
bool SkipBlanksAndSign(const WCHAR*& p)
{
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (*p == L'+' || *p == L'-')
        return *p++ == L'-';
    return false;
}
} // namespace

LPCWSTR CSplitOption::PresetText(int preset)
{
    return preset >= 1 && preset <= kPresetCount ? kPresets[preset - 1].text : nullptr;
}

LONGLONG CSplitOption::PresetBytes(int preset)
{
    return preset >= 1 && preset <= kPresetCount ? kPresets[preset - 1].megabytes * kMegabyte : 0;
}

int CSplitOption::PresetIndex(LONGLONG bytes)
{
    if (bytes == 0)
        return 0;
    // Compares bytes only, so a custom size of 700 megabytes comes back as preset 3.
    for (int preset = 1; preset <= kPresetCount; ++preset)
        if (PresetBytes(preset) == bytes)
            return preset;
    return -1;
}

LONGLONG CSplitOption::ReadValue(const CString& text)
{
    const WCHAR* p = text;
    const bool negative = SkipBlanksAndSign(p);
    LONGLONG value = 0;
    // Below this limit one more digit cannot overflow; from it on, further digits are skipped and
    // the value stays as it is.
    const LONGLONG limit = 0x7FFFFFFFFFFFFFFFLL / 10 - 9;
    for (; IsDecimalDigit(*p); ++p)
        value = value < limit ? value * 10 + (*p - L'0') : value;
    return negative ? -value : value;
}

bool CSplitOption::ParseInput(const CString& text, double* number)
{
    const WCHAR* p = text;
    const bool negative = SkipBlanksAndSign(p);
    double value = 0;
    for (; IsDecimalDigit(*p); ++p)
        value = value * 10 + (*p - L'0');
    // Point and comma both start the fraction: "1,5" is 1 + 5 * 0.1. Reading stops at the first
    // other character, so "700 MB" gives 700 and "1.000" gives 1.
    if (*p == L'.' || *p == L',')
        for (double scale = 0.1; IsDecimalDigit(*++p); scale /= 10)
            value += (*p - L'0') * scale;
    *number = negative ? -value : value;
    return *number > 0;
}

CString CSplitOption::SizeValue(double megabytes)
{
    return FormatNumber(RoundedUnits(megabytes, kMaxInput, kMegabyte));
}

CString CSplitOption::TimeValue(double minutes)
{
    return FormatNumber(RoundedUnits(minutes, kMaxMinutes, kSecondsPerMinute));
}

CString CSplitOption::PresetValue(int preset)
{
    return FormatNumber(PresetBytes(preset));
}
