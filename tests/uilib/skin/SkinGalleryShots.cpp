// Photographs the control gallery in each shipped skin and state into PNG files, for a person to
// look at (tools/screenshots.sh runs it; it is not a test), and a frame with a side bar and both scroll
// bars left to right and right to left in each skin. On a screen of another scale than 96 dpi the
// pictures are named after it ("blue-192dpi-gallery") and the controls' states are left out.
// Usage: SkinGalleryShots OUTPUT-FOLDER
#include <windows.h>

#include "PngWriter.h"
#include "SkinGallery.h"
#include "SkinMdiFrame.h"
#include "platform/mfc/ExitSequence.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerValidator.h"

#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

struct ShotSkin
{
    const wchar_t* ini;
    const char* name;
};

// The name becomes the start of each picture's file name.
const ShotSkin kShotSkins[] = {{L"NORMALBLUE_INI", "blue"}, {L"NORMALAQUA_INI", "aqua"}};

// Controls photographed one by one in their hot, pressed and focused states.
const int kStateControls[] = {
    rwtest::kGalleryPush,     rwtest::kGalleryDefault,  rwtest::kGalleryCheck,    rwtest::kGalleryTriState,
    rwtest::kGalleryRadio,    rwtest::kGalleryEdit,     rwtest::kGallerySpin,     rwtest::kGalleryListBox,
    rwtest::kGalleryDropList, rwtest::kGalleryDropDown, rwtest::kGalleryDateTime, rwtest::kGalleryTrackBar,
    rwtest::kGalleryTab,      rwtest::kGalleryToolBar,  rwtest::kGalleryList,     rwtest::kGalleryDateTimeNone};

// Copies the screen itself rather than asking a window to paint, so a picture shows whatever lies
// on top at that moment. Each caller must therefore bring a control into the wanted state, and
// keep it there, until Shoot returns.
class Photographer
{
  public:
    explicit Photographer(const std::string& folder) : m_folder(folder), m_screen(1280, 1024)
    {
    }

