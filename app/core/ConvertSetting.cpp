/*
 * Holds a profile's parameters in one ordered array, looks them up by walking it from the front,
 * and writes them out in that order as option text. Copying replaces the whole array, merging
 * shrinks it to the keys both settings share, and the two setters change a value in place through
 * the private key look-up. The frame size functions stand apart from the class and read one
 * constant table, whose row order decides which name a size gets.
 */
#include "app/core/ConvertSetting.h"

namespace
{
struct NamedFrameSize
{
    const WCHAR* name;
    int width;
    int height;
};

// Several sizes occur more than once, so row order decides the name: 640x480 is found as "sntsc"
// before "vga", and 352x240 as "qntsc" before "film". FrameSizeNameAt takes the row's position as
// its index, so moving a row also changes which name an index gives.
const NamedFrameSize kFrameSizes[] = {
    {L"ntsc", 720, 480},     {L"pal", 720, 576},      {L"qntsc", 352, 240},    {L"qpal", 352, 288},
    {L"sntsc", 640, 480},    {L"spal", 768, 576},     {L"film", 352, 240},     {L"ntsc-film", 352, 240},
    {L"sqcif", 128, 96},     {L"qcif", 176, 144},     {L"cif", 352, 288},      {L"4cif", 704, 576},
    {L"16cif", 1408, 1152},  {L"qqvga", 160, 120},    {L"qvga", 320, 240},     {L"vga", 640, 480},
    {L"svga", 800, 600},     {L"xga", 1024, 768},     {L"uxga", 1600, 1200},   {L"qxga", 2048, 1536},
    {L"sxga", 1280, 1024},   {L"qsxga", 2560, 2048},  {L"hsxga", 5120, 4096},  {L"wvga", 852, 480},
    {L"wxga", 1366, 768},    {L"wsxga", 1600, 1024},  {L"wuxga", 1920, 1200},  {L"woxga", 2560, 1600},
    {L"wqsxga", 3200, 2048}, {L"wquxga", 3840, 2400}, {L"whsxga", 6400, 4096}, {L"whuxga", 7680, 4800},
    {L"cga", 320, 200},      {L"ega", 640, 350},      {L"hd480", 852, 480},    {L"hd720", 1280, 720},
    {L"hd1080", 1920, 1080},
};

// What separates words on the converter's command line, besides quotes.
const WCHAR kWordBlanks[] = L" \t\r\n";

// A profile value as one word of the converter's command line. A value with a blank (or none at
// all) goes in double quotes. The command line has no escape for a double quote, so one can never
// be part of a word: it is left out rather than let it swallow the options after it.
CString ArgumentWord(const CString& value)
{
    CString word = value;
    word.Remove(L'"');
    // The quotes keep an empty value in its place as a word; without them the next option would be
    // read as the value. 16:9 stays bare, while a "b" c becomes "a b c".
    if (word.IsEmpty() || word.FindOneOf(kWordBlanks) >= 0)
        return L"\"" + word + L"\"";
    return word;
}
} // namespace

ConvertSetting::ConvertSetting() = default;

ConvertSetting::ConvertSetting(const ConvertSetting& other)
{
    CopyFrom(other);
}

ConvertSetting& ConvertSetting::operator=(const ConvertSetting& other)
{
    CopyFrom(other);
    return *this;
}

ConvertSetting::~ConvertSetting() = default;

void ConvertSetting::CopyFrom(const ConvertSetting& other)
{
    if (this == &other)
        return;
    m_icon = other.m_icon;
    m_name = other.m_name;
    m_description = other.m_description;
    m_extension = other.m_extension;
    m_extra = other.m_extra;
    m_format = other.m_format;
    // Every task added copies its profile's setting: in one allocation, each parameter copied once.
    m_params.Copy(other.m_params);
}

// Group and name are compared case-sensitively. On false, out keeps what it held before.
bool ConvertSetting::FindParam(const CString& group, const CString& name, SubParameters& out) const
{
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i)
    {
        const SubParameters& param = m_params.GetAt(i);
        if (param.m_group == group && param.m_name == name)
        {
            out.CopyFrom(param);
            return true;
        }
    }
    return false;
}

