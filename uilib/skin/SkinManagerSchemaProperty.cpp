#include "uilib/skin/SkinManagerSchemaProperty.h"

#include "uilib/skin/SkinManagerValidator.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace
{

const int kFontFaceMax = LF_FACESIZE - 1; // characters of the face name
const int kFontStyleMax = 49;             // characters of the style word
const int kFontWeightBold = 700;
const int kFontWeightNormal = 400;
const int kPointsPerInch = 72;
const LONGLONG kColourPartMax = 255;

void SkipBlanks(LPCWSTR& text)
{
    while (WVPSkinIsBlank(*text))
        ++text;
}

// Matches one literal separator after optional blanks; the separators of the value formats.
bool Expect(LPCWSTR& text, WCHAR separator)
{
    LPCWSTR p = text;
    SkipBlanks(p);
    if (*p != separator)
        return false;
    text = p + 1;
    return true;
}

int DigitValue(WCHAR ch)
{
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    if (ch >= L'a' && ch <= L'f')
        return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F')
        return ch - L'A' + 10;
    return 99;
}

// Up to n integers separated by the separator (0 for blanks); the ones not read stay 0.
void ParseInts(LPCWSTR text, WCHAR separator, int base, LONGLONG* values, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (i > 0 && separator && !Expect(text, separator))
            return;
        if (!WVPSkinParseInt(text, values[i], base))
            return;
    }
}

bool FitsRange(const LONGLONG* values, int n, LONGLONG low, LONGLONG high)
{
    for (int i = 0; i < n; ++i)
        if (values[i] < low || values[i] > high)
            return false;
    return true;
}

bool FitsInt(const LONGLONG* values, int n)
{
    return FitsRange(values, n, INT_MIN, INT_MAX);
}

bool SameText(LPCWSTR a, LPCWSTR b)
{
    return ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

// The words a font entry's style fields may hold; only BOLD changes the font.
const WCHAR* const kFontStyleWords[] = {L"BOLD", L"ITALIC", L"UNDERLINE"};

// Whether only blanks are left, or a comma that opens the next field (consumed).
bool FieldEnds(LPCWSTR& text, bool& more)
{
    SkipBlanks(text);
    more = Expect(text, L',');
    return more || !*text;
}

// Reads "face, points, style, ...": the face up to the first comma, the size in points, and any
// number of style words. FALSE when a size is given that no font can have (0, or past what a
// height in pixels holds), or when a field holds anything else: text after the size, a size that
// is no number, a style that is no known word, fields after an empty face, a face longer than a
// font's name.
bool ParseFont(LPCWSTR text, LOGFONTW& font)
{
    {
        HDC screen = ::GetWindowDC(nullptr);
        font.lfCharSet = BYTE(::GetTextCharset(screen));
        ::ReleaseDC(nullptr, screen);
    }
    int length = 0;
    while (text[length] && text[length] != L',')
        ++length;
    // An empty entry is the system's font; fields after no face, or a face no font's name can be,
    // would go unread.
    if (length == 0)
        return !*text;
    for (int i = 0; i < length && i < kFontFaceMax; ++i)
        font.lfFaceName[i] = text[i];
    text += length;
    font.lfWeight = kFontWeightNormal;
    if (length > kFontFaceMax)
        return false;
    bool more = false;
    if (!FieldEnds(text, more))
        return false;
    if (!more)
        return true;
    LONGLONG points = 0;
    if (!WVPSkinParseInt(text, points, 10) || !FieldEnds(text, more))
        return false;
    const int dpi = CWVPSkinManagerValidator::GetScreenDpi();
    // Visual styles write a negative size too (Wine's own do): it makes a cell height.
    if (points == 0 || points < -(LONGLONG(INT_MAX) / dpi) || points > LONGLONG(INT_MAX) / dpi)
        return false;
    font.lfHeight = -::MulDiv(int(points), dpi, kPointsPerInch);
    while (more)
    {
        SkipBlanks(text);
        WCHAR style[kFontStyleMax + 1] = {};
        int i = 0;
        for (; i < kFontStyleMax && text[i] && text[i] != L',' && !WVPSkinIsBlank(text[i]); ++i)
            style[i] = text[i];
        text += i;
        const auto known = std::find_if(std::begin(kFontStyleWords), std::end(kFontStyleWords),
                                        [&](LPCWSTR word) { return SameText(style, word); });
        if (known == std::end(kFontStyleWords) || !FieldEnds(text, more))
            return false;
        if (SameText(style, L"BOLD"))
            font.lfWeight = kFontWeightBold;
    }
    return true;
}

} // namespace

