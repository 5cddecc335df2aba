/*
 * Turns sizes and progress into what the task list shows, and orders its cells. CompareTaskCells
 * hands size and length texts to TaskCellValue, which reads the number through ReadNumber and then
 * applies a unit letter or the sixties of a time. The letters FormatTaskSize writes must therefore
 * stay in step with kSizeUnits. Nothing is kept between calls.
 */
#include "app/shell/TaskCells.h"

#include "app/core/TextNumbers.h"

namespace
{
const double kKibibyte = 1024.0;
const INT64 kMebibyte = 1024 * 1024;
// The switch comes at 1000, not 1024, so 1000 MiB already reads "0.98 G".
const INT64 kGigaThreshold = 1000 * kMebibyte;
const DWORD kMillisecondsPerSecond = 1000;
const double kFullPercent = 100.0;
// Progress this close to 0 counts as a hundredth of a percent.
const double kProgressEpsilon = 0.000001;

struct SizeUnit
{
    WCHAR letter;
    double bytes;
};
const SizeUnit kSizeUnits[] = {
    {L'K', kKibibyte}, {L'M', kKibibyte* kKibibyte}, {L'G', kKibibyte* kKibibyte* kKibibyte}};

// Reads a decimal number (digits, "," group marks, one ".") from position at; false without digits.
bool ReadNumber(const CString& text, int& at, double& value)
{
    value = 0;
    // Zero in the whole part, then the weight of the next decimal: "1,234.5" gives 1234, then adds
    // 5 * 0.1. A second point, or a comma after the point, ends the number.
    double scale = 0;
    bool digits = false;
    for (; at < text.GetLength(); ++at)
    {
        const WCHAR c = text[at];
        if (IsDecimalDigit(c))
        {
            digits = true;
            if (scale > 0)
            {
                value += (c - L'0') * scale;
                scale /= 10;
            }
            else
                value = value * 10 + (c - L'0');
        }
        else if (c == L'.' && scale == 0)
            scale = 0.1;
        else if (c != L',' || scale > 0)
            break;
    }
    return digits;
}

int Order(double first, double second)
{
    return first < second ? -1 : first > second ? 1 : 0;
}
} // namespace

int TaskSecondsLeft(DWORD elapsedMs, double percent)
{
    // No progress yet, or too short a time to tell a rate by: any estimate would be a guess.
    if (!(percent >= kProgressEpsilon) || elapsedMs < kRateMeasureMs)
        return kNoSecondsLeft;
    const double elapsed = static_cast<double>(elapsedMs) / kMillisecondsPerSecond;
    // The whole time at this rate less the time spent, plus one second against the later cut to an
    // integer: 10 s at 25 percent gives 1 + 40 - 10 = 31.
    const double left = 1 + kFullPercent * elapsed / percent - elapsed;
    // A NaN ends here too; the estimate never passes through an integer that could overflow.
    if (!(left < kMaxSecondsLeft))
        return kMaxSecondsLeft;
    return left > 0 ? static_cast<int>(left) : 0;
}

CString FormatTaskSize(INT64 bytes)
{
    CString text;
    if (bytes < kMebibyte)
        text.Format(L"%0.2f K", (double)bytes / kKibibyte);
    else if (bytes < kGigaThreshold)
        text.Format(L"%0.2f M", (double)bytes / kKibibyte / kKibibyte);
    else
        text.Format(L"%0.2f G", (double)bytes / kKibibyte / kKibibyte / kKibibyte);
    return text;
}

bool TaskCellValue(const CString& text, double& value)
{
    int at = 0;
    while (at < text.GetLength() && text[at] == L' ')
        ++at;
    const bool negative = at < text.GetLength() && text[at] == L'-';
    if (negative)
        ++at;
    if (!ReadNumber(text, at, value))
        return false;
    if (at < text.GetLength() && text[at] == L':')
    {
        // hh:mm:ss, each part a further sixty.
        double part = 0;
        while (at < text.GetLength() && text[at] == L':')
        {
            ++at;
            if (!ReadNumber(text, at, part))
                return false;
            // "01:02:03" runs through 1, 62 and 3723.
            value = value * 60 + part;
        }
    }
    else
    {
        while (at < text.GetLength() && text[at] == L' ')
            ++at;
        if (at < text.GetLength())
            for (const SizeUnit& unit : kSizeUnits)
                if (text[at] == unit.letter)
                    value *= unit.bytes;
    }
    // The sign comes last because the parts of a time add up as positives: "-1:30" is -90, while
    // negating first would give -30.
    if (negative)
        value = -value;
    return true;
}

int CompareTaskCells(int column, const CString& first, const CString& second)
{
    if (column == kTaskColumnLength || column == kTaskColumnSize)
    {
        double a = 0, b = 0;
        const bool hasA = TaskCellValue(first, a);
        const bool hasB = TaskCellValue(second, b);
        if (hasA != hasB)
            return hasA ? 1 : -1;
        if (hasA)
            return Order(a, b);
    }
    // Two size or length cells without a value also end here and compare as text.
    const int order = ::lstrcmpiW(first, second);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
