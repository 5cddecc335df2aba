#pragma once
// The options every bar and control of one manager reads; owned by the manager
// (CWVPCommandBarManager::GetCommandBarsOptions).
#include "platform/mfc/Mfc.h"

class CWVPPropExchange;

// How popups open (CWVPCommandBarManagerOptions::animationType): the system's choice, one of the
// three kinds at random, a fixed kind, or none.
enum WVPPopupAnimation
{
    wvpAnimateSystem = 0,
    wvpAnimateRandom = 1,
    wvpAnimateUnfold = 2,
    wvpAnimateSlide = 3,
    wvpAnimateFade = 4,
    wvpAnimateNone = 5,
};

class CWVPCommandBarManagerOptions
{
  public:
    CWVPCommandBarManagerOptions();

    // Menus never hide their rarely used items (on by default: short menus are a program's choice).
    BOOL bAlwaysShowFullMenus;
    // A short menu shows its hidden items by itself: resting on its expand button, or on the item
    // that opened it, for a while.
    BOOL bShowFullAfterDelay;
    // Controls show the shortcut texts of the manager's shortcut table.
    BOOL bAutoUpdateShortcuts;
    // A selected control shows its description in the frame's status line.
    BOOL bShowStatusDescriptions;
    // The idle update disables controls whose command has no handler.
    BOOL bDisableCommandIfNoHandler;
    // Floating tool bars hide while their frame is inactive.
    BOOL bSyncFloatingBars;
    // Docked tool bars always keep room for their chevron, whose popup then offers customizing.
    BOOL bAlwaysShowExpandButton;
    // A double click floats a docked bar.
    BOOL bDblClickFloat;
    // Set whenever bars move, show or hide, or a command is recorded as used: the saved state is
    // out of date.
    BOOL bLayoutChanged;
    // Tooltips of the bars' controls; with the control's shortcut appended; on popup bars too.
    BOOL bToolBarScreenTips;
    BOOL bToolBarAccelTips;
    BOOL bShowPopupBarToolTips;
    // How popups open (WVPPopupAnimation).
    int animationType;
    // The commands the user ran that short menus keep showing (id -> TRUE).
    CMap<UINT, UINT, BOOL, BOOL> usedCommands;

    // Saves or loads the menu options and the used commands. A load reads everything first and
    // changes nothing when the stream is damaged (FALSE, or the archive's exception).
    BOOL DoPropExchange(CWVPPropExchange* pPX);
};
