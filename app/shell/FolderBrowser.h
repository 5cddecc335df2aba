// The folder browser the shell opens for the output folder, Add Folder and the options' folders:
// the system's browser started at a folder, with a box where a path can be typed, and names in
// every script drawn in a face that has their letters. UI thread only.
#pragma once

#include "platform/mfc/Mfc.h"

// The folder browser opened at a folder (the desktop when it is empty or does not exist); empty
// when the user cancelled, or answered a folder nobody chose.
CString BrowseForFolderAt(const CString& start);
