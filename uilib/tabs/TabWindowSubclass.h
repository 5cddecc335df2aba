// Window procedures set above a window's own, the chain kept inside the process: comctl32's
// SetWindowSubclass keeps it in a window property, read on every message (and again by each
// DefSubclassProc), and on Wine every property read is a round trip to the server. The tab
// workspace subclasses its MDI children and their frame with it.
#pragma once

#include <windows.h>

// A procedure of the chain: as comctl32's SUBCLASSPROC, its id and data given back.
typedef LRESULT(CALLBACK* WVPSUBCLASSPROC)(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

class CWVPTabWindowSubclass
{
  public:
    // Puts PROC (with ID) above the window's procedure, or gives it the new DATA where it is there.
    static BOOL Set(HWND hWnd, WVPSUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
    // Takes PROC (with ID) out of the chain; the window's own procedure comes back when nothing
    // else subclassed the window above the chain meanwhile (else the chain only passes messages on).
    static BOOL Remove(HWND hWnd, WVPSUBCLASSPROC proc, UINT_PTR id);
    // The next procedure of the chain, called from one of its procedures (as DefSubclassProc).
    static LRESULT CallNext(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Windows whose chain is kept (the suites check that closed windows leave none).
    static int GetWindowCount();

  private:
    static LRESULT CALLBACK ChainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
