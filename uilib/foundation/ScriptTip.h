#pragma once
// Makes a common-control tooltip show its text in every script, whole: the control draws a text in
// its one font, as boxes where the face lacks letters (a Hebrew folder in a failure's reason), and
// measures it otherwise than it draws it, cutting its last letter. Attached to a tip, this draws the
// text run by run in faces that have its letters (CWVPScriptText) and sizes the tip by the same
// runs. The program's tips (the task list's, the tool bar's buttons', the tooltip context's
// common-control tips) are attached when they are made.
#include <windows.h>

class CWVPScriptTip
{
  public:
    // Attaches to the tooltip window for its life; false when it cannot. Every attached tip is placed
    // as the library's own tips are (CWVPTipPlacement); a balloon tip, whose shape is the control's
    // own, and a titled one keep the control's drawing and size.
    static bool Attach(HWND tip);
    // Whether the window is attached.
    static bool IsAttached(HWND tip);
};
