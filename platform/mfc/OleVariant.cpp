/*
 * Manages the contents of an owned VARIANT, whose type tag says which union member is live.
 * Constructors initialise the variant before storing, assignments release the old contents, and
 * the destructor clears what is left. Copying duplicates strings and counts interface references,
 * while Attach and Detach move the bits and leave the giving side empty. The two archive operators
 * mirror each other: tag first, then the same fields in the same order for each type, so a change
 * to one needs the matching change in the other.
 */
#include "platform/mfc/OleVariant.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"

namespace
{
// VariantCopy releases what the target held, so the target must already be initialised. A failed
// copy becomes an exception.
void CopyInto(VARIANT* target, const VARIANT* source)
{
    if (FAILED(::VariantCopy(target, const_cast<VARIANT*>(source))))
        AfxThrowNotSupportedException();
}
} // namespace

COleVariant::COleVariant()
{
    ::VariantInit(this);
}

COleVariant::COleVariant(const VARIANT& source)
{
    ::VariantInit(this);
    CopyInto(this, &source);
}

// The base is built empty instead of copied, since a bitwise copy would leave two owners of one
// string or interface.
COleVariant::COleVariant(const COleVariant& source) : tagVARIANT()
{
    ::VariantInit(this);
    CopyInto(this, &source);
}

COleVariant::COleVariant(LPCWSTR text)
{
    ::VariantInit(this);
    *this = text;
}

COleVariant::COleVariant(const CString& text)
{
    ::VariantInit(this);
    V_VT(this) = VT_BSTR;
    // The explicit length keeps zero characters inside the text.
    V_BSTR(this) = ::SysAllocStringLen(text, (UINT)text.GetLength());
}

COleVariant::COleVariant(BYTE value)
{
    ::VariantInit(this);
    V_VT(this) = VT_UI1;
    V_UI1(this) = value;
}

