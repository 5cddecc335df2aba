#pragma once
// CWVPRibbonBarControlQuickAccessPopup: the small drop-down button at the end of the ribbon's quick
// access bar. It opens the customize menu that the ribbon builds for it; the more popup shows a
// copy of it after the overflowing commands.
#include "uilib/commandbars/ControlPopup.h"

class CWVPRibbonBar;

// Ids of the quick access bar's own buttons.
const int WVP_ID_RIBBONCUSTOMIZEQUICKACCESS = 9603;
const int WVP_ID_RIBBONQUICKACCESSMORE = 9611;
// The menus the ribbon builds its context menus from (the application's resources): the customize
// menu of the quick access bar and the context menu of every other control.
const UINT WVP_IDR_RIBBONCUSTOMIZEMENU = 9601;
const UINT WVP_IDR_RIBBONCONTEXTMENU = 9602;
// Items of those menus.
const int WVP_ID_QUICKACCESSREMOVE = 9605;
const int WVP_ID_QUICKACCESSADD = 9606;
const int WVP_ID_QUICKACCESSCUSTOMIZE = 9607;
const int WVP_ID_QUICKACCESSBELOW = 9608;
const int WVP_ID_QUICKACCESSSHOWABOVE = 9609;
const int WVP_ID_QUICKACCESSABOVE = 9610;
const int WVP_ID_RIBBONMINIMIZE = 9612;
// Stands for the list of offered commands, and the list's header label.
const int WVP_ID_QUICKACCESSCOMMANDS = 9613;
const int WVP_ID_QUICKACCESSCOMMANDSHEADER = 9614;
// Placeholders of the menu resources renumbered to 9607, 9608 and 9610 when the menu is built.
const int WVP_ID_QUICKACCESSCUSTOMIZEPLACEHOLDER = 9616;
const int WVP_ID_QUICKACCESSBELOWPLACEHOLDER = 9617;
const int WVP_ID_QUICKACCESSABOVEPLACEHOLDER = 9618;
// The caption of item 9607 when the quick access bar may not be customised but the manager
// offers its customisation.
const UINT WVP_IDS_RIBBONCUSTOMIZECOMMANDS = 9161;
// Sent to the site frame with every context menu built, before it shows (wParam: the ribbon,
// lParam: the popup bar), so that the application can change it.
const UINT WVP_WM_RIBBONCONTEXTMENU = 10332;

class CWVPRibbonBarControlQuickAccessPopup : public CWVPControlPopup
{
    DECLARE_SERIAL(CWVPRibbonBarControlQuickAccessPopup)

  public:
    CWVPRibbonBarControlQuickAccessPopup();

    BOOL OnSetPopup(BOOL open) override;
    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CWVPControl* Clone(BOOL recursive = FALSE) override;

    // The size of both quick access buttons: a row high, 13/22 of that wide.
    static CSize AFX_CDECL GetButtonSizeFor(CWVPRibbonBar* pRibbon);
    // The ribbon the button works for: its bar, or the ribbon of the more popup it lies on.
    static CWVPRibbonBar* AFX_CDECL RibbonOf(CWVPCommandBar* pBar);
};
