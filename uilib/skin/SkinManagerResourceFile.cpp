/*
 * Opens a skin's INI text and serves it line by line, then loads or measures the pictures the text
 * names from the same place. Open leaves m_pPos and m_pEnd around UTF-16 text, either in
 * m_diskText or in a locked resource of m_hModule, and ReadString moves m_pPos towards m_pEnd.
 * m_bFromDisk records which it was and sends LoadImage and GetImageSize to files in the skin's
 * folder or to resources. Close ends the life of both stores, and nothing rewinds, so reading the
 * text again takes another Open.
 */
#include "uilib/skin/SkinManagerResourceFile.h"

#include "uilib/skin/SkinImage.h"
#include "uilib/skin/SkinManagerSchemaDefault.h"
#include "platform/mfc/RelativeNames.h"
#include "uilib/foundation/DibReader.h"

#include <cstring>
#include <memory>

namespace
{

const WCHAR kByteOrderMark = 0xFEFF;
const WCHAR kTextFileType[] = L"TEXTFILE";
const WCHAR kThemesIni[] = L"THEMES_INI";
const WCHAR kFileSectionPrefix[] = L"[File.";
const ULONGLONG kMaxIniFileSize = 64ull * 1024 * 1024;

const WCHAR kPngResourceType[] = L"PNG";
const BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const DWORD kPngIhdrLength = 13;
const DWORD kPngMaxSide = 0x7FFFFFFF;

// Each byte is widened to DWORD before its shift, so that a byte of 0x80 or more does not run into
// the sign bit of an int. The bytes 00 00 01 00 give 256.
DWORD ReadBigEndian(const BYTE* bytes)
{
    return DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | DWORD(bytes[3]);
}

// A PNG's size from its first chunk, which must be a whole IHDR.
bool ReadPngSize(const BYTE* bytes, DWORD length, SIZE& size)
{
    const DWORD ihdrAt = sizeof kPngSignature;
    // The length test comes first because the compares after it, and the sizes at bytes 16 to 23,
    // are read without further checks. The least length that passes is 8 + 8 + 13 = 29.
    if (length < ihdrAt + 8 + kPngIhdrLength || memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0 ||
        ReadBigEndian(bytes + ihdrAt) != kPngIhdrLength || memcmp(bytes + ihdrAt + 4, "IHDR", 4) != 0)
        return false;
    const DWORD width = ReadBigEndian(bytes + ihdrAt + 8), height = ReadBigEndian(bytes + ihdrAt + 12);
    if (width == 0 || height == 0 || width > kPngMaxSide || height > kPngMaxSide)
        return false;
    size = SIZE{LONG(width), LONG(height)};
    return true;
}

// Hands a module resource's bytes to the reader; FALSE when there is none or the reader refuses.
template <class Reader> bool FindBytes(HMODULE module, LPCWSTR name, LPCWSTR type, Reader read)
{
    HRSRC found = ::FindResourceW(module, name, type);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    return bytes && read(bytes, ::SizeofResource(module, found));
}

bool IsExistingFile(LPCWSTR path)
{
    DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A name a skin gives relative to its folder: it stays inside and names no device.
bool IsNameInFolder(LPCWSTR name)
{
    return CheckRelativeName(name, size_t(::lstrlenW(name))) == kRelativeNameFine;
}

CString JoinPath(const CString& folder, LPCWSTR name)
{
    CString path = folder;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\' && path[path.GetLength() - 1] != L'/')
        path += L'\\';
    return path + name;
}

// The locked text of a TEXTFILE resource, in whole UTF-16 characters; false when absent.
bool FindText(HMODULE module, LPCWSTR name, const WCHAR*& begin, const WCHAR*& end)
{
    // FindResourceW takes a null module for the program's own file, so a null one is answered as
    // absent here.
    HRSRC resource = module ? ::FindResourceW(module, name, kTextFileType) : nullptr;
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return false;
    begin = static_cast<const WCHAR*>(data);
    // An odd last byte is dropped: 7 bytes give 3 characters. The text need not have a terminator,
    // so readers must stop at end.
    end = begin + ::SizeofResource(module, resource) / sizeof(WCHAR);
    return true;
}

// Decodes a disk INI: UTF-16LE or UTF-8 after their byte-order marks, the ANSI code page otherwise.
void DecodeText(const std::vector<BYTE>& bytes, std::vector<WCHAR>& text)
{
    text.clear();
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(WCHAR(bytes[i] | bytes[i + 1] << 8));
        return;
    }
    UINT codePage = CP_ACP;
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        codePage = CP_UTF8, start = 3;
    // The size fits an int because OpenDiskText turns away files over 64 MB. A file that holds
    // just the UTF-8 mark gives 0 and an empty text.
    int count = int(bytes.size() - start);
    if (count <= 0)
        return;
    const char* source = reinterpret_cast<const char*>(bytes.data() + start);
    int length = ::MultiByteToWideChar(codePage, 0, source, count, nullptr, 0);
    if (length <= 0)
        return;
    text.resize(size_t(length));
    ::MultiByteToWideChar(codePage, 0, source, count, text.data(), length);
}

} // namespace

