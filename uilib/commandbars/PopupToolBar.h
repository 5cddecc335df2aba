#pragma once
// CWVPPopupToolBar: a popup bar laid out like a tool bar (bar type 1) rather than a menu; the
// ribbon's popups of groups and overflowing commands derive from it.
#include "uilib/commandbars/PopupBar.h"

class CWVPPopupToolBar : public CWVPPopupBar
{
    DECLARE_SERIAL(CWVPPopupToolBar)

  public:
    CWVPPopupToolBar();

    // A new popup tool bar (one reference for the caller) of the manager.
    static CWVPPopupToolBar* AFX_CDECL CreatePopupToolBar(CWVPCommandBarManager* manager);

    CSize CalcDynamicLayout(int length, DWORD mode) override;
};
