// The fields bar of the command bars' screenshot program: a bar with an edit field (label, hint
// and spin buttons), a combo box, a progress bar at half way, a slider with ticks and a button that
// opens a gallery, photographed once with the combo box's list dropped and once with the gallery
// open.
#include <windows.h>

#include "CommandBarFieldShots.h"
#include "SkinGallery.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/ControlProgress.h"
#include "uilib/commandbars/ControlSlider.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/PopupBar.h"

namespace
{
const LPCWSTR kFieldsClass = L"RwCommandBarFieldShots";
const int kWidth = 840;
const int kHeight = 260;
const int kGalleryId = 0x700;

LRESULT CALLBACK FieldsHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A host window with a manager and a bar across its top.
struct FieldsHost
{
    FieldsHost()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = FieldsHostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kFieldsClass;
        wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
        ::RegisterClassW(&wc);
        host = ::CreateWindowExW(0, kFieldsClass, L"Fields", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        manager = new CWVPCommandBarManager;
        manager->SetSite(host);
        // The host handles no commands: nothing is disabled for want of a handler.
        manager->EnableActions();
        manager->GetCommandBarsOptions()->bDisableCommandIfNoHandler = FALSE;
        bar = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
        bar->SetPosition(wvpBarTop);
        bar->SetCommandBars(manager);
        bar->SetOwnerSite(host);
        bar->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), L"", WS_CHILD | WS_VISIBLE, 10, 10, kWidth - 20, 30, host,
                      nullptr);
    }
    ~FieldsHost()
    {
        bar->SetTrackingMode(0);
        bar->InternalRelease();
        manager->InternalRelease();
        ::DestroyWindow(host);
    }
    void Layout()
    {
        CClientDC dc(bar);
        const DWORD mode = 0x08 | 0x40; // docked horizontally, commit
        const CSize size = bar->GetControls()->CalcDynamicSize(&dc, kWidth - 20, mode, CRect(10, 2, 2, 2));
        ::SetWindowPos(bar->GetSafeHwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        ::RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        rwtest::SkinGallery::Pump();
    }
    HWND host = nullptr;
    CWVPCommandBarManager* manager = nullptr;
    CWVPCommandBar* bar = nullptr;
};

void AddEdit(CWVPCommandBar* bar)
{
    CWVPControlEdit* edit = static_cast<CWVPControlEdit*>(bar->GetControls()->AddByType(wvpControlEdit, 0));
    edit->SetCaption(L"Width");
    edit->SetHasLabel(TRUE);
    edit->SetWidth(130);
    edit->SetEditHint(L"pixels");
    edit->ShowSpinButtons(TRUE);
}

// The fields every picture shows: the edit, the combo box, the progress bar, the slider and the
// gallery's button, in that order.
struct Fields
{
    CWVPControlComboBox* combo = nullptr;
    CWVPControlPopup* galleryButton = nullptr;
    CWVPControlGallery* gallery = nullptr;
};

// A gallery of output formats under two labels, in a popup opened by a button on the bar.
void AddGalleryButton(FieldsHost& fields, Fields& made)
{
    made.galleryButton =
        static_cast<CWVPControlPopup*>(fields.bar->GetControls()->AddByType(wvpControlPopup, kGalleryId + 1));
    made.galleryButton->SetCaption(L"Formats");
    made.galleryButton->SetStyle(1);
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(fields.manager);
    made.galleryButton->SetCommandBar(popup);
    popup->InternalRelease();
    made.gallery = static_cast<CWVPControlGallery*>(popup->GetControls()->AddByType(wvpControlGallery, kGalleryId));
    made.gallery->SetWidth(214);
    made.gallery->SetHeight(104);
    CWVPGalleryItemCollection* items = new CWVPGalleryItemCollection;
    items->SetItemSize(CSize(48, 26));
    int id = kGalleryId + 2;
    items->AddLabel(L"Video");
    for (LPCWSTR caption : {L"MP4", L"3GP", L"AVI", L"WMV", L"FLV", L"MOV", L"MKV", L"MPG"})
        items->AddItem(id++, caption);
    items->AddLabel(L"Audio");
    for (LPCWSTR caption : {L"MP3", L"AAC", L"OGG", L"WAV", L"WMA", L"AC3"})
        items->AddItem(id++, caption);
    // The action owns the collection.
    made.gallery->GetAction()->SetAttachedObject(items);
    made.gallery->SetCheckedItem(kGalleryId + 2);
}

Fields AddFields(FieldsHost& fields)
{
    Fields made;
    AddEdit(fields.bar);
    made.combo = static_cast<CWVPControlComboBox*>(fields.bar->GetControls()->AddByType(wvpControlComboBox, 0));
    made.combo->SetCaption(L"Format");
    made.combo->SetComboStyle(WVP_COMBOSTYLE_LABEL);
    made.combo->SetWidth(200);
    made.combo->SetDropDown(TRUE);
    for (LPCWSTR item : {L"MP4 (H.264, AAC)", L"3GP (H.263, AAC)", L"AVI (MPEG-4, MP3)", L"WMV (WMV2, WMA)"})
        made.combo->GetComboList()->AddString(item);
    made.combo->SetCurSel(0);
    CWVPControlProgress* progress = new CWVPControlProgress;
    fields.bar->GetControls()->AddControl(progress, 0, L"", -1, FALSE);
    progress->SetRange(0, 100);
    progress->SetPos(50);
    CWVPControlSlider* slider = new CWVPControlSlider;
    fields.bar->GetControls()->AddControl(slider, 0, L"", -1, FALSE);
    slider->SetWidth(110);
    slider->SetRange(0, 100);
    const double ticks[] = {0, 25, 50, 75, 100};
    slider->SetTicks(ticks, 5);
    slider->SetPos(75);
    AddGalleryButton(fields, made);
    fields.Layout();
    return made;
}

int ShootComboDropped(const std::string& folder)
{
    FieldsHost fields;
    const Fields made = AddFields(fields);
    fields.bar->SetPopuped(made.combo->GetIndex());
    made.combo->GetComboList()->SetCurSel(2);
    rwtest::SkinGallery::Pump();
    const int failures = ShootScreen(fields.host, folder, "commandbar-fields.png");
    fields.bar->SetPopuped(-1);
    return failures;
}

int ShootGalleryOpen(const std::string& folder)
{
    FieldsHost fields;
    const Fields made = AddFields(fields);
    // Opened from the keyboard, with an item of the second row highlighted.
    fields.bar->SetPopuped(made.galleryButton->GetIndex(), TRUE);
    made.gallery->SetSelectedItem(7);
    rwtest::SkinGallery::Pump();
    const int failures = ShootScreen(fields.host, folder, "commandbar-fields-gallery.png");
    fields.bar->SetPopuped(-1);
    return failures;
}

} // namespace

int ShootFieldsBar(const std::string& folder)
{
    return ShootComboDropped(folder) + ShootGalleryOpen(folder);
}