BOOL WVPSkinParseInt(LPCWSTR& text, LONGLONG& value, int base)
{
    LPCWSTR p = text;
    SkipBlanks(p);
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    if (base == 0 || base == 16)
    {
        if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && DigitValue(p[2]) < 16)
        {
            p += 2;
            base = 16;
        }
        else if (base == 0)
            base = p[0] == L'0' ? 8 : 10;
    }
    if (DigitValue(*p) >= base)
        return FALSE;
    const ULONGLONG limit = ULONGLONG(LLONG_MAX);
    ULONGLONG result = 0;
    for (; DigitValue(*p) < base; ++p)
        result = result > (limit - ULONGLONG(DigitValue(*p))) / ULONGLONG(base)
                     ? limit
                     : result * ULONGLONG(base) + ULONGLONG(DigitValue(*p));
    value = negative ? -LONGLONG(result) : LONGLONG(result);
    text = p;
    return TRUE;
}

void CWVPSkinManagerSchemaProperty::ClearProperty()
{
    m_strValue.Empty();
    m_pFont.reset();
    m_nValueType = kSkinValueNone;
}

CWVPSkinManagerSchemaProperty* WVPSkinCreateProperty(LPCWSTR propertyName, int valueType, LPCWSTR valueText)
{
    if (!valueText)
        valueText = L"";
    std::unique_ptr<CWVPSkinManagerSchemaProperty> property(new CWVPSkinManagerSchemaProperty);
    property->m_nValueType = valueType;
    switch (valueType)
    {
    case kSkinValueString:
        property->m_strValue = valueText;
        break;
    case kSkinValueInt: {
        LONGLONG value = 0;
        LPCWSTR p = valueText;
        WVPSkinParseInt(p, value, 10);
        property->m_bInRange = FitsInt(&value, 1);
        property->m_nValue = int(value);
        break;
    }
    case kSkinValueBool:
        property->m_bValue = SameText(valueText, L"TRUE");
        break;
    case kSkinValueColor: {
        LONGLONG rgb[3] = {};
        ParseInts(valueText, 0, 0, rgb, 3);
        // Each part is a byte: 4294967295 is no red of 255.
        property->m_bInRange = FitsRange(rgb, 3, 0, kColourPartMax);
        property->m_clrValue = RGB(BYTE(rgb[0]), BYTE(rgb[1]), BYTE(rgb[2]));
        break;
    }
    case kSkinValueRect: {
        // Written in the order of margins: left, right, top, bottom.
        LONGLONG v[4] = {};
        ParseInts(valueText, L',', 10, v, 4);
        property->m_bInRange = FitsInt(v, 4);
        property->m_rcValue = {LONG(v[0]), LONG(v[2]), LONG(v[1]), LONG(v[3])};
        break;
    }
    case kSkinValueFont:
        property->m_pFont.reset(new LOGFONTW());
        property->m_bInRange = ParseFont(valueText, *property->m_pFont);
        break;
    case kSkinValueEnum:
        property->m_nValue = WVPSkinGetEnumValue(propertyName, valueText);
        break;
    case kSkinValuePosition: {
        LONGLONG v[2] = {};
        ParseInts(valueText, L',', 0, v, 2);
        property->m_bInRange = FitsInt(v, 2);
        property->m_ptValue = {LONG(v[0]), LONG(v[1])};
        break;
    }
    default:
        return nullptr;
    }
    return property.release();
}

bool WVPSkinIsBlank(WCHAR ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}