bool ConvertSetting::IsAudioOnly() const
{
    static const LPCWSTR kSoundOnlyExtensions[] = {L"mp3", L"mp2", L"wma", L"aac",  L"m4a", L"ac3", L"wav",  L"ogg",
                                                   L"oga", L"ra",  L"amr", L"flac", L"au",  L"aif", L"aiff", L"mka"};
    for (LPCWSTR extension : kSoundOnlyExtensions)
        if (m_extension.CompareNoCase(extension) == 0)
            return true;
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i)
    {
        const SubParameters& param = m_params.GetAt(i);
        if (param.m_key == L"vn" && !param.m_value.IsEmpty() && param.m_value != L"0")
            return true;
    }
    return false;
}

// The index moves on only after a match, because RemoveAt shifts the next parameter into the
// current place. With keys a, b, c here and a, c in the other, b at place 1 finds no partner and
// is removed; c then stands at place 1 and matches at once. The result is true even when nothing
// is left.
bool ConvertSetting::MergeFrom(const ConvertSetting& other)
{
    for (INT_PTR i = 0; i < m_params.GetSize();)
    {
        // Settings of one profile hold their parameters in one order: the same place is looked at
        // first (the panel merges every selected task's setting, a thousand of them with Ctrl+A).
        const CString& key = m_params.GetAt(i).m_key;
        const SubParameters* match =
            i < other.m_params.GetSize() && other.m_params.GetAt(i).m_key == key ? &other.m_params.GetAt(i) : nullptr;
        for (INT_PTR k = 0; k < other.m_params.GetSize() && !match; ++k)
            if (other.m_params.GetAt(k).m_key == key)
                match = &other.m_params.GetAt(k);
        if (match)
        {
            m_params.ElementAt(i).MergeFrom(*match);
            ++i;
        }
        else
        {
            m_params.RemoveAt(i);
        }
    }
    return true;
}

// Each "-key value" pair ends in a blank, and ApplyLetterbox needs that blank to find where a
// value ends. The "-f" part comes last and has none. Format "mp4" with extension "MP4" adds no
// "-f", since case is ignored.
CString ConvertSetting::BuildArguments() const
{
    CString text;
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i)
    {
        const SubParameters& param = m_params.GetAt(i);
        if (SubParameters::IsOptionKey(param.m_key) && !param.m_value.IsEmpty())
            text += L"-" + param.m_key + L" " + ArgumentWord(param.m_value) + L" ";
    }
    if (!m_format.IsEmpty() && m_format.CompareNoCase(m_extension) != 0)
        text += L"-f " + ArgumentWord(m_format);
    return text;
}

// The pointer leads into the array itself, so it holds only until parameters are added, removed or
// copied over.
SubParameters* ConvertSetting::FindByKey(const CString& key)
{
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i)
        if (m_params.GetAt(i).m_key == key)
            return &m_params.ElementAt(i);
    return nullptr;
}

bool ConvertSetting::SetParamValue(const CString& key, const CString& value)
{
    SubParameters* param = FindByKey(key);
    if (!param)
        return false;
    param->SetValueClamped(value);
    return true;
}

bool ConvertSetting::SetParamChoice(const CString& key, int index)
{
    SubParameters* param = FindByKey(key);
    if (!param)
        return false;
    // The result tells whether the key exists, not whether the value changed: an index outside the
    // list, or a parameter of another type, leaves the value as it was and still gives true.
    if (param->m_type == L"list" && index >= 0 && index < param->m_valueList.GetSize())
        param->m_value = param->m_valueList.GetAt(index);
    return true;
}

CString FrameSizeName(int width, int height)
{
    for (const NamedFrameSize& row : kFrameSizes)
        if (row.width == width && row.height == height)
            return row.name;
    return CString();
}

LPCWSTR FrameSizeNameAt(int index)
{
    return index >= 0 && index < static_cast<int>(sizeof(kFrameSizes) / sizeof(kFrameSizes[0]))
               ? kFrameSizes[index].name
               : nullptr;
}

void ParseFrameSizeName(const CString& name, int* width, int* height)
{
    *width = *height = 0;
    for (const NamedFrameSize& row : kFrameSizes)
        if (name.CompareNoCase(row.name) == 0)
        {
            *width = row.width;
            *height = row.height;
            return;
        }
}
