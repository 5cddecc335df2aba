// A program's frame with its command bars, for the screenshot programs that photograph it in one
// theme or in each: a real top-level frame with a menu bar (from a menu resource), two docked tool
// bars in one row (the second cut off by the frame's width, so its chevron shows), a bar of fields
// (an edit with label, hint and spin buttons, and a combo box) and a floating tool bar. Its
// resources come with it (rw_add_command_bar_scene in tests/uilib/commandbars/CMakeLists.txt).
#pragma once

#include <windows.h>

#include "platform/mfc/Mfc.h"

#include <string>

class CWVPCommandBar;
class CWVPCommandBarManager;
class CWVPMenuBar;
class CWVPPaintManager;
class CWVPToolBar;

namespace rwtest
{
class CommandBarScene
{
  public:
    static const int kWidth = 640;
    static const int kHeight = 420;
    // The menu bar's popup whose menu is longer than the screen.
    static const int kLongMenuIndex = 3;

    // Installs the paint manager as the process-wide one (the scene takes it; null keeps the current
    // one) and builds the scene at the screen point, shown or hidden; a frame of the extended style
    // WS_EX_LAYOUTRTL reads right to left.
    CommandBarScene(CWVPPaintManager* theme, POINT at = {20, 20}, BOOL visible = TRUE, DWORD frameExStyle = 0);
    ~CommandBarScene();
    CommandBarScene(const CommandBarScene&) = delete;
    CommandBarScene& operator=(const CommandBarScene&) = delete;

    // Opens the chevron popup of the cut-off bar: the popup, or null.
    CWVPCommandBar* OpenChevron();
    // Opens the menu of the menu bar's control at the index: the popup, or null.
    CWVPCommandBar* OpenMenu(int index);
    CWVPCommandBar* OpenLongMenu()
    {
        return OpenMenu(kLongMenuIndex);
    }
    // Closes whatever popup is open.
    void ClosePopups();
    // Redraws every window of the scene and handles the messages waiting.
    void Redraw();
    // The screen rectangle of the frame together with the floating bar and the open popups.
    CRect ShotRect() const;
    // Photographs that rectangle of the screen into a PNG file; false when it could not be written.
    bool WriteShot(const std::string& path) const;

    CFrameWnd* frame = nullptr;
    CWVPCommandBarManager* manager = nullptr;
    CWVPMenuBar* menuBar = nullptr;
    CWVPToolBar* standard = nullptr;
    CWVPToolBar* format = nullptr; // cut off by the frame's width
    CWVPToolBar* fields = nullptr;
    CWVPToolBar* floating = nullptr;

  private:
    CWnd m_pane;
};
} // namespace rwtest
