// The process-wide Office 2007 image set. An INI text stored as a "TEXTFILE" resource in a module
// describes it: section "Images" maps part names to bitmap resources, the other sections hold
// colours as "r g b" triples. Each part is loaded once into a cached CWVPOffice2007Image and drawn
// through the set's one 512 x 512 work bitmap, under the set's lock. Listeners hear of a new module
// through the attached EventSinkList (event WVP_OFFICE2007IMAGES_CHANGED).
//
// The set is torn down by the framework's exit handlers (before GDI goes away), never by a static
// destructor; Instance makes a fresh set if it is asked again afterwards.
#pragma once

#include "platform/mfc/Mfc.h"
#include "uilib/foundation/CriticalSection.h"

class CWVPOffice2007Image;
class EventSinkList;

// Sent to the listener list whenever SetHandle changes the module (parameters 0, 0, 0).
const UINT WVP_OFFICE2007IMAGES_CHANGED = 10575;

// The name of the set's own INI resource (type "TEXTFILE").
#define WVP_OFFICE2007_INI_RESOURCE L"OFFICE2007BLUE_INI"

class CWVPOffice2007Images : public CCmdTarget
{
  public:
    // A memory DC compatible with the screen that reselects the bitmap it displaced when it ends.
    class CBitmapDC
    {
      public:
        CBitmapDC();
        ~CBitmapDC();
        CBitmapDC(const CBitmapDC&) = delete;
        CBitmapDC& operator=(const CBitmapDC&) = delete;

        HDC GetSafeHdc() const
        {
            return m_hDC;
        }
        operator HDC() const
        {
            return m_hDC;
        }
        // Selects the bitmap (null: the displaced one again).
        void SetBitmap(HBITMAP hBitmap);

      private:
        HDC m_hDC = nullptr;
        HGDIOBJ m_hOldBitmap = nullptr;
    };

    CWVPOffice2007Images();
    ~CWVPOffice2007Images() override;

    // The process-wide set, made on the first call.
    static CWVPOffice2007Images* AFX_CDECL Instance();

    // Takes the INI text and bitmaps from the module: the INI resource is lpszIniName (null: the
    // set's own "OFFICE2007BLUE_INI"); every cached image is released. TRUE when the INI text
    // was found. With bOwnsModule the set frees the module when it is replaced or the set ends.
    BOOL SetHandle(HMODULE hModule, LPCWSTR lpszIniName = nullptr, BOOL bOwnsModule = FALSE);
    HMODULE GetHandle() const
    {
        return m_hModule;
    }
    // TRUE when an INI text is loaded.
    BOOL IsValid() const
    {
        return m_pIniStart != nullptr;
    }

    // The value of the key in the section, upper case, or empty.
    CString GetValue(LPCWSTR lpszSection, LPCWSTR lpszKey) const;
    // The colour of the key in the section, or (COLORREF)-1 when it is absent, empty or not a
    // valid "r g b" triple.
    COLORREF GetImageColor(LPCWSTR lpszSection, LPCWSTR lpszKey) const;

    // The cached image of a part, loaded on first use; null when there is no module, no name or
    // no loadable bitmap. The set owns it: it is valid until the next SetHandle.
    CWVPOffice2007Image* LoadFile(LPCWSTR lpszPartName);
    // Releases every cached image.
    void RemoveAll();

    // The listener list (made on first use when bCreate), released with the set.
    EventSinkList* GetEventSinkList(BOOL bCreate = TRUE);

    CWVPCriticalSection& GetLock()
    {
        return m_lock;
    }

  protected:
    // Reads the INI line at pos (up to a carriage return or the end of the text) and moves on.
    BOOL ReadLine(const char*& pos, CString& line) const;
    BOOL HasSection() const;

    HMODULE m_hModule = nullptr;
    const char* m_pIniStart = nullptr;
    const char* m_pIniEnd = nullptr;
    BOOL m_bOwnsModule = FALSE;
    CWVPCriticalSection m_lock;
    CBitmapDC m_dcWork;
    HBITMAP m_hbmWork = nullptr;
    DWORD* m_pWorkBits = nullptr;
    EventSinkList* m_pSinkList = nullptr;
    CMapStringToPtr m_mapImages; // part name -> CWVPOffice2007Image, one reference each

    static const int kWorkSize = 512;

    friend class CWVPOffice2007Image;
};
