/*
 * Formats printf-style text for strings of either character width, appending the result to the
 * target. The loop in Format copies plain runs as they stand; for each conversion it reads a Spec,
 * then hands that Spec and the conversion letter to AppendArgument, which takes the value and
 * picks the integer, text or floating-point writer. Integer and text output meet in AppendField
 * for padding, while floating-point output is padded by snprintf itself. All helpers draw from one
 * va_list passed by reference, so arguments must be taken in format order: star width, star
 * precision, then the value.
 */
#include "platform/mfc/StringFormat.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
// How wide the argument is. For integers kSizeLong is read exactly like kSizeDefault, as 32 bits;
// kSizeLongDouble matters only to the floating-point conversions.
enum ArgSize
{
    kSizeDefault,
    kSizeChar,  // hh
    kSizeShort, // h
    kSizeLong,  // l, w (32 bits, as the framework's long)
    kSize64,    // ll, I64, I, z, t, j
    kSizeLongDouble
};

struct Spec
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: an integer then gets at least one
    // digit, a float six decimals, and a text is not cut.
    int precision = -1;
    ArgSize size = kSizeDefault;
    bool narrowArg = false; // h prefix on s/c
    bool wideArg = false;   // l or w prefix on s/c
};

template <typename XCHAR> void AppendRepeat(CStringT<XCHAR>& out, XCHAR ch, int count)
{
    for (int i = 0; i < count; ++i)
        out.AppendChar(ch);
}

// Appends body padded to the field width (spaces, or zeros after the prefix when asked).
template <typename XCHAR>
void AppendField(CStringT<XCHAR>& out, const Spec& spec, const char* prefix, const XCHAR* body, int nBody, bool zeroPad)
{
    // Spaces go before the prefix but zeros after it, so a sign stays in front. With width 6 and
    // -42, the prefix takes 1 and the body 2, leaving a pad of 3: "   -42" or, zero-padded,
    // "-00042".
    int nPrefix = static_cast<int>(std::strlen(prefix));
    int pad = spec.width - nPrefix - nBody;
    if (pad < 0)
        pad = 0;
    if (!spec.left && !zeroPad)
        AppendRepeat(out, XCHAR(' '), pad);
    for (int i = 0; i < nPrefix; ++i)
        out.AppendChar(XCHAR(prefix[i]));
    if (!spec.left && zeroPad)
        AppendRepeat(out, XCHAR('0'), pad);
    out.Append(body, nBody);
    if (spec.left)
        AppendRepeat(out, XCHAR(' '), pad);
}

template <typename XCHAR>
void AppendInteger(CStringT<XCHAR>& out, const Spec& spec, XCHAR conv, ULONGLONG magnitude, bool negative)
{
    unsigned base = 10;
    const char* digits = "0123456789abcdef";
    if (conv == 'x' || conv == 'p')
        base = 16;
    else if (conv == 'X')
    {
        base = 16;
        digits = "0123456789ABCDEF";
    }
    else if (conv == 'o')
        base = 8;

    // 64 bits need at most 22 octal digits and the precision is capped at 64, so even with the
    // extra octal zero no more than 65 places are used.
    XCHAR buffer[96];
    int n = 0;
    // Digits come out lowest first and are reversed below. Zero yields none here; the default
    // precision of 1 supplies its "0", while an explicit precision of 0 prints no digit at all.
    for (ULONGLONG v = magnitude; v; v /= base)
        buffer[n++] = XCHAR(digits[v % base]);
    int precision = spec.precision < 0 ? 1 : spec.precision;
    if (precision > 64)
        precision = 64;
    while (n < precision)
        buffer[n++] = XCHAR('0');
    // The alternative octal form needs a leading zero, added only if the precision has not already
    // produced one: 8 gives "10" and becomes "010".
    if (conv == 'o' && spec.alt && (n == 0 || buffer[n - 1] != '0'))
        buffer[n++] = XCHAR('0');
    for (int i = 0, j = n - 1; i < j; ++i, --j)
    {
        XCHAR t = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = t;
    }

    const char* prefix = "";
    if (negative)
        prefix = "-";
    else if (conv == 'd' || conv == 'i')
        prefix = spec.plus ? "+" : spec.space ? " " : "";
    else if (spec.alt && magnitude != 0 && conv == 'x')
        prefix = "0x";
    else if (spec.alt && magnitude != 0 && conv == 'X')
        prefix = "0X";
    // An explicit precision switches zero padding off, as in C: %08.3d of 5 gives five spaces and
    // "005".
    AppendField(out, spec, prefix, buffer, n, spec.zero && !spec.left && spec.precision < 0);
}

