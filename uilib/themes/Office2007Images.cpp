/*
 * Finds pictures and colours by name in a module whose text resource lists them. SetHandle points
 * straight into that resource and drops the cached pictures; no parsed copy is kept, so GetValue
 * walks the text from the start with ReadLine on each call. LoadFile turns a part name into a
 * resource name through GetValue and caches the resulting picture, while GetImageColor parses a
 * value into a colour. The text pointers are good only while the module stays loaded.
 */
#include "uilib/themes/Office2007Images.h"

#include "uilib/foundation/ImageManager.h"
#include "uilib/themes/EventSinkList.h"
#include "uilib/themes/Office2007Image.h"

#include <cstdlib>
#include <mutex>

namespace
{
const UINT kCacheHashSize = 199;
const LPCWSTR kIniResourceType = L"TEXTFILE";

CWVPOffice2007Images* g_pInstance = nullptr;

void DestroyInstance(void*)
{
    delete g_pInstance;
    g_pInstance = nullptr;
}

bool IsBlank(WCHAR ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}

// Reads one "r g b" component: a decimal, 0x-hexadecimal or 0-octal number of 0 to 255.
bool ReadComponent(const char*& p, int& value)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    // strtol would skip blanks and take a sign, so the first character must be a digit.
    if (*p < '0' || *p > '9')
        return false;
    char* end = nullptr;
    // Base 0 reads 0x1F as 31 and 010 as 8; 08 stops after the 0, leaving the 8 to be read as the
    // next component.
    long number = std::strtol(p, &end, 0);
    if (end == p || number < 0 || number > 255)
        return false;
    p = end;
    value = (int)number;
    return true;
}
} // namespace

CWVPOffice2007Images::CBitmapDC::CBitmapDC()
{
    HDC screen = ::GetDC(nullptr);
    m_hDC = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
}

CWVPOffice2007Images::CBitmapDC::~CBitmapDC()
{
    if (!m_hDC)
        return;
    SetBitmap(nullptr);
    ::DeleteDC(m_hDC);
}

// Remembers only the first bitmap displaced, so after selecting A and then B a null still brings
// back the DC's original one.
void CWVPOffice2007Images::CBitmapDC::SetBitmap(HBITMAP hBitmap)
{
    if (!m_hDC)
        return;
    if (hBitmap)
    {
        HGDIOBJ old = ::SelectObject(m_hDC, hBitmap);
        if (!m_hOldBitmap)
            m_hOldBitmap = old;
    }
    else if (m_hOldBitmap)
    {
        ::SelectObject(m_hDC, m_hOldBitmap);
        m_hOldBitmap = nullptr;
    }
}

CWVPOffice2007Images::CWVPOffice2007Images() : m_mapImages(10)
{
    m_mapImages.InitHashTable(kCacheHashSize);
    SetHandle(AfxGetInstanceHandle(), nullptr, FALSE);
    void* bits = nullptr;
    // If this fails there is no work bitmap, and the pictures then draw nothing.
    m_hbmWork = CWVPImageManager::CreateDIBSection32(nullptr, kWorkSize, kWorkSize, &bits);
    m_pWorkBits = static_cast<DWORD*>(bits);
}

CWVPOffice2007Images::~CWVPOffice2007Images()
{
    if (m_pSinkList)
    {
        m_pSinkList->Release();
        m_pSinkList = nullptr;
    }
    RemoveAll();
    if (m_bOwnsModule && m_hModule)
        ::FreeLibrary(m_hModule);
    m_hModule = nullptr;
    // The bitmap is deselected first, since GDI will not delete one that is still selected in a
    // DC.
    m_dcWork.SetBitmap(nullptr);
    if (m_hbmWork)
        ::DeleteObject(m_hbmWork);
    m_hbmWork = nullptr;
    m_pWorkBits = nullptr;
}

CWVPOffice2007Images* AFX_CDECL CWVPOffice2007Images::Instance()
{
    // Two threads making the first call together would otherwise each create a set.
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    if (!g_pInstance)
    {
        g_pInstance = new CWVPOffice2007Images;
        // Torn down with the framework's other process-wide objects, while GDI is still there.
        AfxRegisterExitHandler(&DestroyInstance, nullptr);
    }
    return g_pInstance;
}

