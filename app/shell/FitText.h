#pragma once
// Texts that must be read whole in a one-line control: one part of the text (a file name, a
// folder) gives up characters from its middle, shown as "...", until the whole fits. The parameter
// panel's file name and the preview's notice line use it.
#include "platform/mfc/Mfc.h"

#include <functional>

// The text compose makes of part, with part shortened until the text fits the control's client
// width in the control's font (an edit's margins left out). With nothing left of part, "..." stays.
CString FitTextToControl(HWND control, const CString& part, const std::function<CString(const CString&)>& compose);
// Whether the text fits the control's client width in the control's font (as above).
bool TextFitsControl(HWND control, const CString& text);