// Stops at max before looking at the next character, so a text with a precision needs no
// terminator within that length; a negative max means no limit.
template <typename XCHAR> int BoundedLength(const XCHAR* p, int max)
{
    int n = 0;
    while ((max < 0 || n < max) && p[n])
        ++n;
    return n;
}

// Appends a text given in either width (null prints as "(null)"), cut to the precision.
template <typename XCHAR> void AppendText(CStringT<XCHAR>& out, const Spec& spec, const WCHAR* wide, const char* narrow)
{
    CStringT<XCHAR> text;
    // At most one of the two pointers is set, so both being null means the argument itself was
    // null. The text of the output's own width is copied directly; the other width goes through
    // the string's converting assignment.
    if (!wide && !narrow)
        text = "(null)";
    else if (sizeof(XCHAR) == sizeof(WCHAR) && wide)
        text = CStringT<XCHAR>(reinterpret_cast<const XCHAR*>(wide), BoundedLength(wide, spec.precision));
    else if (sizeof(XCHAR) == sizeof(char) && narrow)
        text = CStringT<XCHAR>(reinterpret_cast<const XCHAR*>(narrow), BoundedLength(narrow, spec.precision));
    else if (wide)
        text = wide;
    else
        text = narrow;
    // Cuts what the branches above did not bound, counted in output characters after conversion.
    // It also applies to the null text: %.3s prints "(nu".
    if (spec.precision >= 0 && text.GetLength() > spec.precision)
        text = text.Left(spec.precision);
    AppendField(out, spec, "", text.GetString(), text.GetLength(), false);
}

// Rebuilds the conversion as a narrow format for snprintf, with width and precision passed as star
// arguments. The longest such format is 11 characters plus the terminator, well within fmt.
template <typename XCHAR> void AppendFloat(CStringT<XCHAR>& out, const Spec& spec, char conv, va_list& args)
{
    char fmt[32];
    int n = 0;
    fmt[n++] = '%';
    if (spec.left)
        fmt[n++] = '-';
    if (spec.plus)
        fmt[n++] = '+';
    if (spec.space)
        fmt[n++] = ' ';
    if (spec.alt)
        fmt[n++] = '#';
    if (spec.zero)
        fmt[n++] = '0';
    fmt[n++] = '*';
    fmt[n++] = '.';
    fmt[n++] = '*';
    if (spec.size == kSizeLongDouble)
        fmt[n++] = 'L';
    fmt[n++] = conv;
    fmt[n] = 0;
    int precision = spec.precision < 0 ? 6 : spec.precision;
    if (precision > 400)
        precision = 400;
    char shortText[128];
    int needed;
    CStringA text;
    if (spec.size == kSizeLongDouble)
    {
        // The value is kept in a local because va_arg can take it only once, while a result of 128
        // characters or more has to be formatted a second time into a buffer of the exact size.
        long double value = va_arg(args, long double);
        needed = std::snprintf(shortText, sizeof(shortText), fmt, spec.width, precision, value);
        if (needed >= static_cast<int>(sizeof(shortText)))
            std::snprintf(text.GetBufferSetLength(needed), needed + 1, fmt, spec.width, precision, value);
    }
    else
    {
        double value = va_arg(args, double);
        needed = std::snprintf(shortText, sizeof(shortText), fmt, spec.width, precision, value);
        if (needed >= static_cast<int>(sizeof(shortText)))
            std::snprintf(text.GetBufferSetLength(needed), needed + 1, fmt, spec.width, precision, value);
    }
    if (needed < 0)
        return;
    const char* p = needed < static_cast<int>(sizeof(shortText)) ? shortText : text.GetString();
    // The output is copied character by character because it is narrow whatever the target's
    // width; the unsigned cast keeps bytes above 127 from being sign-extended.
    for (int i = 0; i < needed; ++i)
        out.AppendChar(XCHAR(static_cast<unsigned char>(p[i])));
}