COleVariant::COleVariant(short value, VARTYPE type)
{
    ::VariantInit(this);
    if (type == VT_BOOL)
    {
        V_VT(this) = VT_BOOL;
        // Automation's true is -1, so any nonzero value, such as 5, is stored as -1.
        V_BOOL(this) = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    else
    {
        V_VT(this) = VT_I2;
        V_I2(this) = value;
    }
}

COleVariant::COleVariant(int value, VARTYPE type)
{
    ::VariantInit(this);
    if (type == VT_BOOL)
    {
        V_VT(this) = VT_BOOL;
        V_BOOL(this) = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    else
    {
        // A type other than VT_BOOL or VT_ERROR falls back to VT_I4. An error code occupies the
        // same 32 bits as V_I4, so one store serves both.
        V_VT(this) = type == VT_ERROR ? VT_ERROR : VT_I4;
        V_I4(this) = value;
    }
}

COleVariant::COleVariant(float value)
{
    ::VariantInit(this);
    V_VT(this) = VT_R4;
    V_R4(this) = value;
}

COleVariant::COleVariant(double value)
{
    ::VariantInit(this);
    V_VT(this) = VT_R8;
    V_R8(this) = value;
}

COleVariant::COleVariant(const COleCurrency& value)
{
    ::VariantInit(this);
    V_VT(this) = VT_CY;
    // Only the amount is taken; the currency's status has no place in the variant.
    V_CY(this) = value.m_cur;
}

COleVariant::COleVariant(const COleDateTime& value)
{
    ::VariantInit(this);
    V_VT(this) = VT_DATE;
    V_DATE(this) = value.m_dt;
}

COleVariant::~COleVariant()
{
    ::VariantClear(this);
}

const COleVariant& COleVariant::operator=(const VARIANT& source)
{
    if (&source != this)
        CopyInto(this, &source);
    return *this;
}

const COleVariant& COleVariant::operator=(const COleVariant& source)
{
    // The cast picks the VARIANT overload; without it this operator would call itself forever.
    return *this = static_cast<const VARIANT&>(source);
}

const COleVariant& COleVariant::operator=(LPCWSTR text)
{
    Clear();
    V_VT(this) = VT_BSTR;
    // A null text still gives a string variant, holding a null BSTR.
    V_BSTR(this) = text ? ::SysAllocString(text) : nullptr;
    return *this;
}

const COleVariant& COleVariant::operator=(int value)
{
    Clear();
    V_VT(this) = VT_I4;
    V_I4(this) = value;
    return *this;
}

const COleVariant& COleVariant::operator=(double value)
{
    Clear();
    V_VT(this) = VT_R8;
    V_R8(this) = value;
    return *this;
}

bool COleVariant::operator==(const VARIANT& other) const
{
    // An object equals itself whatever it holds, even an array or a NaN, which the tests below
    // would call unequal.
    if (&other == this)
        return true;
    // Nothing is converted: a VT_I2 of 5 differs from a VT_I4 of 5.
    if (V_VT(this) != V_VT(&other))
        return false;
    switch (V_VT(this))
    {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BOOL:
        return V_BOOL(this) == V_BOOL(&other);
    case VT_UI1:
        return V_UI1(this) == V_UI1(&other);
    case VT_I2:
        return V_I2(this) == V_I2(&other);
    case VT_I4:
    case VT_ERROR:
        return V_I4(this) == V_I4(&other);
    case VT_CY:
        return V_CY(this).int64 == V_CY(&other).int64;
    case VT_R4:
        return V_R4(this) == V_R4(&other);
    case VT_R8:
        return V_R8(this) == V_R8(&other);
    case VT_DATE:
        return V_DATE(this) == V_DATE(&other);
    case VT_BSTR:
        // Comparing by byte length covers embedded zeros, and a null BSTR has length 0, so it
        // equals an empty one.
        return ::SysStringByteLen(V_BSTR(this)) == ::SysStringByteLen(V_BSTR(&other)) &&
               memcmp(V_BSTR(this), V_BSTR(&other), ::SysStringByteLen(V_BSTR(this))) == 0;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // Both kinds keep their pointer in the same slot. Pointers are compared as they are,
        // without asking the objects for their identity.
        return V_UNKNOWN(this) == V_UNKNOWN(&other);
    default:
        return false;
    }
}

void COleVariant::Clear()
{
    ::VariantClear(this);
}

void COleVariant::Attach(VARIANT& source)
{
    Clear();
    memcpy(static_cast<VARIANT*>(this), &source, sizeof(VARIANT));
    // Only the tag is reset: clearing the source would free the string or interface that now
    // belongs here.
    V_VT(&source) = VT_EMPTY;
}

VARIANT COleVariant::Detach()
{
    // A plain bit copy, after which the caller owns the contents and must clear them.
    VARIANT result = *this;
    V_VT(this) = VT_EMPTY;
    return result;
}

bool COleVariant::ChangeType(VARTYPE type, LPVARIANT source)
{
    // Without a source the variant is both input and output, which VariantChangeType allows.
    if (!source)
        source = this;
    if (source == this && V_VT(this) == type)
        return true;
    return SUCCEEDED(::VariantChangeType(this, source, 0, type));
}

CArchive& AFXAPI operator<<(CArchive& ar, const COleVariant& value)
{
    ar << (WORD)V_VT(&value);
    // Only the tag is stored for these; the reader makes the same test and stops at the same
    // point.
    if (V_VT(&value) & (VT_BYREF | VT_ARRAY))
        return ar;
    switch (V_VT(&value))
    {
    case VT_BOOL:
        ar << (WORD)V_BOOL(&value);
        break;
    case VT_UI1:
        ar << V_UI1(&value);
        break;
    case VT_I2:
        ar << (WORD)V_I2(&value);
        break;
    case VT_I4:
    case VT_ERROR:
        ar << (int)V_I4(&value);
        break;
    case VT_CY:
        // The 64-bit count goes out as its low half, then its high half: 5000000000 is stored as
        // 705032704 and 1.
        ar << (unsigned int)V_CY(&value).Lo << (int)V_CY(&value).Hi;
        break;
    case VT_R4:
        ar << V_R4(&value);
        break;
    case VT_R8:
        ar << V_R8(&value);
        break;
    case VT_DATE:
        ar << (double)V_DATE(&value);
        break;
    case VT_BSTR:
        // The length is passed so embedded zeros survive. A null BSTR is stored as an empty text
        // and comes back as an empty, non-null one.
        ar << CStringW(V_BSTR(&value), V_BSTR(&value) ? (int)::SysStringLen(V_BSTR(&value)) : 0);
        break;
    default:
        break; // empty, null and interfaces store the type only
    }
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, COleVariant& value)
{
    // Releases the old contents and leaves the tag empty while the value is read.
    value.Clear();
    WORD type = 0;
    ar >> type;
    if (type & (VT_BYREF | VT_ARRAY))
        return ar; // nothing was stored: the variant stays empty
    switch (type)
    {
    case VT_BOOL: {
        WORD flag = 0;
        ar >> flag;
        // The stored word 0xFFFF turns back into -1, Automation's true.
        V_BOOL(&value) = (VARIANT_BOOL)flag;
        break;
    }
    case VT_UI1:
        ar >> V_UI1(&value);
        break;
    case VT_I2: {
        WORD number = 0;
        ar >> number;
        // The sign survives the unsigned trip: -2 is stored as 65534 and cast back to -2.
        V_I2(&value) = (SHORT)number;
        break;
    }
    case VT_I4:
    case VT_ERROR: {
        int number = 0;
        ar >> number;
        V_I4(&value) = number;
        break;
    }
    case VT_CY: {
        unsigned int low = 0;
        int high = 0;
        ar >> low >> high;
        V_CY(&value).Lo = low;
        V_CY(&value).Hi = high;
        break;
    }
    case VT_R4:
        ar >> V_R4(&value);
        break;
    case VT_R8:
        ar >> V_R8(&value);
        break;
    case VT_DATE: {
        double date = 0;
        ar >> date;
        V_DATE(&value) = date;
        break;
    }
    case VT_BSTR: {
        CStringW text;
        ar >> text;
        V_BSTR(&value) = ::SysAllocStringLen(text, (UINT)text.GetLength());
        break;
    }
    case VT_EMPTY:
    case VT_NULL:
        break;
    default:
        type = VT_EMPTY; // kinds that were stored by type only come back empty
        break;
    }
    // The tag is set last, so if a read throws midway the variant still counts as empty and its
    // destructor frees nothing half-read.
    V_VT(&value) = type;
    return ar;
}
