#include "app/core/SubParameters.h"

#include "app/core/TextNumbers.h"
#include "engine/converter/CommandLine.h"

#include <cstring>

namespace
{
// Options that name a file the converter reads or writes: a profile would put that file
// anywhere on the disk, or add an input of its own.
const char* const kFileNamingOptionKeys[] = {"i", "passlogfile", "vstats_file", "stats"};
// The longest option name the converter's table and its codecs know, with room to spare.
const int kOptionKeyCapacity = 64;

// Whether the converter takes the word after the option as its value, and that value names no
// file. Names outside the table are codec options, which all take a value.
bool IsValueOptionName(const char* name)
{
    for (const char* fileKey : kFileNamingOptionKeys)
        if (!std::strcmp(name, fileKey))
            return false;
    const OptionDef* row = FindOption(name);
    return !row->name || (row->flags & kOptHasArg);
}

// A bound that is no number (a damaged profile) counts as no bound, so it cannot force every
// value to 0.
template <typename T> T Clamp(T value, const CString& min, const CString& max, T (*read)(const WCHAR*))
{
    if (StartsWithNumber(min) && value < read(min))
        value = read(min);
    if (StartsWithNumber(max) && value > read(max))
        value = read(max);
    return value;
}

int ReadInt(const WCHAR* text)
{
    return ReadLeadingInt(text);
}

float ReadFloat(const WCHAR* text)
{
    return (float)ReadLeadingFloat(text);
}
} // namespace

SubParameters::SubParameters() = default;

SubParameters::SubParameters(const SubParameters& other)
{
    CopyFrom(other);
}

SubParameters& SubParameters::operator=(const SubParameters& other)
{
    CopyFrom(other);
    return *this;
}

SubParameters::SubParameters(SubParameters&& other) noexcept = default;
SubParameters& SubParameters::operator=(SubParameters&& other) noexcept = default;

SubParameters::~SubParameters() = default;

void SubParameters::CopyFrom(const SubParameters& other)
{
    if (this == &other)
        return;
    m_name = other.m_name;
    m_group = other.m_group;
    m_key = other.m_key;
    m_extra1 = other.m_extra1;
    m_extra2 = other.m_extra2;
    m_extra3 = other.m_extra3;
    m_type = other.m_type;
    m_displayList.Copy(other.m_displayList);
    m_valueList.Copy(other.m_valueList);
    m_value = other.m_value;
    m_min = other.m_min;
    m_max = other.m_max;
}

void SubParameters::SetValueClamped(const CString& value)
{
    if (value.IsEmpty())
    {
        m_value = value;
    }
    else if (m_type.CompareNoCase(L"integer") == 0)
    {
        m_value.Format(L"%d", Clamp<int>(ReadInt(value), m_min, m_max, ReadInt));
    }
    else if (m_type.CompareNoCase(L"float") == 0)
    {
        m_value.Format(L"%f", (double)Clamp<float>(ReadFloat(value), m_min, m_max, ReadFloat));
    }
    else
    {
        m_value = value;
    }
}

bool SubParameters::MergeFrom(const SubParameters& other)
{
    if (m_key != other.m_key)
        return false;
    if (m_key == L"vb" || m_key == L"ab" || m_key == L"target")
    {
        const int mine = FindInStringArray(m_valueList, m_value);
        const int theirs = FindInStringArray(other.m_valueList, other.m_value);
        if (mine >= 0 && mine == theirs)
            return true;
        m_value.Empty();
        return false;
    }
    // The same list (tasks of one profile) is its own intersection.
    if (m_type == L"list" && !SameStringArrays(m_valueList, other.m_valueList))
    {
        CStringArray common;
        IntersectStringArrays(m_valueList, other.m_valueList, common);
        m_valueList.Copy(common);
    }
    if (m_value != other.m_value)
        m_value.Empty();
    return true;
}

bool SubParameters::IsOptionKey(const CString& key)
{
    if (key.IsEmpty())
        return false;
    if (key.GetLength() >= kOptionKeyCapacity)
        return false;
    char name[kOptionKeyCapacity] = {};
    for (int i = 0; i < key.GetLength(); ++i)
    {
        const WCHAR c = key[i];
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'))
            return false;
        name[i] = char(c);
    }
    // An option that takes no value would make its value a word of its own (a path becomes a
    // second output file).
    return IsValueOptionName(name);
}

int FindInStringArray(const CStringArray& array, const CString& text)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (array.GetAt(i) == text)
            return (int)i;
    return -1;
}

bool SameStringArrays(const CStringArray& a, const CStringArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a.GetAt(i) != b.GetAt(i))
            return false;
    return true;
}

bool IntersectStringArrays(const CStringArray& a, const CStringArray& b, CStringArray& out)
{
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (FindInStringArray(b, a.GetAt(i)) >= 0)
            out.Add(a.GetAt(i));
    return out.GetSize() > 0;
}