BOOL CWVPOffice2007Images::SetHandle(HMODULE hModule, LPCWSTR lpszIniName, BOOL bOwnsModule)
{
    // Passing the module already held does not free it, so the INI name alone can be changed.
    if (m_bOwnsModule && m_hModule && m_hModule != hModule)
        ::FreeLibrary(m_hModule);
    // Names given as text have dots turned to underscores, so Blue.ini looks for Blue_ini; a
    // numeric resource id is passed on untouched. The null test comes first because IS_INTRESOURCE
    // also accepts null.
    CString name = lpszIniName && !IS_INTRESOURCE(lpszIniName) ? lpszIniName : WVP_OFFICE2007_INI_RESOURCE;
    name.Replace(L'.', L'_');
    LPCWSTR resourceName = lpszIniName && IS_INTRESOURCE(lpszIniName) ? lpszIniName : (LPCWSTR)name;
    m_bOwnsModule = bOwnsModule;
    m_hModule = hModule;
    m_pIniStart = m_pIniEnd = nullptr;
    RemoveAll();

    // Only the set's own INI counts: no other text resource of the module (a skin's INI, say)
    // stands in for a missing one.
    HRSRC resource = hModule ? ::FindResourceW(hModule, resourceName, kIniResourceType) : nullptr;
    HGLOBAL loaded = resource ? ::LoadResource(hModule, resource) : nullptr;
    const char* text = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    DWORD size = resource ? ::SizeofResource(hModule, resource) : 0;
    if (text && size > 0)
    {
        // Lines are split on single bytes, so a text that begins with the UTF-16 mark FF FE is not
        // taken and the set counts as having no INI.
        bool utf16 = size >= 2 && (BYTE)text[0] == 0xFF && (BYTE)text[1] == 0xFE;
        if (!utf16)
        {
            // Set before the check because HasSection reads through these two pointers.
            m_pIniStart = text;
            m_pIniEnd = text + size;
            // A text without a single section header holds no colours or parts: not an image set.
            if (!HasSection())
                m_pIniStart = m_pIniEnd = nullptr;
        }
    }
    // Sent even when no INI text was found, so the event does not by itself mean that the set is
    // usable.
    if (m_pSinkList)
        m_pSinkList->SendEvent(WVP_OFFICE2007IMAGES_CHANGED, 0, 0, 0);
    return m_pIniStart != nullptr;
}

// Returns TRUE for an empty line too; FALSE means only that the text is used up or absent.
BOOL CWVPOffice2007Images::ReadLine(const char*& pos, CString& line) const
{
    if (!m_pIniStart || pos >= m_pIniEnd)
        return FALSE;
    const char* end = pos;
    while (end < m_pIniEnd && *end != '\r' && *end != 0)
        ++end;
    // The last line counts whether or not a carriage return ends it; a NUL (the padding of a
    // resource) ends the text.
    int length = (int)(end - pos);
    line.Empty();
    if (length > 0)
    {
        int wide = ::MultiByteToWideChar(CP_THREAD_ACP, 0, pos, length, nullptr, 0);
        if (wide > 0)
        {
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, pos, length, line.GetBufferSetLength(wide), wide);
            line.ReleaseBufferSetLength(wide);
        }
    }
    if (end < m_pIniEnd && *end == 0)
        pos = m_pIniEnd;
    else
        pos = end < m_pIniEnd ? end + 1 : end;
    // A carriage return with its line feed counts as one line end; a line feed alone does not end
    // a line.
    if (pos < m_pIniEnd && *pos == '\n')
        ++pos;
    return TRUE;
}

// Trims the line and cuts its comment; FALSE when nothing is left of it.
static BOOL CleanLine(CString& line)
{
    line.TrimLeft();
    if (line.IsEmpty())
        return FALSE;
    int comment = line.Find(L';');
    if (comment == 0)
        return FALSE;
    if (comment > 0)
        line = line.Left(comment);
    if (line.IsEmpty())
        return FALSE;
    // Upper-casing the whole line lets GetValue match sections and keys in any case, as it does
    // the same to its arguments.
    line.MakeUpper();
    return TRUE;
}

