// The fields bar of the command bars' screenshot program (CommandBarFieldShots.cpp).
#pragma once

#include <windows.h>

#include <string>

// Writes commandbar-fields.png and commandbar-fields-gallery.png into the folder; the number of
// pictures that could not be written.
int ShootFieldsBar(const std::string& folder);
// Writes the picture of the window as the screen shows it (popups over it included) into the folder:
// 0, or 1 when the file could not be written (CommandBarShots.cpp).
int ShootScreen(HWND hwnd, const std::string& folder, const char* name);
// Writes commandbar-frame.png, commandbar-frame-longmenu.png, commandbar-frame-rtl.png and
// commandbar-floated.png (CommandBarFrameShots.cpp); the number
// of pictures that could not be written.
int ShootFrame(const std::string& folder);
// A grey window over the whole screen, behind a scene, for the parts of its pictures outside the
// frame (CommandBarFrameShots.cpp); the caller destroys it.
HWND CreateShotDesktop();
