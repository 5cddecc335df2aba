// The command-bar scene: the frame, its manager and bars, and the popups a picture opens.
#include "CommandBarScene.h"

#include "DibCanvas.h"
#include "PngWriter.h"

#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/MenuBar.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"

namespace
{
// Resource ids of CommandBarScene.rc.
const UINT kSceneMenu = 5100;
const UINT kStandardBar = 5101;
const UINT kFormatBar = 5102;
const UINT kToolsBar = 5103;
const UINT kFieldsBar = 5104;
// The menu items take the ids 5500 to 5571, clear of the 5201 to 5404 that the caption table uses.
const int kProfileFirst = 5500;
// Enough profiles for a menu taller than the screen.
const int kProfileCount = 72;
// The floating bar's width: two rows of its buttons.
const int kFloatingWidth = 80;

struct Caption
{
    int id;
    LPCWSTR text;
};
const Caption kCaptions[] = {
    {5201, L"New"},        {5202, L"Open"},   {5203, L"Save"},        {5206, L"Print"},   {5212, L"Cut"},
    {5213, L"Copy"},       {5214, L"Paste"},  {5301, L"Bold"},        {5302, L"Italic"},  {5303, L"Underline"},
    {5304, L"Align left"}, {5305, L"Centre"}, {5306, L"Align right"}, {5307, L"Justify"}, {5308, L"Bullets"},
    {5309, L"Numbering"},  {5310, L"Indent"}, {5311, L"Outdent"},     {5312, L"Borders"}, {5401, L"Convert"},
    {5402, L"Preview"},    {5403, L"Stop"},   {5404, L"Properties"},
};

// Matches by id over the controls already on the bar, so it has to run after LoadToolBar; on an
// empty bar it does nothing. A control whose id is not in the table keeps the caption it has.
void SetCaptions(CWVPCommandBar* bar)
{
    CWVPControls* controls = bar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i)
        for (const Caption& c : kCaptions)
            if (controls->GetAt(i)->GetID() == c.id)
                controls->GetAt(i)->SetCaption(c.text);
}

// Handles what is queued now and returns as soon as the queue is empty; it does not wait for
// messages still to come.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Null, destroyed and hidden windows all give an empty rectangle, which adds nothing to a union,
// so ShotRect need not know which windows are showing.
CRect ScreenRect(CWnd* wnd)
{
    CRect rc(0, 0, 0, 0);
    if (wnd && ::IsWindow(wnd->GetSafeHwnd()) && ::IsWindowVisible(wnd->GetSafeHwnd()))
        wnd->GetWindowRect(&rc);
    return rc;
}
} // namespace

