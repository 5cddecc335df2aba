/*
 * Turns attribute text into reference-counted value objects and lets property code read them back
 * through ValueOf with a fallback. The ConvertFrom methods take their input through SourceText, so
 * a source that is not a plain string object gives null, and a successful call returns a reference
 * the caller must release. Common values come from one lazily built set of shared objects: the set
 * keeps one reference to each, and every request adds another for the caller.
 * MarkupReleaseSharedValues drops the set's own references at exit.
 */
#include "uilib/markup/MarkupValues.h"

#include "platform/mfc/ExitSequence.h"
#include "uilib/markup/MarkupBuilder.h"
#include "uilib/markup/MarkupConverters.h"
#include "uilib/markup/MarkupLayoutMath.h"
#include "uilib/markup/MarkupScan.h"
#include "uilib/markup/MarkupType.h"

namespace
{
// Enumeration values from 0 up to but not including this number have a slot in the shared set.
const int kSharedEnums = 8;

// The shared instances, made on first request and released by the exit sequence.
struct SharedValues
{
    CWVPMarkupBool* trueValue;
    CWVPMarkupBool* falseValue;
    CWVPMarkupEnum* enums[kSharedEnums];
    CWVPMarkupString* empty;
    CWVPMarkupString* space;
    CWVPMarkupString* lineFeed;
    CWVPMarkupThickness* zero;
};
SharedValues* g_shared;

SharedValues& Shared()
{
    if (!g_shared)
    {
        // The parentheses zero all the pointers, and a null slot is what marks an instance as not
        // yet made. The exit handler is registered together with the set, so a run that never asks
        // for a shared value registers nothing.
        g_shared = new SharedValues();
        AfxRegisterExitHandler(MarkupReleaseSharedValues, nullptr);
    }
    return *g_shared;
}

// Fills the slot on first use, then adds a reference for the caller. The reference from creation
// stays with the slot, so a caller's Release cannot destroy the shared object while the set
// exists.
template <class T> T* Hand(T*& slot, T* (*make)())
{
    if (!slot)
        slot = make();
    slot->AddRef();
    return slot;
}

// Returns a borrowed pointer, valid only as long as the source is. The type must match exactly,
// which makes the static cast valid; null and other types give null, and the converters treat that
// as a failed conversion.
const CWVPMarkupString* SourceText(CWVPMarkupObject* source)
{
    if (!source || source->GetType() != CWVPMarkupString::Type())
        return nullptr;
    return static_cast<const CWVPMarkupString*>(source);
}

// Gives 0 to 15, or -1 for any other character, including the terminating zero.
int HexDigit(WCHAR c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads count hexadecimal pairs after the number sign; every unit must be a hexadecimal digit.
BOOL ReadHexPairs(LPCWSTR text, int count, int* out)
{
    for (int i = 0; i < count; ++i)
    {
        // Pair i sits at positions 1 + 2i and 2 + 2i, so the caller must have checked the text
        // length first. For "#1aff00", pair 0 is '1' and 'a', giving 1 * 16 + 10 = 26.
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return FALSE;
        out[i] = hi * 16 + lo;
    }
    return TRUE;
}
} // namespace

void MarkupReleaseSharedValues(void*)
{
    SharedValues* shared = g_shared;
    // The global is cleared before anything is released, so code that runs during the releases
    // cannot pick up an object from the dying set, and a repeated call finds nothing to do.
    g_shared = nullptr;
    if (!shared)
        return;
    CWVPMarkupObject* all[] = {shared->zero,  shared->trueValue, shared->falseValue,
                               shared->empty, shared->space,     shared->lineFeed};
    // Slots are filled on demand, so any of them may still be null here. Objects that are still
    // referenced elsewhere outlive the set.
    for (CWVPMarkupEnum* e : shared->enums)
        if (e)
            e->Release();
    for (CWVPMarkupObject* o : all)
        if (o)
            o->Release();
    delete shared;
}

// ---- Int ------------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupInt, kTypeInt)

BOOL CWVPMarkupInt::IsEqual(const CWVPMarkupObject* other) const
{
    return other && other->GetType() == Type() && static_cast<const CWVPMarkupInt*>(other)->m_nValue == m_nValue;
}

// Any string object gives a value, namely whatever MarkupScanLong returns for it; only a source of
// another type gives null.
CWVPMarkupObject* CWVPMarkupInt::ConvertFrom(CWVPMarkupObject* source)
{
    const CWVPMarkupString* text = SourceText(source);
    return text ? new CWVPMarkupInt((int)MarkupScanLong(text->GetText())) : nullptr;
}

int CWVPMarkupInt::ValueOf(const CWVPMarkupObject* value, int fallback)
{
    const CWVPMarkupInt* v = static_cast<const CWVPMarkupInt*>(MarkupDynamicCast(Type(), (CWVPMarkupObject*)value));
    return v ? v->m_nValue : fallback;
}

// ---- Double ---------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupDouble, kTypeDouble)

BOOL CWVPMarkupDouble::IsEqual(const CWVPMarkupObject* other) const
{
    // The comparison is exact, with no tolerance.
    return other && other->GetType() == Type() && static_cast<const CWVPMarkupDouble*>(other)->m_dValue == m_dValue;
}

CWVPMarkupObject* CWVPMarkupDouble::ConvertFrom(CWVPMarkupObject* source)
{
    const CWVPMarkupString* text = SourceText(source);
    // The number is scanned as a float and then widened, so "0.1" is stored as about 0.10000000149
    // and does not equal a CWVPMarkupDouble built from the double 0.1.
    float value = 0;
    if (!text || MarkupScanFormat(text->GetText(), "%f", &value) != 1)
        return nullptr;
    return new CWVPMarkupDouble(value);
}

// ---- Enum -----------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupEnum, kTypeEnum)

BOOL CWVPMarkupEnum::IsEqual(const CWVPMarkupObject* other) const
{
    return other && other->GetType() == Type() && static_cast<const CWVPMarkupEnum*>(other)->m_nValue == m_nValue;
}

// Values 0 to 7 come from the shared slots; 8 or -1 gives a fresh object. Either way the caller
// owns one reference. Hand is not used because its make argument is a plain function pointer,
// which cannot carry the value.
CWVPMarkupEnum* CWVPMarkupEnum::CreateValue(int value)
{
    if (value < 0 || value >= kSharedEnums)
        return new CWVPMarkupEnum(value);
    CWVPMarkupEnum*& slot = Shared().enums[value];
    if (!slot)
        slot = new CWVPMarkupEnum(value);
    slot->AddRef();
    return slot;
}

int CWVPMarkupEnum::ValueOf(const CWVPMarkupObject* value, int fallback)
{
    const CWVPMarkupEnum* v = static_cast<const CWVPMarkupEnum*>(MarkupDynamicCast(Type(), (CWVPMarkupObject*)value));
    return v ? v->m_nValue : fallback;
}

// ---- Bool -----------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupBool, kTypeBool)

BOOL CWVPMarkupBool::IsEqual(const CWVPMarkupObject* other) const
{
    // The constructor stores 1 for any nonzero input, so objects built from 5 and from 1 compare
    // equal and have the same hash code.
    return other && other->GetType() == Type() && static_cast<const CWVPMarkupBool*>(other)->m_bValue == m_bValue;
}

int CWVPMarkupBool::GetHashCode() const
{
    return m_bValue;
}

// Accepts only the two words, in any case; "1" or "yes" gives null. The result is a shared object
// with a reference added for the caller.
CWVPMarkupObject* CWVPMarkupBool::ConvertFrom(CWVPMarkupObject* source)
{
    const CWVPMarkupString* text = SourceText(source);
    if (!text)
        return nullptr;
    if (MarkupTextEqualNoCase(text->GetText(), L"True"))
        return CreateTrueValue();
    if (MarkupTextEqualNoCase(text->GetText(), L"False"))
        return CreateFalseValue();
    return nullptr;
}

CWVPMarkupBool* CWVPMarkupBool::CreateTrueValue()
{
    return Hand<CWVPMarkupBool>(Shared().trueValue, [] { return new CWVPMarkupBool(TRUE); });
}

CWVPMarkupBool* CWVPMarkupBool::CreateFalseValue()
{
    return Hand<CWVPMarkupBool>(Shared().falseValue, [] { return new CWVPMarkupBool(FALSE); });
}

BOOL CWVPMarkupBool::ValueOf(const CWVPMarkupObject* value, BOOL fallback)
{
    const CWVPMarkupBool* v = static_cast<const CWVPMarkupBool*>(MarkupDynamicCast(Type(), (CWVPMarkupObject*)value));
    return v ? v->m_bValue : fallback;
}

// ---- Color ----------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupColor, kTypeColor)

BOOL CWVPMarkupColor::IsEqual(const CWVPMarkupObject* other) const
{
    return other && other->GetType() == Type() && static_cast<const CWVPMarkupColor*>(other)->m_clrValue == m_clrValue;
}

CWVPMarkupObject* CWVPMarkupColor::ConvertFrom(CWVPMarkupObject* source)
{
    const CWVPMarkupString* text = SourceText(source);
    COLORREF color = 0;
    if (!text || !ParseColor(text->GetText(), &color))
        return nullptr;
    return new CWVPMarkupColor(color);
}

// Text content that parses as a colour is consumed: the value is changed in place and the content
// reference is released here. Other content goes to the base class with its reference untouched,
// so it must not be released on that path.
void CWVPMarkupColor::SetContentObject(CWVPMarkupBuilder* builder, CWVPMarkupObject* content)
{
    const CWVPMarkupString* text = SourceText(content);
    COLORREF color = 0;
    if (text && ParseColor(text->GetText(), &color))
    {
        m_clrValue = color;
        content->Release();
        return;
    }
    CWVPMarkupObject::SetContentObject(builder, content);
}

BOOL CWVPMarkupColor::ParseColor(LPCWSTR text, COLORREF* color)
{
    if (!text)
        return FALSE;
    if (text[0] != '#')
        return WVPMarkupNamedColor(text, color);
    int length = MarkupTextLength(text);
    int pairs[4];
    // Only 7 or 9 characters are accepted, so "#fff" fails. This check also keeps ReadHexPairs
    // inside the text.
    int count = length == 7 ? 3 : length == 9 ? 4 : 0;
    if (!count || !ReadHexPairs(text, count, pairs))
        return FALSE;
    // Skips the alpha pair when there are four. "#80ff0000" reads as 128, 255, 0, 0; rgb then
    // starts at the 255 and the colour is pure red.
    const int* rgb = pairs + (count - 3);
    *color = RGB(rgb[0], rgb[1], rgb[2]);
    return TRUE;
}

// ---- String ---------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupString, kTypeString)

CWVPMarkupString::CWVPMarkupString(LPCWSTR text, int length)
{
    // Null text overrides any length. A length of zero or more is taken as given, so that many
    // characters must be readable: "abc" with length 2 is stored as "ab".
    if (!text)
        length = 0;
    else if (length < 0)
        length = MarkupTextLength(text);
    m_nLength = length;
    // One extra character holds the terminator, so GetText is never null and is terminated even
    // when the source was not.
    m_lpszText = new WCHAR[length + 1];
    if (length)
        ::CopyMemory(m_lpszText, text, length * sizeof(WCHAR));
    m_lpszText[length] = 0;
}

CWVPMarkupString::~CWVPMarkupString()
{
    delete[] m_lpszText;
}

BOOL CWVPMarkupString::IsEqual(const CWVPMarkupObject* other) const
{
    if (!other || other->GetType() != Type())
        return FALSE;
    const CWVPMarkupString* o = static_cast<const CWVPMarkupString*>(other);
    // Lengths are compared first, so memcmp stays inside both buffers. The comparison is
    // case-sensitive, and GetHashCode covers the same characters, so equal strings hash alike.
    return o->m_nLength == m_nLength && ::memcmp(o->m_lpszText, m_lpszText, m_nLength * sizeof(WCHAR)) == 0;
}

int CWVPMarkupString::GetHashCode() const
{
    return MarkupTextHash(m_lpszText, m_nLength);
}

CWVPMarkupString* CWVPMarkupString::CreateValue(LPCWSTR text, int length)
{
    if (!text || length == 0 || !text[0])
        return Hand<CWVPMarkupString>(Shared().empty, [] { return new CWVPMarkupString(); });
    // Past this test the value is a single character, either because length is 1 or because the
    // terminator follows it.
    if (text[1] != 0 && length != 1)
        return new CWVPMarkupString(text, length);
    // The shared object is built from a literal and not from text, which may go on after the first
    // character, as with " x" and length 1.
    if (text[0] == ' ')
        return Hand<CWVPMarkupString>(Shared().space, [] { return new CWVPMarkupString(L" "); });
    if (text[0] == '\n')
        return Hand<CWVPMarkupString>(Shared().lineFeed, [] { return new CWVPMarkupString(L"\n"); });
    return new CWVPMarkupString(text, 1);
}

// ---- Thickness ------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupThickness, kTypeThickness)

BOOL CWVPMarkupThickness::IsEqual(const CWVPMarkupObject* other) const
{
    if (!other || other->GetType() != Type())
        return FALSE;
    const CWVPMarkupThickness* o = static_cast<const CWVPMarkupThickness*>(other);
    return o->m_nLeft == m_nLeft && o->m_nTop == m_nTop && o->m_nRight == m_nRight && o->m_nBottom == m_nBottom;
}

// Without a comma, one number sets all four sides: "4" gives 4, 4, 4, 4. With a comma, all four
// numbers are required in the order left, top, right, bottom, so "1,2" gives null.
CWVPMarkupObject* CWVPMarkupThickness::ConvertFrom(CWVPMarkupObject* source)
{
    const CWVPMarkupString* text = SourceText(source);
    if (!text)
        return nullptr;
    BOOL comma = FALSE;
    for (int i = 0; i < text->GetLength(); ++i)
        comma |= text->GetText()[i] == ',';
    if (!comma)
    {
        int v = (int)MarkupScanLong(text->GetText());
        return new CWVPMarkupThickness(v, v, v, v);
    }
    int l = 0, t = 0, r = 0, b = 0;
    if (MarkupScanFormat(text->GetText(), "%i, %i, %i, %i", &l, &t, &r, &b) != 4)
        return nullptr;
    return new CWVPMarkupThickness(l, t, r, b);
}

// The object is shared and its fields are public, so holders must treat it as read-only; a write
// would show up for every other holder.
CWVPMarkupThickness* CWVPMarkupThickness::GetZero()
{
    return Hand<CWVPMarkupThickness>(Shared().zero, [] { return new CWVPMarkupThickness(); });
}

RECT CWVPMarkupThickness::DeflateRect(RECT rect, const CWVPMarkupThickness* thickness)
{
    if (!thickness)
        return rect;
    rect.left = MarkupAddSize(rect.left, thickness->m_nLeft);
    rect.top = MarkupAddSize(rect.top, thickness->m_nTop);
    rect.right = MarkupSubtractSize(rect.right, thickness->m_nRight);
    rect.bottom = MarkupSubtractSize(rect.bottom, thickness->m_nBottom);
    // When the margins exceed the size, the rectangle collapses at its inset left or top edge and
    // does not turn inside out. From 0 to 10 with 8 on both sides, left becomes 8 and right 2, and
    // right is then raised to 8.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
    return rect;
}

// ---- Point ----------------------------------------------------------------------------------
IMPLEMENT_MARKUP_TYPE(CWVPMarkupPoint, kTypePoint)

CWVPMarkupObject* CWVPMarkupPoint::ConvertFrom(CWVPMarkupObject* source)
{
    const CWVPMarkupString* text = SourceText(source);
    float x = 0, y = 0;
    // Both coordinates are required; they are read as floats and widened to double.
    if (!text || MarkupScanFormat(text->GetText(), "%f,%f", &x, &y) != 2)
        return nullptr;
    return new CWVPMarkupPoint(x, y);
}
