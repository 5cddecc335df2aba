#pragma once
// One step of a walk down the menus (comparing, copying, searching, loading): the bars the walk is
// inside are kept, so that a menu a program made to lead back to itself is seen as a loop instead
// of walked for ever, and the depth of a walk is known. Only the thread that owns the bars walks
// them. Used by popup controls, control collections and the bar-state loaders.
#include "platform/mfc/Mfc.h"

class CWVPCommandBar;

class CWVPMenuWalkStep
{
  public:
    // Deeper than any menu a person can open: the levels of bars a saved state keeps (a tool bar
    // is the first). Menus below it are left out when bars are saved and trimmed when loaded.
    static const int kMaxMenuDepth = 64;

    explicit CWVPMenuWalkStep(const CWVPCommandBar* pBar);
    ~CWVPMenuWalkStep();
    CWVPMenuWalkStep(const CWVPMenuWalkStep&) = delete;
    CWVPMenuWalkStep& operator=(const CWVPMenuWalkStep&) = delete;

    // False when the bar was already on the walk's path: the walk has gone round a loop.
    BOOL Entered() const
    {
        return m_bEntered;
    }

  private:
    const BOOL m_bEntered;
};

// One level of nesting of a bar-state load (a collection read inside another): beyond
// CWVPMenuWalkStep::kMaxMenuDepth levels, which no saved state holds, the stream is refused with the
// archive exception before the nesting can exhaust the stack.
class CWVPMenuLoadLevel
{
  public:
    CWVPMenuLoadLevel();
    ~CWVPMenuLoadLevel();
    CWVPMenuLoadLevel(const CWVPMenuLoadLevel&) = delete;
    CWVPMenuLoadLevel& operator=(const CWVPMenuLoadLevel&) = delete;
};
