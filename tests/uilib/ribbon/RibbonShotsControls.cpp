// ribbon-controls.png: the ordinary command-bar controls as the ribbon theme draws them, from the
// shipped image set, photographed from the screen: a ribbon whose groups hold group buttons, split
// buttons, a grouping strip, check box, radio button, edit and combo fields; a docked tool bar with
// buttons in their states, split buttons and its expand button; an open menu with a hot item,
// check and radio marks, a disabled item, a submenu item and a split item; and a status bar with
// its light and dark parts and its switches.
#include <windows.h>

#include "DibCanvas.h"
#include "PngWriter.h"
#include "RibbonFrame.h"
#include "RibbonShots.h"
#include "SkinGallery.h"
#include "TileIcons.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarPane.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/ImageManager.h"

#include <stdio.h>

namespace
{
// Fills a ribbon, a tool bar, a status bar and a menu with controls whose hot, pressed, checked
// and disabled states are set by hand, so no mouse input is needed, then captures the frame's area
// of the screen with the menu open over it. The Fill functions and MakeMenu create controls
// through the two AddTo helpers; WriteControls joins the parts, and its order matters: icons,
// bars, layout and painting come first, then the menu, then the capture. The theme is set before
// the frame is built and reset after it is gone.
const UINT kIconFirst = 8100;
const int kIconCount = rwtest::kTileIconCount;
const int kWidth = 900;
const int kHeight = 560;

// Makes a control from its type and id, then gives it caption and style. The control is returned
// so that a caller can chain one state call onto it.
CWVPControl* AddTo(CWVPControls* controls, int type, UINT id, LPCWSTR caption, int style = 0)
{
    CWVPControl* control = controls->AddByType(type, id);
    control->SetCaption(caption);
    control->SetStyle(style);
    return control;
}

// The same for a ribbon group, whose Add takes the caption itself.
CWVPControl* AddTo(CWVPRibbonGroup* group, int type, UINT id, LPCWSTR caption, int style = 0)
{
    CWVPControl* control = group->Add(type, id, caption);
    control->SetStyle(style);
    return control;
}

void FillRibbon(ribbontest::Frame& f)
{
    CWVPRibbonTab* home = f.ribbon->AddTab(L"&Home");
    f.ribbon->AddTab(L"&Insert");
    f.ribbon->AddTab(L"&View");
    CWVPRibbonGroup* clipboard = home->GetGroups()->Add(L"Clipboard", 7100);
    clipboard->ShowOptionButton(TRUE);
    AddTo(clipboard, wvpControlSplitButtonPopup, kIconFirst, L"Paste", wvpButtonIconAndCaptionBelow);
    AddTo(clipboard, wvpControlButton, kIconFirst + 1, L"Cut", wvpButtonIconAndCaption)->SetSelectedState(1);
    AddTo(clipboard, wvpControlButton, kIconFirst + 2, L"Copy", wvpButtonIconAndCaption);
    // State 4 is the value that the menu's split item gets in WriteControls, there for the mouse
    // over its item part.
    AddTo(clipboard, wvpControlSplitButtonPopup, kIconFirst + 3, L"Format", wvpButtonIconAndCaption)
        ->SetSelectedState(4);

    // Two strips of a grouping group: three buttons (one hot, one checked) and a lone split button.
    CWVPRibbonGroup* font = home->GetGroups()->Add(L"Font", 7101);
    font->SetControlsGrouping(TRUE);
    AddTo(font, wvpControlButton, kIconFirst + 4, L"Bold", wvpButtonIcon);
    AddTo(font, wvpControlButton, kIconFirst + 5, L"Italic", wvpButtonIcon)->SetSelectedState(1);
    AddTo(font, wvpControlButton, kIconFirst + 6, L"Underline", wvpButtonIcon)->SetChecked(TRUE);
    AddTo(font, wvpControlSplitButtonPopup, kIconFirst + 7, L"Colour", wvpButtonIcon)->SetBeginGroup(TRUE);
    // Begins a further run, so that the split button stands alone between its neighbours: Bold,
    // Italic, Underline, then Colour, then Left, Centre. The ids start again at kIconFirst, so
    // Left shares its id with Paste.
    AddTo(font, wvpControlButton, kIconFirst, L"Left", wvpButtonIcon)->SetBeginGroup(TRUE);
    AddTo(font, wvpControlButton, kIconFirst + 1, L"Centre", wvpButtonIcon);

    CWVPRibbonGroup* options = home->GetGroups()->Add(L"Options", 7102);
    AddTo(options, wvpControlCheckBox, 8200, L"Keep ratio")->SetChecked(TRUE);
    AddTo(options, wvpControlRadioButton, 8201, L"Fast");
    AddTo(options, wvpControlRadioButton, 8202, L"Best")->SetChecked(TRUE);

    CWVPRibbonGroup* fields = home->GetGroups()->Add(L"Fields", 7103);
    CWVPControl* spin = AddTo(fields, wvpControlEdit, 8203, L"Width");
    // AddTo returns the base type and the cast is unchecked, so it holds only while the control is
    // created as wvpControlEdit.
    static_cast<CWVPControlEdit*>(spin)->ShowSpinButtons(TRUE);
    static_cast<CWVPControlEdit*>(spin)->SetEditText(L"640");
    AddTo(fields, wvpControlComboBox, 8204, L"Codec");
    AddTo(fields, wvpControlEdit, 8205, L"Title")->SetEnabled(FALSE);
}

// Puts the button states side by side: normal, hot, pressed, checked, checked and hot, disabled.
// The split buttons, a popup and enough further buttons to overflow the bar follow.
void FillToolBar(CWVPToolBar* bar)
{
    CWVPControls* controls = bar->GetControls();
    AddTo(controls, wvpControlButton, kIconFirst, L"Normal");
    AddTo(controls, wvpControlButton, kIconFirst + 1, L"Hot")->SetSelectedState(1);
    // Selected as well as pressed, as a button is while the mouse is held down on it. The pointer
    // is kept because two states have to be set.
    CWVPControl* pressed = AddTo(controls, wvpControlButton, kIconFirst + 2, L"Pressed");
    pressed->SetSelectedState(1);
    pressed->SetPressed(1);
    AddTo(controls, wvpControlButton, kIconFirst + 3, L"Checked")->SetChecked(TRUE);
    CWVPControl* checkedHot = AddTo(controls, wvpControlButton, kIconFirst + 4, L"Checked, hot");
    checkedHot->SetChecked(TRUE);
    checkedHot->SetSelectedState(1);
    AddTo(controls, wvpControlButton, kIconFirst + 5, L"Disabled")->SetEnabled(FALSE);
    CWVPControl* split = AddTo(controls, wvpControlSplitButtonPopup, kIconFirst + 6, L"&Undo", wvpButtonIconAndCaption);
    split->SetBeginGroup(TRUE);
    // Redo and Print take states 4 and 5, so that two selected states of a split button can be
    // compared with Undo, which is left unselected.
    AddTo(controls, wvpControlSplitButtonPopup, kIconFirst + 7, L"Redo", wvpButtonIconAndCaption)->SetSelectedState(4);
    AddTo(controls, wvpControlSplitButtonPopup, kIconFirst, L"Print", wvpButtonIconAndCaption)->SetSelectedState(5);
    AddTo(controls, wvpControlPopup, 0, L"&View");
    // More than the frame's width holds: the expand button shows that some are hidden.
    for (int i = 0; i < 40; ++i)
        AddTo(controls, wvpControlButton, kIconFirst + UINT(i % kIconCount), L"More");
}

// Builds the menu without opening it. The caller opens it and ends with InternalRelease.
// WriteControls finds the split item by its position, so the order of the items here matters.
CWVPPopupBar* MakeMenu(CWVPCommandBarManager* manager)
{
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(manager);
    CWVPControls* controls = popup->GetControls();
    // The menu's items keep the states they are given: no command updates them.
    AddTo(controls, wvpControlButton, kIconFirst, L"&New\tCtrl+N");
    AddTo(controls, wvpControlButton, kIconFirst + 1, L"&Open...\tCtrl+O")->SetSelectedState(1);
    AddTo(controls, wvpControlButton, 8300, L"&Word wrap")->SetChecked(TRUE);
    CWVPControl* radio = AddTo(controls, wvpControlRadioButton, 8301, L"&Large icons");
    radio->SetChecked(TRUE);
    AddTo(controls, wvpControlButton, 8302, L"&Disabled, checked")->SetChecked(TRUE);
    // Reaches the item just added through the count, since the chained call above used up the
    // pointer: five items so far, so index 4.
    controls->GetAt(controls->GetCount() - 1)->SetEnabled(FALSE);
    AddTo(controls, wvpControlButton, kIconFirst + 5, L"Disabled &item")->SetEnabled(FALSE);
    AddTo(controls, wvpControlPopup, 0, L"&Recent files")->SetBeginGroup(TRUE);
    AddTo(controls, wvpControlSplitButtonPopup, kIconFirst + 6, L"&Split item");
    AddTo(controls, wvpControlButton, 0, L"E&xit\tAlt+F4")->SetBeginGroup(TRUE);
    // Runs after the last item is added so that it reaches the whole menu. The flag is or-ed in to
    // keep the flags an item already has.
    for (int i = 0; i < controls->GetCount(); ++i)
        controls->GetAt(i)->SetFlags(controls->GetAt(i)->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
    return popup;
}

// Returns true only when the menu opened and the PNG was written; ok stays false on the path where
// the menu fails to open.
bool WriteControls(const std::string& folder)
{
    CWVPPaintManager::SetTheme(wvpThemeRibbon);
    bool ok = false;
    {
        ribbontest::Frame f(kWidth, kHeight);
        // The same ids are registered at 16 and at 32 pixels, so that small buttons and the large
        // Paste button can both find a picture of their size.
        rwtest::AddTileIcons(f.manager->GetImageManager(), kIconFirst, 16);
        rwtest::AddTileIcons(f.manager->GetImageManager(), kIconFirst, 32);
        FillRibbon(f);

        CWVPToolBar* toolBar = f.manager->AddToolBar(L"Standard", 8400);
        FillToolBar(toolBar);
        toolBar->ShowExpandButton(TRUE);
        // This option belongs to the manager, whereas the call above concerns this one tool bar.
        f.manager->GetCommandBarsOptions()->bAlwaysShowExpandButton = TRUE;

        // Allocated here and owned by this function: it is destroyed and deleted at the end of the
        // block, while the frame that is its parent window still exists.
        CWVPStatusBar* status = new CWVPStatusBar;
        status->Create(f.frame);
        status->SetCommandBars(f.manager);
        const UINT paneIds[] = {0, 8500, 8501};
        status->SetIndicators(paneIds, 3);
        status->GetPane(0)->SetText(L"Ready");
        status->GetPane(1)->SetText(L"3 files");
        status->GetPane(1)->SetWidth(90);
        status->GetPane(2)->SetText(L"42%");
        status->GetPane(2)->SetWidth(60);
        // Added after SetIndicators has set up the three text panes, whose indexes 0 to 2 are used
        // above.
        CWVPStatusBarSwitchPane* switches = status->AddPane(8502, 0, TRUE)->AsSwitchPane();
        const UINT ids[] = {kIconFirst + 2, kIconFirst + 3, kIconFirst + 4};
        switches->SetSwitches(ids, 3);
        // The switch is named by its command id and not by its position: kIconFirst + 3 is the
        // middle one of the three.
        switches->SetChecked(kIconFirst + 3);
        status->SetRibbonDividerIndex(1);

        // The frame is laid out, painted and its messages handled before the menu opens, so that
        // the menu appears over a finished window.
        f.ribbon->SelectTab(0);
        f.Relayout();
        ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        rwtest::SkinGallery::Pump();

        CWVPPopupBar* menu = MakeMenu(f.manager);
        menu->SetSite(f.frame->m_hWnd);
        // The point has to keep the menu over the frame, because the capture below takes in no
        // more than the frame's own rectangle.
        menu->SetPopupPoint(CPoint(520, 250));
        menu->SetOpenDirection(WVP_POPUP_OPENBELOW);
        if (menu->Popup(nullptr, FALSE))
        {
            // The split item is hot with the mouse over its item part.
            menu->SetSelected(7, FALSE);
            // Index 7 counts MakeMenu's items from 0: New, Open, Word wrap, Large icons, the two
            // disabled items, Recent files at 6, Split item at 7. An item inserted before it makes
            // both 7s point elsewhere.
            if (CWVPControl* splitItem = menu->GetControl(7))
                splitItem->SetSelectedState(4);
            ::RedrawWindow(f.frame->m_hWnd, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            ::RedrawWindow(menu->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            // Lets messages still waiting from the two repaints be handled before the screen is
            // read.
            rwtest::SkinGallery::Pump();
            RECT rc;
            ::GetWindowRect(f.frame->m_hWnd, &rc);
            // Sized from the window as it really stands, not from kWidth and kHeight, so the
            // canvas fits even if the frame was given another size.
            DibCanvas canvas(rc.right - rc.left, rc.bottom - rc.top);
            rwtest::CaptureScreen(f.frame->m_hWnd, canvas);
            const RECT all = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
            ok = rwtest::WritePng(folder + "/ribbon-controls.png", canvas, all);
            // Ends the menu's tracking before its reference is released below. A menu that never
            // opened skips this and goes straight to the release.
            menu->SetTrackingMode(0);
        }
        else
            printf("FAILED to open the menu\n");
        menu->InternalRelease();
        // The window goes first and the object after it, both before the frame leaves scope.
        status->DestroyWindow();
        delete status;
    }
    // Waits for the block to end, so that the frame and its bars are never repainted in the
    // default theme while being taken down.
    CWVPPaintManager::SetTheme(wvpThemeDefault);
    return ok;
}

ribbonshots::Picture g_controls("ribbon-controls.png", WriteControls);
} // namespace
