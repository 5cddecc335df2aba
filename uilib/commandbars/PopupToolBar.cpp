/*
 * Creates popup bars of the normal bar type through their MFC runtime class and ties them to a
 * manager; layout requests ignore the given length and mode.
 */
#include "uilib/commandbars/PopupToolBar.h"

IMPLEMENT_SERIAL(CWVPPopupToolBar, CWVPPopupBar, VERSIONABLE_SCHEMA | 0x21)

CWVPPopupToolBar::CWVPPopupToolBar()
{
    m_barType = wvpBarTypeNormal;
}

CWVPPopupToolBar* AFX_CDECL CWVPPopupToolBar::CreatePopupToolBar(CWVPCommandBarManager* manager)
{
    CWVPPopupToolBar* pBar = static_cast<CWVPPopupToolBar*>(RUNTIME_CLASS(CWVPPopupToolBar)->CreateObject());
    pBar->SetCommandBars(manager);
    return pBar;
}

CSize CWVPPopupToolBar::CalcDynamicLayout(int, DWORD)
{
    // Never wrapped into a forced length.
    return CalcPopupLayout(0);
}