BOOL CWVPOffice2007Images::HasSection() const
{
    const char* pos = m_pIniStart;
    CString line;
    while (ReadLine(pos, line))
        if (CleanLine(line) && line[0] == L'[')
            return TRUE;
    return FALSE;
}

CString CWVPOffice2007Images::GetValue(LPCWSTR lpszSection, LPCWSTR lpszKey) const
{
    if (!m_pIniStart || !lpszSection || !lpszKey)
        return CString();
    CString section(lpszSection), key(lpszKey);
    section.MakeUpper();
    key.MakeUpper();
    bool inSection = false;
    const char* pos = m_pIniStart;
    CString line;
    while (ReadLine(pos, line))
    {
        if (!CleanLine(line))
            continue;
        if (line[0] == L'[')
        {
            if (inSection)
                break; // only the first section of the name is searched
            // Strips the brackets: [IMAGES] is 8 characters long, so Mid(1, 6) leaves IMAGES.
            inSection = line.GetLength() >= 2 && line.Mid(1, line.GetLength() - 2) == section;
            continue;
        }
        if (!inSection)
            continue;
        int equals = line.Find(L'=');
        if (equals <= 0)
            continue;
        CString entry = line.Left(equals);
        entry.TrimRight();
        if (entry != key)
            continue;
        // The value runs from the first equals sign, and the first matching key wins; later
        // duplicates are not looked at.
        CString value = line.Mid(equals + 1);
        value.Trim();
        return value;
    }
    return CString();
}

COLORREF CWVPOffice2007Images::GetImageColor(LPCWSTR lpszSection, LPCWSTR lpszKey) const
{
    CString value = GetValue(lpszSection, lpszKey);
    int length = value.GetLength();
    // The limit of 64 leaves room in text for the closing zero.
    if (length == 0 || length > 64)
        return (COLORREF)-1;
    char text[65];
    for (int i = 0; i < length; ++i)
    {
        WCHAR ch = value[i];
        if (ch > 0x7F)
            return (COLORREF)-1;
        text[i] = (char)ch;
    }
    text[length] = 0;
    // Three numbers of 0 to 255 and nothing else; anything else is no colour at all.
    const char* p = text;
    int rgb[3];
    for (int& component : rgb)
        if (!ReadComponent(p, component))
            return (COLORREF)-1;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return (COLORREF)-1;
    return RGB(rgb[0], rgb[1], rgb[2]);
}

CWVPOffice2007Image* CWVPOffice2007Images::LoadFile(LPCWSTR lpszPartName)
{
    CWVPLockGuard guard(m_lock);
    if (!m_hModule || !lpszPartName)
        return nullptr;
    void* cached = nullptr;
    if (m_mapImages.Lookup(lpszPartName, cached))
        return static_cast<CWVPOffice2007Image*>(cached);
    CString resource = GetValue(L"Images", lpszPartName);
    // A part not listed under Images is looked up by its own name.
    if (resource.IsEmpty())
        resource = lpszPartName;
    // A value such as BARS\TOP.BMP becomes BARS_TOP_BMP.
    resource.Replace(L'.', L'_');
    resource.Replace(L'\\', L'_');
    CWVPOffice2007Image* image = new CWVPOffice2007Image(this);
    if (!image->LoadFile(m_hModule, resource))
    {
        // A new CCmdTarget starts with one reference, so this deletes the object. The failure is
        // not cached: the next request tries the resource again.
        image->InternalRelease();
        return nullptr;
    }
    m_mapImages.SetAt(lpszPartName, image);
    return image;
}

// Drops the cache's one reference to each picture, so pointers handed out earlier by LoadFile must
// not be used afterwards.
void CWVPOffice2007Images::RemoveAll()
{
    CWVPLockGuard guard(m_lock);
    for (POSITION pos = m_mapImages.GetStartPosition(); pos;)
    {
        CString name;
        void* image = nullptr;
        m_mapImages.GetNextAssoc(pos, name, image);
        static_cast<CWVPOffice2007Image*>(image)->InternalRelease();
    }
    m_mapImages.RemoveAll();
}

EventSinkList* CWVPOffice2007Images::GetEventSinkList(BOOL bCreate)
{
    if (!m_pSinkList && bCreate)
        m_pSinkList = new EventSinkList;
    return m_pSinkList;
}
