#include "uilib/controls/ListCtrl.h"

#include "uilib/foundation/BufferDC.h"

IMPLEMENT_DYNAMIC(CWVListCtrlBase, CListCtrl)

CWVListCtrlBase::CWVListCtrlBase() : m_bInitPending(TRUE)
{
}

CWVListCtrlBase::~CWVListCtrlBase() = default;

BOOL CWVListCtrlBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    HWND hHeader = ::GetDlgItem(m_hWnd, 0);
    if (hHeader && pNMHDR->hwndFrom == hHeader && CWVListBase::OnNotify(wParam, lParam, pResult))
        return TRUE;
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

IMPLEMENT_DYNAMIC(CWVListCtrl, CWVListCtrlBase)

CWVListCtrl::CWVListCtrl()
{
    BindList(this);
}

CWVListCtrl::~CWVListCtrl() = default;

BOOL CWVListCtrl::PreCreateWindow(CREATESTRUCTW& cs)
{
    // WM_CREATE initialises the list part of a control made here.
    m_bInitPending = FALSE;
    return CWVListCtrlBase::PreCreateWindow(cs);
}

void CWVListCtrl::PreSubclassWindow()
{
    CWVListCtrlBase::PreSubclassWindow();
    if (m_bInitPending)
    {
        m_bInitPending = FALSE;
        InitList();
    }
}

void CWVListCtrl::OnPaint()
{
    // What waits to be repainted, before the paint takes it: the cells that changed, often far
    // apart. The list draws only the rows the buffer's clip region reaches, and the bounding box
    // of the cells would reach every row between them.
    CRgn rgnUpdate;
    rgnUpdate.CreateRectRgn(0, 0, 0, 0);
    const bool bComplexUpdate = ::GetUpdateRgn(m_hWnd, rgnUpdate, FALSE) == COMPLEXREGION;
    CPaintDC dcPaint(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The header is painted again only when the painted area reaches it: repainting it with every
    // cell that changes would cost more than the cell.
    bool bHeaderReached = false;
    if (CHeaderCtrl* pHeader = GetListHeader())
    {
        CRect rcHeader, rcReached;
        pHeader->GetWindowRect(&rcHeader);
        ScreenToClient(&rcHeader);
        bHeaderReached = rcReached.IntersectRect(&rcHeader, &dcPaint.m_ps.rcPaint) != FALSE;
        dcPaint.ExcludeClipRect(&rcHeader);
    }
    {
        CWVPBufferDC dc(dcPaint);
        if (bComplexUpdate)
            ::ExtSelectClipRgn(dc.m_hDC, rgnUpdate, RGN_AND);
        dc.FillSolidRect(&rcClient, IsWindowEnabled() ? GetBackColor() : ::GetSysColor(COLOR_BTNFACE));
        if (GetListHeader())
            FillSortColumn(&dc, rcClient);
        DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
        CHeaderCtrl* pHeader = GetListHeader();
        if (pHeader && bHeaderReached)
        {
            pHeader->Invalidate();
            pHeader->UpdateWindow();
        }
    }
}

BOOL CWVListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW)
    {
        LRESULT result = CDRF_DODEFAULT;
        OnCustomDraw(reinterpret_cast<NMHDR*>(lParam), &result);
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    return CWVListCtrlBase::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CWVListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE: {
        const LRESULT result = CWVListCtrlBase::WindowProc(message, wParam, lParam);
        if (result != -1)
            InitList();
        return result;
    }
    case WM_SETTINGCHANGE: {
        const LRESULT result = CWVListCtrlBase::WindowProc(message, wParam, lParam);
        RefreshColors();
        return result;
    }
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        if (wParam)
            break; // painting into a given DC is the list's own
        OnPaint();
        return 0;
    case WM_PRINTCLIENT:
        DefWindowProc(WM_ERASEBKGND, wParam, 0);
        return DefWindowProc(WM_PRINTCLIENT, wParam, lParam);
    case WM_DESTROY:
        if (m_bPersistColumns)
            SaveColumnWidths();
        break;
    default:
        break;
    }
    return CWVListCtrlBase::WindowProc(message, wParam, lParam);
}