    // The whole screen area from the top-left corner to the rectangle's corner (so that dropped
    // lists and menus below the gallery are in the picture).
    bool Shoot(const std::string& name, const RECT& rc)
    {
        // Pending messages are handled first, so that state changes made just before the call are
        // painted before the screen is copied.
        rwtest::SkinGallery::Pump();
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(m_screen.dc(), 0, 0, m_screen.width(), m_screen.height(), screen, 0, 0, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        ::GdiFlush();
        // Keeps the picture within the canvas: a rectangle that ends at x 1300 is cut at 1280.
        RECT clipped = rc;
        RECT all = {0, 0, m_screen.width(), m_screen.height()};
        ::IntersectRect(&clipped, &clipped, &all);
        std::string path = m_folder + "/" + name + ".png";
        bool ok = rwtest::WritePng(path, m_screen, clipped);
        printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        // A failed write adds one and the run goes on; main turns a count above zero into exit
        // code 1.
        m_failures += !ok;
        return ok;
    }
    int failures() const
    {
        return m_failures;
    }

  private:
    std::string m_folder;
    DibCanvas m_screen;
    int m_failures = 0;
};

// The window's rectangle in screen coordinates, widened by the margin on each side. The left and
// top are held at 0: a window at x 2 with a margin of 4 would start at -2. The right and bottom
// may pass the canvas, since Shoot clips them.
RECT ScreenRect(HWND hwnd, int margin)
{
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    ::InflateRect(&rc, margin, margin);
    rc.left = rc.left < 0 ? 0 : rc.left;
    rc.top = rc.top < 0 ? 0 : rc.top;
    return rc;
}

// Puts the cursor on the window's centre and lets the mouse messages through, so that the control
// can take its hot look before the picture.
void MoveCursorOver(HWND hwnd)
{
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    rwtest::SkinGallery::Pump();
}

// The track bar's thumb and the list's column header under the cursor and pressed.
void ShootThumbsAndHeaders(Photographer& camera, const rwtest::SkinGallery& gallery, const std::string& prefix)
{
    for (int id : {rwtest::kGalleryTrackBar, rwtest::kGalleryVertTrackBar})
    {
        HWND track = gallery.Item(id);
        std::string base = prefix + (id == rwtest::kGalleryTrackBar ? "trackbar" : "vtrackbar");
        // The message fills in client coordinates, which is why the cursor is then placed by
        // MoveCursorToClient and not by SetCursorPos.
        RECT thumb = {};
        ::SendMessageW(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        rwtest::MoveCursorToClient(track, thumb);
        camera.Shoot(base + "-hot", ScreenRect(track, 4));
        ::SetCapture(track);
        ::InvalidateRect(track, nullptr, FALSE);
        // No button message is sent: the track bar merely holds the mouse capture, and the
        // invalidation makes it paint again in that condition. The capture has to last until the
        // picture is taken.
        camera.Shoot(base + "-pressed", ScreenRect(track, 4));
        ::ReleaseCapture();
        ::SetCursorPos(1200, 1000);
        ::SetFocus(track);
        ::SendMessageW(gallery.hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        // Windows can hide focus rectangles until the keyboard is used. Clearing UISF_HIDEFOCUS on
        // the dialog makes them visible, and moving the cursor away first keeps the hot look out
        // of this picture.
        camera.Shoot(base + "-focused", ScreenRect(track, 4));
    }
    // The header is a child window of the list view, with messages and client coordinates of its
    // own.
    HWND header = reinterpret_cast<HWND>(::SendMessageW(gallery.Item(rwtest::kGalleryList), LVM_GETHEADER, 0, 0));
    // Item indexes start at 0, so the 1 in the request below means the second column. The
    // rectangle serves both for the cursor and for the button messages.
    RECT item = {};
    ::SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    rwtest::MoveCursorToClient(header, item);
    camera.Shoot(prefix + "header-hot", ScreenRect(header, 4));
    LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // Taken between button down and button up, since the header looks pressed only while the
    // button is held. The button up then ends the press before the next pictures.
    camera.Shoot(prefix + "header-pressed", ScreenRect(header, 4));
    ::SendMessageW(header, WM_LBUTTONUP, 0, at);
    ::SetCursorPos(1200, 1000);
}

// A vertical and a horizontal scroll-bar control, each photographed focused, beside a button that
// holds the focus in the first picture.
void ShootScrollBarFocus(Photographer& camera, const std::string& prefix)
{
    // The popup is parent to all three controls, so destroying it at the end removes them too.
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_GRAYRECT, 40, 40, 260, 180, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    HWND vert = ::CreateWindowExW(0, L"ScrollBar", L"", child | SBS_VERT, 12, 12, 17, 150, host, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    HWND horz = ::CreateWindowExW(0, L"ScrollBar", L"", child | SBS_HORZ, 44, 12, 200, 17, host, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    HWND button = ::CreateWindowExW(0, L"Button", L"Other", child | BS_PUSHBUTTON, 44, 60, 90, 26, host, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    // Range 0 to 99, page 30, position 20. With a page of 30 the highest position is 99 - 30 + 1 =
    // 70, so the thumb stands clear of both ends.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 30, 20, 0};
    ::SetScrollInfo(vert, SB_CTL, &si, TRUE);
    ::SetScrollInfo(horz, SB_CTL, &si, TRUE);
    ::SetForegroundWindow(host);
    // Measured once and used for all three pictures, so that they differ only in where the focus
    // is.
    const RECT whole = ScreenRect(host, 0);
    ::SetFocus(button);
    camera.Shoot(prefix + "scrollbar-unfocused", whole);
    ::SetFocus(vert);
    camera.Shoot(prefix + "scrollbar-vert-focused", whole);
    ::SetFocus(horz);
    camera.Shoot(prefix + "scrollbar-horz-focused", whole);
    ::DestroyWindow(host);
}

// Takes one skin's pictures from a gallery made after the skin was loaded and destroyed on return.
// The steps share that one dialog, so each undoes its own state (pressed button, open list, shown
// calendar) before the next picture; disabling the controls is not undone and therefore comes
// last.
void ShootSkin(Photographer& camera, const std::string& name, bool states)
{
    std::string prefix = name + "-";
    rwtest::SkinGallery gallery;
    HWND dlg = gallery.hwnd();
    RECT whole = ScreenRect(dlg, 0);
    ::SetCursorPos(1200, 1000);
    camera.Shoot(prefix + "gallery", whole);
    // Without states only the gallery and the open drop-down list are photographed. The list is
    // closed again before the gallery goes.
    if (!states)
    {
        ::SendMessageW(gallery.Item(rwtest::kGalleryDropList), CB_SHOWDROPDOWN, TRUE, 0);
        camera.Shoot(prefix + "combo-open", whole);
        ::SendMessageW(gallery.Item(rwtest::kGalleryDropList), CB_SHOWDROPDOWN, FALSE, 0);
        return;
    }

    for (int id : kStateControls)
    {
        HWND control = gallery.Item(id);
        char number[16];
        // Numbers count from the push button, which is 0; its first picture in the blue skin is
        // "blue-control0-hot".
        snprintf(number, sizeof(number), "%d", id - rwtest::kGalleryPush);
        std::string base = prefix + "control" + number;
        MoveCursorOver(control);
        camera.Shoot(base + "-hot", ScreenRect(control, 4));
        ::SetFocus(control);
        ::SetCursorPos(1200, 1000);
        // The cursor has been parked far from the control, so this shows the focus without the hot
        // look.
        camera.Shoot(base + "-focused", ScreenRect(control, 4));
        // BM_SETSTATE is a button message, so only the ids up to the radio button get it. This
        // relies on the button controls having the lowest gallery ids; a button added with a
        // higher id would get no pressed picture.
        if (id <= rwtest::kGalleryRadio)
        {
            ::SendMessageW(control, BM_SETSTATE, TRUE, 0);
            camera.Shoot(base + "-pressed", ScreenRect(control, 4));
            ::SendMessageW(control, BM_SETSTATE, FALSE, 0);
        }
    }

    ShootThumbsAndHeaders(camera, gallery, prefix);
    ShootScrollBarFocus(camera, prefix);

    ::SendMessageW(gallery.Item(rwtest::kGalleryDropList), CB_SHOWDROPDOWN, TRUE, 0);
    camera.Shoot(prefix + "combo-open", whole);
    ::SendMessageW(gallery.Item(rwtest::kGalleryDropList), CB_SHOWDROPDOWN, FALSE, 0);

    // The picker's drop button opens its calendar.
    HWND picker = gallery.Item(rwtest::kGalleryDateTime);
    RECT pickerRect;
    ::GetClientRect(picker, &pickerRect);
    // A point 4 pixels in from the right edge at half height falls on the drop button. It is in
    // client coordinates, as the mouse messages expect.
    LPARAM dropPoint = MAKELPARAM(pickerRect.right - 4, pickerRect.bottom / 2);
    ::SendMessageW(picker, WM_LBUTTONDOWN, MK_LBUTTON, dropPoint);
    ::SendMessageW(picker, WM_LBUTTONUP, 0, dropPoint);
    camera.Shoot(prefix + "datetime-open", whole);
    // The message returns null when no calendar is open. An open one is hidden because it would
    // cover controls in the later pictures.
    if (HWND calendar = reinterpret_cast<HWND>(::SendMessageW(picker, DTM_GETMONTHCAL, 0, 0)))
        ::ShowWindow(calendar, SW_HIDE);

    // Pressed looks of the tool bar's first button and the spin's upper half.
    HWND toolBar = gallery.Item(rwtest::kGalleryToolBar);
    ::SendMessageW(toolBar, TB_PRESSBUTTON, 1, TRUE);
    // The 1 in TB_PRESSBUTTON is the button's command id, not its position in the bar.
    camera.Shoot(prefix + "toolbar-pressed", ScreenRect(toolBar, 4));
    ::SendMessageW(toolBar, TB_PRESSBUTTON, 1, FALSE);
    HWND spin = gallery.Item(rwtest::kGallerySpin);
    // The press lands at a quarter of the height: in a spin 20 pixels high that is y 5, well
    // inside the upper half.
    RECT spinRect;
    ::GetClientRect(spin, &spinRect);
    ::SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(spinRect.right / 2, spinRect.bottom / 4));
    // The spin works on its buddy window, so the picture covers both: the union of the two
    // rectangles, each with its margin.
    RECT buddyAndSpin, buddyRect = ScreenRect(gallery.Item(rwtest::kGalleryBuddy), 4);
    RECT spinScreen = ScreenRect(spin, 4);
    ::UnionRect(&buddyAndSpin, &buddyRect, &spinScreen);
    camera.Shoot(prefix + "spin-pressed", buddyAndSpin);
    ::SendMessageW(spin, WM_LBUTTONUP, 0, MAKELPARAM(spinRect.right / 2, spinRect.bottom / 4));

    // Walks the dialog's direct children from the first through its siblings.
    for (HWND child = ::GetWindow(dlg, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ::EnableWindow(child, FALSE);
    camera.Shoot(prefix + "disabled", whole);
}

// An MDI frame with two children side by side, then with one of them maximised.
void ShootMdi(Photographer& camera, const std::string& name)
{
    std::string prefix = name + "-";
    rwtest::SkinMdiFrame frame;
    // Kept because this child is maximised later, although the second one was added after it.
    HWND first = frame.AddChild(L"First", 10, 10, 220, 160);
    frame.AddChild(L"Second", 120, 80, 220, 160);
    RECT whole = ScreenRect(frame.hwnd(), 0);
    camera.Shoot(prefix + "mdi", whole);
    ::SendMessageW(frame.client(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(first), 0);
    RECT rc;
    ::GetWindowRect(frame.hwnd(), &rc);
    ::SetWindowPos(frame.hwnd(), nullptr, 0, 0, rc.right - rc.left + 20, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER);
    // Measured again, as the frame has just been made 20 pixels wider than the rectangle used for
    // the first picture.
    camera.Shoot(prefix + "mdi-maximized", ScreenRect(frame.hwnd(), 0));
}

// A frame with a tool bar of caption buttons docked at its left side and a pane with both scroll
// bars, left to right and, beside it, right to left: the right-to-left frame shows the bar, the
// scroll bars and their corner mirrored, the captions reading as written.
void ShootRightToLeftFrames(Photographer& camera, const std::string& name)
{
    // The function runs once for each skin. From the second run on the class is already
    // registered, and the same definition stays in use.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    // A class brush may be a system colour index plus one, cast to a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"RwShotScrolledPane";
    ::RegisterClassW(&wc);
    const int width = 380, height = 260;
    // Starts empty, and UnionRect ignores an empty rectangle, so after the first pass it equals
    // the first frame's rectangle.
    RECT whole = {0, 0, 0, 0};
    std::vector<CFrameWnd*> frames;
    std::vector<std::unique_ptr<CWVPCommandBarManager>> managers;
    // The first pass makes the left-to-right frame, the second the right-to-left one.
    for (DWORD exStyle : {DWORD(0), DWORD(WS_EX_LAYOUTRTL)})
    {
        // The second frame starts at 380 + 10 = 390, leaving a 10 pixel gap so that neither hides
        // the other.
        const int x = exStyle ? width + 10 : 0;
        // Not deleted here: a CFrameWnd deletes itself once its window is destroyed, so the
        // pointer must not be used after DestroyWindow.
        CFrameWnd* frame = new CFrameWnd();
        frame->Create(nullptr, exStyle ? L"Right to left" : L"Left to right", WS_OVERLAPPEDWINDOW,
                      CRect(x, 0, x + width, height), nullptr, nullptr, exStyle);
        // The 10 by 10 size is provisional. The id AFX_IDW_PANE_FIRST marks this window as the
        // frame's main pane, which RecalcLayout fits into the space the bars leave.
        HWND pane = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                      10, 10, frame->GetSafeHwnd(),
                                      reinterpret_cast<HMENU>(UINT_PTR(AFX_IDW_PANE_FIRST)), wc.hInstance, nullptr);
        SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 30, 0};
        ::SetScrollInfo(pane, SB_VERT, &si, TRUE);
        ::SetScrollInfo(pane, SB_HORZ, &si, TRUE);
        managers.emplace_back(new CWVPCommandBarManager());
        managers.back()->Create(frame);
        CWVPToolBar* bar = managers.back()->AddToolBar(L"Side", 100);
        // The three buttons get the ids 11, 12 and 13.
        int id = 11;
        for (LPCWSTR caption : {L"Run", L"Stop", L"Gamma"})
        {
            CWVPControl* control = bar->GetControls()->AddByType(wvpControlButton, id++);
            control->SetCaption(caption);
            control->SetStyle(1); // caption only
        }
        bar->SetPosition(wvpBarLeft);
        frame->ShowWindow(SW_SHOW);
        // Comes after the bar is docked, so that the pane is laid out beside it; the redraw that
        // follows then paints the frame and all its children at once.
        frame->RecalcLayout();
        ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const RECT rc = ScreenRect(frame->GetSafeHwnd(), 0);
        ::UnionRect(&whole, &whole, &rc);
        frames.push_back(frame);
    }
    camera.Shoot(name + "-rtl-frame", whole);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        // The manager is parted from its frame while the frame still exists. The manager objects
        // live on until the function returns, after the frames are gone.
        managers[i]->SetSite(nullptr);
        frames[i]->DestroyWindow();
    }
    rwtest::SkinGallery::Pump();
}

} // namespace

// Returns 2 without an output folder, 1 when a skin does not load or a picture could not be
// written, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: SkinGalleryShots OUTPUT-FOLDER\n");
        return 2;
    }
    Photographer camera(argv[1]);
    const int dpi = CWVPSkinManagerValidator::GetScreenDpi();
    const bool states = dpi == 96;
    // Goes between the skin's name and the picture's: empty at 96 dpi, while at 120 dpi the first
    // picture is "system-120dpi-gallery".
    const std::string scale = states ? "" : "-" + std::to_string(dpi) + "dpi";
    printf("screen at %d dpi\n", dpi);
    CWVPSkinManager* manager = WVPSkinManager();
    // Set before the first LoadSkin, since the skins are to come from this program's own
    // resources.
    manager->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    {
        // Made before any skin is loaded, to show the same controls in the system's look for
        // comparison. The braces destroy this gallery before the first skin is loaded.
        rwtest::SkinGallery gallery;
        ::SetCursorPos(1200, 1000);
        camera.Shoot("system" + scale + "-gallery", ScreenRect(gallery.hwnd(), 0));
    }
    for (const ShotSkin& skin : kShotSkins)
    {
        // Ends the run at once, unlike a picture that cannot be written, because every later
        // picture of this skin depends on the load.
        if (!manager->LoadSkin(nullptr, skin.ini))
        {
            const CStringA fault(manager->GetLoadFault());
            fprintf(stderr, "cannot load the skin %s at %d dpi: %s\n", skin.name, dpi, fault.GetString());
            return 1;
        }
        const std::string name = skin.name + scale;
        ShootSkin(camera, name, states);
        ShootMdi(camera, name);
        ShootRightToLeftFrames(camera, name);
    }
    // Comes after the loop, when the galleries and frames have been destroyed; the paint manager
    // goes before the skin manager, and the exit handlers run last.
    CWVPPaintManager::ReleaseInstance();
    WVPSkinManagerDestroy();
    AfxRunExitHandlers();
    return camera.failures() ? 1 : 0;
}