namespace rwtest
{
CommandBarScene::CommandBarScene(CWVPPaintManager* theme, POINT at, BOOL visible, DWORD frameExStyle)
{
    if (theme)
    {
        // Installing a paint manager marks it custom: it keeps its own theme number.
        const int number = theme->m_nThemeNumber;
        CWVPPaintManager::SetCustomTheme(theme);
        theme->m_nThemeNumber = number;
    }
    // On the heap because an MFC frame window deletes itself once its window is destroyed; the
    // destructor therefore calls DestroyWindow and no delete.
    frame = new CFrameWnd();
    frame->Create(nullptr, L"Reelwright", WS_OVERLAPPEDWINDOW, CRect(at.x, at.y, at.x + kWidth, at.y + kHeight),
                  nullptr, nullptr, frameExStyle);
    // With the id AFX_IDW_PANE_FIRST the pane is stretched by RecalcLayout over the area the
    // docked bars leave free, so the 10 by 10 given here does not last.
    m_pane.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
    manager = new CWVPCommandBarManager;
    manager->Create(frame);
    // The scene's commands have no handlers: they stay enabled. The chevron lists only hidden buttons.
    manager->GetCommandBarsOptions()->bDisableCommandIfNoHandler = FALSE;
    manager->SetCustomizeAllowed(FALSE);

    menuBar = static_cast<CWVPMenuBar*>(RUNTIME_CLASS(CWVPMenuBar)->CreateObject());
    menuBar->SetTitle(L"Menu Bar");
    manager->AddCommandBar(menuBar);
    menuBar->LoadMenuBar(kSceneMenu);
    menuBar->SetVisible(TRUE);
    manager->DockCommandBarAt(menuBar, wvpBarTop);
    // The menu must be loaded by now: its controls come from the resource. If there is no control
    // at this index, or it has no popup, no profiles are added.
    if (CWVPControl* profiles = menuBar->GetControl(kLongMenuIndex))
        if (CWVPCommandBar* popup = profiles->GetCommandBar())
            for (int i = 0; i < kProfileCount; ++i)
            {
                WCHAR caption[64];
                ::wsprintfW(caption, L"Conversion profile %d", i + 1);
                CWVPControl* item = popup->GetControls()->AddByType(wvpControlButton, kProfileFirst + i);
                item->SetCaption(caption);
                // A group starts at items 8, 16 and so on up to 64, which splits the 72 profiles
                // into nine groups of eight; the first item is left out so that the menu does not
                // open with a separator.
                item->SetBeginGroup(i > 0 && i % 8 == 0);
            }

    standard = manager->AddToolBar(L"Standard", kStandardBar);
    standard->LoadToolBar(kStandardBar);
    SetCaptions(standard);
    fields = manager->AddToolBar(L"Fields", kFieldsBar);
    // The cast relies on the type passed to AddByType, so the two must be changed together; the
    // same goes for the combo box below.
    CWVPControlEdit* edit = static_cast<CWVPControlEdit*>(fields->GetControls()->AddByType(wvpControlEdit, 0));
    edit->SetCaption(L"Width");
    edit->SetHasLabel(TRUE);
    edit->SetWidth(130);
    edit->SetEditHint(L"pixels");
    edit->ShowSpinButtons(TRUE);
    CWVPControlComboBox* combo =
        static_cast<CWVPControlComboBox*>(fields->GetControls()->AddByType(wvpControlComboBox, 0));
    combo->SetCaption(L"Format");
    combo->SetComboStyle(WVP_COMBOSTYLE_LABEL);
    combo->SetWidth(200);
    combo->SetDropDown(TRUE);
    for (LPCWSTR item : {L"MP4 (H.264, AAC)", L"3GP (H.263, AAC)", L"AVI (MPEG-4, MP3)", L"WMV (WMV2, WMA)"})
        combo->GetComboList()->AddString(item);
    // The index refers to the list, so the strings go in first; 0 selects the MP4 entry.
    combo->SetCurSel(0);
    frame->RecalcLayout();

    // The format bar shows icons and captions: longer than the frame is wide, it is cut off.
    format = manager->AddToolBar(L"Format", kFormatBar);
    format->LoadToolBar(kFormatBar);
    SetCaptions(format);
    for (int i = 0; i < format->GetControlCount(); ++i)
        format->GetControl(i)->SetStyle(wvpButtonIconAndCaption);

    floating = manager->AddToolBar(L"Tools", kToolsBar);
    floating->LoadToolBar(kToolsBar);
    SetCaptions(floating);
    manager->FloatCommandBar(floating);
    // LM_COMMIT makes the bar keep the wrapping worked out for this width, so the window is then
    // sized to the layout its buttons really have.
    const CSize floatingSize = floating->CalcDynamicLayout(kFloatingWidth, LM_HORZ | LM_COMMIT);
    // Leaves 40 pixels to the frame's right and bottom edges. With the frame at 20,20 and a bar of
    // 80 by 60, the left is 20 + 640 - 80 - 40 = 540 and the top 20 + 420 - 60 - 40 = 340.
    floating->MoveWindow(
        CRect(CPoint(at.x + kWidth - floatingSize.cx - 40, at.y + kHeight - floatingSize.cy - 40), floatingSize));
    frame->RecalcLayout();
    if (visible)
    {
        // Shown without activation, so the scene does not take the focus from another window.
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->RecalcLayout();
        Redraw();
    }
}

CommandBarScene::~CommandBarScene()
{
    // Popups close while the bars that own them still exist. The manager then lets go of the frame
    // before the frame's window is destroyed, and its own reference, held since the constructor,
    // is released after that.
    ClosePopups();
    manager->SetSite(nullptr);
    frame->DestroyWindow();
    manager->InternalRelease();
    Pump();
}

// The popup is asked for only after OnSetPopup has succeeded. Null means that the bar has no
// chevron, that the chevron is hidden because everything fits, or that it refused to open.
CWVPCommandBar* CommandBarScene::OpenChevron()
{
    CWVPToolBar::CControlButtonExpand* expand = format->GetExpandButton();
    if (!expand || !expand->IsVisible() || !expand->OnSetPopup(TRUE))
        return nullptr;
    Redraw();
    return expand->GetCommandBar();
}

CWVPCommandBar* CommandBarScene::OpenMenu(int index)
{
    CWVPControl* control = menuBar->GetControl(index);
    // Checked before tracking starts, so an index without a popup leaves the menu bar as it was.
    if (!control || !control->GetCommandBar())
        return nullptr;
    menuBar->SetTrackingMode(TRUE, FALSE, TRUE);
    // If this fails, tracking mode stays on until ClosePopups ends it.
    if (!menuBar->SetPopuped(index, TRUE))
        return nullptr;
    Redraw();
    return control->GetCommandBar();
}

// Works with nothing open as well. The chevron and the menu bar are reset through their own
// controls first; the mouse manager then closes whatever bars are still tracked.
void CommandBarScene::ClosePopups()
{
    if (CWVPToolBar::CControlButtonExpand* expand = format ? format->GetExpandButton() : nullptr)
        if (expand->GetPopuped())
            expand->OnSetPopup(FALSE);
    if (menuBar)
        menuBar->SetTrackingMode(FALSE);
    WVPMouseManager()->CloseTrackedBars();
    Pump();
}

void CommandBarScene::Redraw()
{
    // Waiting messages go first, since they may still move windows or change the list of tracked
    // bars read below. RDW_UPDATENOW then paints before each call returns, and the floating bar
    // and popups get calls of their own besides the frame's.
    Pump();
    ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::RedrawWindow(floating->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const CWVPMouseManager::CTrackArray& tracked = WVPMouseManager()->GetTrackedBars();
    for (INT_PTR i = 0; i < tracked.GetSize(); ++i)
        ::RedrawWindow(tracked[i]->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
}

// In screen coordinates, and larger than the frame when a popup reaches past it: a frame from x 20
// to 660 with a popup ending at 700 gives a width of 680.
CRect CommandBarScene::ShotRect() const
{
    CRect all = ScreenRect(frame);
    all.UnionRect(all, ScreenRect(floating));
    const CWVPMouseManager::CTrackArray& tracked = WVPMouseManager()->GetTrackedBars();
    for (INT_PTR i = 0; i < tracked.GetSize(); ++i)
    {
        const CRect rc = ScreenRect(tracked[i]);
        if (!rc.IsRectEmpty())
            all.UnionRect(all, rc);
    }
    return all;
}

// Copies from the screen itself, so the scene must be visible and painted, and a window lying over
// it would be in the picture too.
bool CommandBarScene::WriteShot(const std::string& path) const
{
    const CRect rc = ShotRect();
    DibCanvas canvas(rc.Width(), rc.Height());
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(canvas.dc(), 0, 0, rc.Width(), rc.Height(), screen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    ::GdiFlush();
    // Relative to the canvas, whose 0,0 is the shot's top left corner. The flush before it
    // completes the batched copy, so the bitmap's bits are ready to be read.
    RECT all = {0, 0, rc.Width(), rc.Height()};
    return WritePng(path, canvas, all);
}
} // namespace rwtest