CWVPSkinManagerResourceFile::CWVPSkinManagerResourceFile() = default;

CWVPSkinManagerResourceFile::~CWVPSkinManagerResourceFile()
{
    Close();
}

// Blue\Button.bmp becomes Blue_Button_bmp; a '/' stays, and a null name gives an empty one.
// Different files can meet in one resource name, as a.b and a_b do.
CString CWVPSkinManagerResourceFile::MakeResourceName(LPCWSTR lpszFileName)
{
    CString name = lpszFileName ? lpszFileName : L"";
    name.Replace(L'.', L'_');
    name.Replace(L'\\', L'_');
    return name;
}

BOOL CWVPSkinManagerResourceFile::Open(LPCWSTR lpszResourcePath, LPCWSTR lpszIniFileName)
{
    Close();
    m_strResourcePath = lpszResourcePath ? lpszResourcePath : L"";
    m_strIniFileName = lpszIniFileName ? lpszIniFileName : L"";
    // A caller module needs an INI name: without one m_hModule is null and Open fails below, with
    // no search for a default.
    if (m_hCallerModule)
        m_hModule = m_strIniFileName.IsEmpty() ? nullptr : m_hCallerModule;
    else
    {
        if (m_strResourcePath.IsEmpty())
            return FALSE;
        // A file in the folder wins over a library, and once it exists its result is final. A name
        // that leaves the folder is not tried on disk; the path is then loaded as a library.
        if (!m_strIniFileName.IsEmpty() && IsNameInFolder(m_strIniFileName))
        {
            CString iniPath = JoinPath(m_strResourcePath, m_strIniFileName);
            if (IsExistingFile(iniPath))
                return OpenDiskText(iniPath);
        }
        m_hModule = ::LoadLibraryW(m_strResourcePath);
        if (!m_hModule)
            m_hModule = ::LoadLibraryExW(m_strResourcePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    if (!m_hModule)
        return FALSE;
    if (m_strIniFileName.IsEmpty())
        m_strIniFileName = GetDefaultIniName();
    // When this fails the module stays loaded until the next Close or Open.
    return OpenResourceText(m_strIniFileName);
}

BOOL CWVPSkinManagerResourceFile::OpenResourceText(LPCWSTR lpszIniFileName)
{
    const WCHAR *begin, *end;
    if (!lpszIniFileName || !*lpszIniFileName || !FindText(m_hModule, MakeResourceName(lpszIniFileName), begin, end))
        return FALSE;
    if (begin < end && *begin == kByteOrderMark)
        ++begin;
    m_pPos = begin;
    m_pEnd = end;
    return TRUE;
}

BOOL CWVPSkinManagerResourceFile::OpenDiskText(LPCWSTR lpszFullPath)
{
    HANDLE file = ::CreateFileW(lpszFullPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    std::vector<BYTE> bytes;
    LARGE_INTEGER size = {};
    bool ok = ::GetFileSizeEx(file, &size) && ULONGLONG(size.QuadPart) <= kMaxIniFileSize;
    if (ok)
    {
        bytes.resize(size_t(size.QuadPart));
        DWORD read = 0;
        // An empty file counts as success and has no lines; fewer bytes read than the size is a
        // failure.
        ok = bytes.empty() ||
             (::ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    ::CloseHandle(file);
    if (!ok)
        return FALSE;
    DecodeText(bytes, m_diskText);
    m_bFromDisk = TRUE;
    // The pointers are taken after DecodeText, since growing the vector would move the text.
    m_pPos = m_diskText.data();
    m_pEnd = m_pPos + m_diskText.size();
    return TRUE;
}

// A blank line comes back as an empty string with TRUE; FALSE means the end and leaves str as it
// was.
BOOL CWVPSkinManagerResourceFile::ReadString(CString& str)
{
    if (!m_pPos || m_pPos >= m_pEnd)
        return FALSE;
    const WCHAR* lineEnd = m_pPos;
    while (lineEnd < m_pEnd && *lineEnd != L'\r' && *lineEnd != L'\n')
        ++lineEnd;
    str.SetString(m_pPos, int(lineEnd - m_pPos));
    m_pPos = lineEnd;
    // Testing CR before LF makes CR LF one line end, so "a CR LF CR LF b" gives three lines: a, an
    // empty one and b.
    if (m_pPos < m_pEnd && *m_pPos == L'\r')
        ++m_pPos;
    if (m_pPos < m_pEnd && *m_pPos == L'\n')
        ++m_pPos;
    return TRUE;
}

// A module equal to m_hCallerModule belongs to the application and stays loaded, so that member
// must keep its value from Open to Close. The path and the INI name can still be asked for
// afterwards.
void CWVPSkinManagerResourceFile::Close()
{
    if (m_hModule && m_hModule != m_hCallerModule)
        ::FreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_bFromDisk = FALSE;
    m_diskText.clear();
    m_pPos = m_pEnd = nullptr;
}

CWVPSkinImage* CWVPSkinManagerResourceFile::LoadImage(LPCWSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    std::unique_ptr<CWVPSkinImage> image(new CWVPSkinImage(m_pManager));
    if (m_bFromDisk)
    {
        if (!IsNameInFolder(lpszFileName))
            return nullptr;
        CString path = JoinPath(m_strResourcePath, lpszFileName);
        if (!IsExistingFile(path) || !image->LoadFile(path))
            return nullptr;
    }
    else if (!image->LoadResource(m_hModule, MakeResourceName(lpszFileName)))
        return nullptr;
    return image.release();
}

BOOL CWVPSkinManagerResourceFile::GetImageSize(LPCWSTR lpszFileName, SIZE& size)
{
    if (!lpszFileName || !*lpszFileName)
        return FALSE;
    CWVPDibLayout layout;
    if (m_bFromDisk)
    {
        // Pictures on disk are BMP files, as LoadImage reads them.
        if (!IsNameInFolder(lpszFileName))
            return FALSE;
        const CString path = JoinPath(m_strResourcePath, lpszFileName);
        if (!IsExistingFile(path) || !CWVPDibReader::ReadFileLayout(path, layout))
            return FALSE;
    }
    else
    {
        if (!m_hModule)
            return FALSE;
        const CString name = MakeResourceName(lpszFileName);
        // A PNG resource is tried before a bitmap of the same name. The size is written after a
        // header has passed, so a failure leaves it alone.
        if (FindBytes(m_hModule, name, kPngResourceType,
                      [&](const BYTE* bytes, DWORD length) { return ReadPngSize(bytes, length, size); }))
            return TRUE;
        if (!FindBytes(m_hModule, name, RT_BITMAP, [&](const BYTE* bytes, DWORD length) {
                return CWVPDibReader::ReadLayout(bytes, length, layout);
            }))
            return FALSE;
    }
    size = SIZE{layout.width, layout.height};
    return TRUE;
}

CWVPSkinManagerSchema* CWVPSkinManagerResourceFile::CreateSchema()
{
    return new CWVPSkinManagerSchemaDefault(m_pManager);
}

CString CWVPSkinManagerResourceFile::GetDefaultIniName() const
{
    const WCHAR *begin, *end;
    if (!FindText(m_hModule, kThemesIni, begin, end))
        return CString();
    const int prefixLength = int(sizeof kFileSectionPrefix / sizeof(WCHAR)) - 1;
    for (const WCHAR* p = begin; end - p >= prefixLength; ++p)
    {
        // The compare minds case and is made at each position, not just at line starts.
        // "[File.Blue]" gives Blue_ini, which MakeResourceName leaves unchanged; a missing ']'
        // gives an empty name.
        if (::CompareStringOrdinal(p, prefixLength, kFileSectionPrefix, prefixLength, FALSE) != CSTR_EQUAL)
            continue;
        const WCHAR* nameBegin = p + prefixLength;
        const WCHAR* nameEnd = nameBegin;
        while (nameEnd < end && *nameEnd != L']')
            ++nameEnd;
        if (nameEnd == end)
            return CString();
        return CString(nameBegin, int(nameEnd - nameBegin)) + L"_ini";
    }
    return CString();
}
