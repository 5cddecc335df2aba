#pragma once
// Paints a read-only edit field's text run by run, each run in a face that has its letters
// (CWVPScriptText): Wine's edit draws its whole text in one face, so a name of Latin and Chinese
// letters would show either boxes or, in the CJK face, Latin letters that lose their shapes. The
// field keeps its own font, lines, scrolling and selection; only the drawing of its letters is
// this. The log window's text, Properties' path and the parameter panel's file name use it.
#include <windows.h>

class CWVPScriptEdit
{
  public:
    // Attaches to the field for its life (read-only fields only: a typed letter is placed by the
    // field's own measure). False when it cannot.
    static bool Attach(HWND edit);
    static bool IsAttached(HWND edit);
    // The size of a text in one line as the attached field draws it (its font, by runs).
    static SIZE Measure(HWND edit, const WCHAR* text, int length);
};
