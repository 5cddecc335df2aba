// CWVPToolTipContext::CHTMLToolTip: the library's tooltip window showing the tool's text as HTML in
// a hosted web-browser control, sized to the narrowest width that keeps the page's height. Without
// a browser engine on the system the tip shows nothing.
#pragma once

#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/tooltips/ToolTipContextToolTip.h"

#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>

class CWVPToolTipContext::CHTMLToolTip : public CWVPToolTipContextToolTip
{
  public:
    // What the width search needs of a page: resizing its window and reading its body's scroll size.
    class CPageMeasure
    {
      public:
        virtual ~CPageMeasure() = default;
        virtual BOOL Resize(int width, int height) = 0;
        virtual BOOL GetScrollSize(LONG* width, LONG* height) = 0;
    };

    // How long the first page may take to load before the tip gives up, in milliseconds.
    static const DWORD kPageLoadLimit = 3000;

    explicit CHTMLToolTip(CWVPToolTipContext* context);
    ~CHTMLToolTip() override;

    CSize CalcTipSize(TOOLITEM& tool) override;
    void DrawTipContent(CDC* dc, TOOLITEM& tool, CRect rect) override;
    void OnTipVisibleChanged(BOOL shown) override;

    // The narrowest width (at most twice the maximum) at which the page keeps the reference height;
    // a page wider than the window at that height gets its own scroll width. -1 when it cannot be read.
    static int SearchTipWidth(CPageMeasure& page, int maxWidth, LONG referenceHeight);
    // Runs the thread's messages, one per pass, until ready(data) holds or the limit passes. A
    // WM_QUIT taken meanwhile ends the wait and is posted again for the thread's own loop.
    static BOOL PumpUntil(BOOL (*ready)(void* data), void* data, DWORD limit);

  protected:
    DECLARE_INTERFACE_MAP()

    BEGIN_INTERFACE_PART(OleClientSite, IOleClientSite)
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;
    END_INTERFACE_PART(OleClientSite)

    BEGIN_INTERFACE_PART(DocHostUIHandler, IDocHostUIHandler)
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override;
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override;
    HRESULT STDMETHODCALLTYPE HideUI() override;
    HRESULT STDMETHODCALLTYPE UpdateUI() override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override;
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override;
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, OLECHAR*, OLECHAR**) override;
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override;
    END_INTERFACE_PART(DocHostUIHandler)

  private:
    BOOL CreateBrowser();
    CSize MeasurePage(const CString& text);

    CBitmap m_bitmap;
    CWnd m_wndHost;
    IWebBrowser2* m_pBrowser;
    // The first page never became ready: the tip shows nothing from then on, without waiting again.
    BOOL m_bBrowserFailed;
};