template <typename XCHAR> int ReadNumber(const XCHAR*& p)
{
    int value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Stops accumulating at six digits so the int cannot overflow, yet still steps over the
        // rest: "1234567" gives 123456 and p ends after the 7.
        if (value < 100000)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

// The size prefixes: I64, I32, I, z, t, j, ll, l, w, hh, h, L.
template <typename XCHAR> void ReadSize(const XCHAR*& p, Spec& spec)
{
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
    {
        spec.size = kSize64;
        p += 3;
    }
    else if (p[0] == 'I' && p[1] == '3' && p[2] == '2')
    {
        spec.size = kSizeLong;
        p += 3;
    }
    else if (p[0] == 'I' || p[0] == 'z' || p[0] == 't' || p[0] == 'j')
    {
        spec.size = kSize64;
        ++p;
    }
    else if (p[0] == 'l' && p[1] == 'l')
    {
        spec.size = kSize64;
        p += 2;
    }
    else if (p[0] == 'l' || p[0] == 'w')
    {
        spec.size = kSizeLong;
        spec.wideArg = true;
        ++p;
    }
    else if (p[0] == 'h' && p[1] == 'h')
    {
        spec.size = kSizeChar;
        p += 2;
    }
    else if (p[0] == 'h')
    {
        spec.size = kSizeShort;
        spec.narrowArg = true;
        ++p;
    }
    else if (p[0] == 'L')
    {
        spec.size = kSizeLongDouble;
        ++p;
    }
}

// Reads the flags, width, precision and size of one conversion; p stands on the conversion letter
// afterwards. A '*' width or precision takes its value from the arguments.
template <typename XCHAR> Spec ReadSpec(const XCHAR*& p, va_list& ap)
{
    Spec spec;
    // Flags may come in any order and repeat. A 0 is a flag only here, before the width: "%010d"
    // sets zero and then reads width 10.
    for (;; ++p)
    {
        if (*p == '-')
            spec.left = true;
        else if (*p == '+')
            spec.plus = true;
        else if (*p == ' ')
            spec.space = true;
        else if (*p == '#')
            spec.alt = true;
        else if (*p == '0')
            spec.zero = true;
        else
            break;
    }
    if (*p == '*')
    {
        spec.width = va_arg(ap, int);
        // A negative star width means left alignment, so -8 acts as the flag '-' with width 8.
        // INT_MIN has no positive counterpart in an int and becomes 0.
        if (spec.width < 0)
        {
            spec.left = true;
            spec.width = spec.width == INT_MIN ? 0 : -spec.width;
        }
        ++p;
    }
    else
        spec.width = ReadNumber(p);
    if (*p == '.')
    {
        ++p;
        if (*p == '*')
        {
            spec.precision = va_arg(ap, int);
            if (spec.precision < 0)
                spec.precision = -1;
            ++p;
        }
        else
            spec.precision = ReadNumber(p);
    }
    ReadSize(p, spec);
    return spec;
}

// Takes one argument of the conversion and appends it; an unknown letter is copied as it is.
template <typename XCHAR> void AppendArgument(CStringT<XCHAR>& out, const Spec& spec, XCHAR conv, va_list& ap)
{
    const bool wideFormat = sizeof(XCHAR) == sizeof(WCHAR);
    switch (conv)
    {
    case 'd':
    case 'i': {
        LONGLONG value;
        if (spec.size == kSize64)
            value = va_arg(ap, LONGLONG);
        else
        {
            // Smaller types arrive promoted to int, so the prefix narrows the value again: %hd of
            // 70000 prints 4464.
            int v = va_arg(ap, int);
            value = spec.size == kSizeShort ? short(v) : spec.size == kSizeChar ? (signed char)(v) : v;
        }
        // Negating in unsigned arithmetic gives the right magnitude even for the lowest 64-bit
        // value, whose signed negation would overflow.
        ULONGLONG magnitude = value < 0 ? 0 - ULONGLONG(value) : ULONGLONG(value);
        AppendInteger(out, spec, conv, magnitude, value < 0);
        break;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        ULONGLONG value;
        if (spec.size == kSize64)
            value = va_arg(ap, ULONGLONG);
        else
        {
            unsigned v = va_arg(ap, unsigned);
            value = spec.size == kSizeShort ? (unsigned short)(v) : spec.size == kSizeChar ? (unsigned char)(v) : v;
        }
        AppendInteger(out, spec, conv, value, false);
        break;
    }
    case 'p': {
        // Pointers print as upper-case hexadecimal with every digit shown, 16 for 8-byte pointers,
        // and no 0x.
        Spec pointer = spec;
        pointer.precision = 2 * sizeof(void*);
        pointer.alt = false;
        AppendInteger(out, pointer, XCHAR('X'), ULONGLONG(ULONG_PTR(va_arg(ap, void*))), false);
        break;
    }
    case 'c':
    case 'C': {
        int value = va_arg(ap, int);
        // A prefix decides first; otherwise the lower-case letter means the format's own width and
        // the upper-case one the other. So %C takes a narrow character in a wide format and a wide
        // one in an 8-bit format. %s and %S follow the same rule.
        bool wide = spec.wideArg || (!spec.narrowArg && ((conv == 'c') == wideFormat));
        if (wide)
        {
            WCHAR text[2] = {WCHAR(value), 0};
            AppendText(out, spec, text, nullptr);
        }
        else
        {
            char text[2] = {char(value), 0};
            AppendText(out, spec, nullptr, text);
        }
        break;
    }
    case 's':
    case 'S': {
        bool wide = spec.wideArg || (!spec.narrowArg && ((conv == 's') == wideFormat));
        if (wide)
            AppendText(out, spec, va_arg(ap, const WCHAR*), nullptr);
        else
            AppendText(out, spec, nullptr, va_arg(ap, const char*));
        break;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        AppendFloat(out, spec, char(conv), ap);
        break;
    // The pointer is still taken from the list so that later conversions read their own arguments.
    case 'n':
        // Writing through a format argument is never honoured.
        (void)va_arg(ap, void*);
        break;
    default:
        out.AppendChar(conv);
        break;
    }
}

template <typename XCHAR> void Format(CStringT<XCHAR>& out, const XCHAR* p, va_list args)
{
    va_list ap;
    // Works on a copy, leaving the caller's list where it was. The local is also needed for the
    // va_list& parameters, because a va_list parameter decays to a pointer on platforms where the
    // type is an array.
    va_copy(ap, args);
    while (p && *p)
    {
        if (*p != '%')
        {
            const XCHAR* run = p;
            while (*p && *p != '%')
                ++p;
            out.Append(run, static_cast<int>(p - run));
            continue;
        }
        ++p;
        if (*p == '%')
        {
            out.AppendChar(XCHAR('%'));
            ++p;
            continue;
        }
        const Spec spec = ReadSpec(p, ap);
        const XCHAR conv = *p;
        // The format ended inside a conversion, such as a lone % at the end; nothing is printed
        // for it, and stepping on would pass the terminator.
        if (!conv)
            break;
        ++p;
        AppendArgument(out, spec, conv, ap);
    }
    va_end(ap);
}
} // namespace

void AFXAPI AfxFormatAppend(CStringW& target, const WCHAR* pszFormat, va_list args)
{
    Format(target, pszFormat, args);
}

void AFXAPI AfxFormatAppend(CStringA& target, const char* pszFormat, va_list args)
{
    Format(target, pszFormat, args);
}
