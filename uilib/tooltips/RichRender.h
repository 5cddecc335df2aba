// CWVPRichRender: measures and draws rich text (RTF, or plain text) on any device context without
// a window, through the system's windowless rich-edit text services, whose text host it is. The
// rich-text tooltip uses it.
#pragma once

#include "platform/mfc/Mfc.h"

#include <richedit.h>
#include <textserv.h>

class CWVPRichRender : public CCmdTarget
{
  public:
    CWVPRichRender();
    ~CWVPRichRender() override;
    CWVPRichRender(const CWVPRichRender&) = delete;
    CWVPRichRender& operator=(const CWVPRichRender&) = delete;

    BOOL HasTextServices() const
    {
        return m_pTextServices != nullptr;
    }
    void SetDefaultCharFormat(const CHARFORMATW& format);
    // Text that starts with an RTF header is read as RTF, filtered to what a tip needs (the plain
    // text when nothing of it reads, or when it fails WVPFilterRtf); any other text as it stands. A
    // long text is cut to the length a tip can show, RTF before the services read it. Answers the
    // number of characters held; 0 for no text.
    int SetText(LPCWSTR text);
    // The bytes of RTF the text services read at the last SetText (0 for a text not read as RTF).
    size_t GetStreamedBytes() const
    {
        return m_nStreamedBytes;
    }
    // The text as the text services hold it (plain, without formatting); empty without them.
    CString GetText() const;
    // Whether the last layout reported its wanted size (EN_REQUESTRESIZE) rather than being asked.
    BOOL WasResizeRequested() const
    {
        return m_bResizeRequested;
    }
    // The narrowest layout width that keeps the height the text has at the given width, with that
    // height; (0, 0) without text services.
    CSize GetTextExtent(CDC* dc, int width);
    void DrawText(CDC* dc, CRect rect);

    // The size the text services ask for when laid out at the given width (its height is what the
    // measuring compares).
    CSize LayoutAt(HDC dc, int width);

  private:
    // Cuts the text the services hold to the longest a tip keeps after a stream-in that read the
    // given number of characters; answers the number of characters held.
    int CutText(int read);

    class XTextHost : public ITextHost
    {
      public:
        explicit XTextHost(CWVPRichRender* owner) : m_pOwner(owner)
        {
        }

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
        ULONG STDMETHODCALLTYPE AddRef() override
        {
            return 1;
        }
        ULONG STDMETHODCALLTYPE Release() override
        {
            return 1;
        }
        HDC STDMETHODCALLTYPE TxGetDC() override
        {
            return nullptr;
        }
        INT STDMETHODCALLTYPE TxReleaseDC(HDC) override
        {
            return 0;
        }
        BOOL STDMETHODCALLTYPE TxShowScrollBar(INT, BOOL) override
        {
            return FALSE;
        }
        BOOL STDMETHODCALLTYPE TxEnableScrollBar(INT, INT) override
        {
            return FALSE;
        }
        BOOL STDMETHODCALLTYPE TxSetScrollRange(INT, LONG, INT, BOOL) override
        {
            return FALSE;
        }
        BOOL STDMETHODCALLTYPE TxSetScrollPos(INT, INT, BOOL) override
        {
            return FALSE;
        }
        void STDMETHODCALLTYPE TxInvalidateRect(LPCRECT, BOOL) override
        {
        }
        void STDMETHODCALLTYPE TxViewChange(BOOL) override
        {
        }
        BOOL STDMETHODCALLTYPE TxCreateCaret(HBITMAP, INT, INT) override
        {
            return FALSE;
        }
        BOOL STDMETHODCALLTYPE TxShowCaret(BOOL) override
        {
            return FALSE;
        }
        BOOL STDMETHODCALLTYPE TxSetCaretPos(INT, INT) override
        {
            return FALSE;
        }
        BOOL STDMETHODCALLTYPE TxSetTimer(UINT, UINT) override
        {
            return FALSE;
        }
        void STDMETHODCALLTYPE TxKillTimer(UINT) override
        {
        }
        void STDMETHODCALLTYPE TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override
        {
        }
        void STDMETHODCALLTYPE TxSetCapture(BOOL) override
        {
        }
        void STDMETHODCALLTYPE TxSetFocus() override
        {
        }
        void STDMETHODCALLTYPE TxSetCursor(HCURSOR, BOOL) override
        {
        }
        BOOL STDMETHODCALLTYPE TxScreenToClient(LPPOINT) override
        {
            return FALSE;
        }
        BOOL STDMETHODCALLTYPE TxClientToScreen(LPPOINT) override
        {
            return FALSE;
        }
        HRESULT STDMETHODCALLTYPE TxActivate(LONG*) override
        {
            return E_FAIL;
        }
        HRESULT STDMETHODCALLTYPE TxDeactivate(LONG) override
        {
            return E_FAIL;
        }
        HRESULT STDMETHODCALLTYPE TxGetClientRect(LPRECT rect) override;
        HRESULT STDMETHODCALLTYPE TxGetViewInset(LPRECT inset) override;
        HRESULT STDMETHODCALLTYPE TxGetCharFormat(const CHARFORMATW** format) override;
        HRESULT STDMETHODCALLTYPE TxGetParaFormat(const PARAFORMAT** format) override;
        COLORREF STDMETHODCALLTYPE TxGetSysColor(int index) override
        {
            return ::GetSysColor(index);
        }
        HRESULT STDMETHODCALLTYPE TxGetBackStyle(TXTBACKSTYLE* style) override;
        HRESULT STDMETHODCALLTYPE TxGetMaxLength(DWORD* length) override;
        HRESULT STDMETHODCALLTYPE TxGetScrollBars(DWORD* bars) override;
        HRESULT STDMETHODCALLTYPE TxGetPasswordChar(WCHAR*) override
        {
            return S_FALSE;
        }
        HRESULT STDMETHODCALLTYPE TxGetAcceleratorPos(LONG* position) override;
        HRESULT STDMETHODCALLTYPE TxGetExtent(LPSIZEL) override
        {
            return E_NOTIMPL;
        }
        HRESULT STDMETHODCALLTYPE OnTxCharFormatChange(const CHARFORMATW*) override
        {
            return E_FAIL;
        }
        HRESULT STDMETHODCALLTYPE OnTxParaFormatChange(const PARAFORMAT*) override
        {
            return E_FAIL;
        }
        HRESULT STDMETHODCALLTYPE TxGetPropertyBits(DWORD mask, DWORD* bits) override;
        HRESULT STDMETHODCALLTYPE TxNotify(DWORD notification, void* data) override;
        HIMC STDMETHODCALLTYPE TxImmGetContext() override
        {
            return nullptr;
        }
        void STDMETHODCALLTYPE TxImmReleaseContext(HIMC) override
        {
        }
        HRESULT STDMETHODCALLTYPE TxGetSelectionBarWidth(LONG* width) override;

      private:
        CWVPRichRender* m_pOwner;
    };

    XTextHost m_xTextHost;
    ITextServices* m_pTextServices;
    CHARFORMATW m_charFormat;
    PARAFORMAT m_paraFormat;
    HMODULE m_hLibrary;
    // The rectangle of the layout or drawing under way: the text services take it as the client
    // area, and measure their wanted size from its origin.
    RECT m_rcLayout;
    int m_nRequestedWidth;
    int m_nRequestedHeight;
    BOOL m_bResizeRequested;
    size_t m_nStreamedBytes = 0;
};
