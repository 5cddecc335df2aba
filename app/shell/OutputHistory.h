// The output folder history file ("Reelwright.ini" in the program folder): the newest folders
// first under the section "OutputDir", keys "0" to "9". Written as UTF-16 always, so that folders
// named in any script survive; read whatever an earlier version or another editor left. Used by
// the target panel.
#pragma once

#include "platform/mfc/Mfc.h"

class OutputHistory
{
  public:
    // The file's folders in order, up to its first gap and at most maxCount. A file that is there
    // but does not read (damaged, cut short before its section, or no text at all) is kept for
    // the user as "<name>.bad" and logged; false then, with no folders. A folder in the file's
    // place, or a file that cannot be opened, is logged and left as it is.
    static bool Load(const CString& path, int maxCount, CStringArray& folders);
    // Replaces the file by the folders (at most maxCount); false, with a line in the log that
    // names the file, when it could not be written or is read-only (kept as the user made it).
    static bool Save(const CString& path, int maxCount, const CStringArray& folders);
};
