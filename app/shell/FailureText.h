// The reason a task failed, as the task list's row tooltip gives it: a plain sentence saying what
// was wrong and what to do for the converter's common refusals, the converter's own line for the
// rest. The converter's line stays in the task's log either way.
#pragma once

#include "platform/mfc/Mfc.h"

// The plain sentence for the converter's last line (translated), or the line itself when no
// sentence fits it (or the language has none); the program's own lines without its name in front.
CString PlainFailureText(const CString& converterLine);
