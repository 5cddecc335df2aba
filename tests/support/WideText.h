// UTF-16 texts as UTF-8 std::string for comparisons and messages, and UTF-16 texts built as
// std::u16string: the C++ library's wide strings assume a 4-byte wchar_t and cannot be used here.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

namespace rwtest
{
inline std::string Utf8(LPCWSTR text, int length = -1)
{
    if (!text)
        return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back(); // the terminating zero
    return out;
}

// A UTF-16 text as the Win32 functions take it (char16_t and WCHAR are both two bytes here).
inline LPCWSTR W(const std::u16string& s)
{
    return reinterpret_cast<LPCWSTR>(s.c_str());
}

// The text n times over.
inline std::u16string Repeat(const std::u16string& s, int n)
{
    std::u16string out;
    out.reserve(s.size() * size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}
// A window's text and class name, as UTF-8.
inline std::string WindowText(HWND window)
{
    WCHAR text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return Utf8(text);
}

inline std::string WindowClass(HWND window)
{
    WCHAR name[64] = {};
    ::GetClassNameW(window, name, 64);
    return Utf8(name);
}

// A test parameter of UTF-16 text (a skin's resource name, say). The test framework prints a
// wchar_t pointer with the C library's wcslen, which reads 4-byte characters and so runs past the
// end of our 2-byte texts into whatever lies beyond; this type prints the text it holds.
struct WideParam
{
    WideParam(LPCWSTR value) : text(value)
    {
    }
    operator LPCWSTR() const
    {
        return text;
    }
    LPCWSTR text;
};

inline void PrintTo(const WideParam& param, std::ostream* out)
{
    *out << "L\"" << Utf8(param.text) << "\"";
}
} // namespace rwtest
