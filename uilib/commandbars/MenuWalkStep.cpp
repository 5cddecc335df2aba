/*
 * Tracks, per thread, the bars a menu walk is inside and the depth of nested loads. Both guards
 * enter in the constructor and leave in the destructor, so they must end in reverse order.
 */
#include "uilib/commandbars/MenuWalkStep.h"

#include <vector>

namespace
{
std::vector<const CWVPCommandBar*>& MenuWalkPath()
{
    static thread_local std::vector<const CWVPCommandBar*> path;
    return path;
}

int& MenuLoadDepth()
{
    static thread_local int depth = 0;
    return depth;
}

BOOL IsOnMenuWalkPath(const CWVPCommandBar* pBar)
{
    for (const CWVPCommandBar* pEntry : MenuWalkPath())
        if (pEntry == pBar)
            return TRUE;
    return FALSE;
}
} // namespace

CWVPMenuWalkStep::CWVPMenuWalkStep(const CWVPCommandBar* pBar) : m_bEntered(!IsOnMenuWalkPath(pBar))
{
    if (m_bEntered)
        MenuWalkPath().push_back(pBar);
}

CWVPMenuWalkStep::~CWVPMenuWalkStep()
{
    if (m_bEntered)
        MenuWalkPath().pop_back();
}

CWVPMenuLoadLevel::CWVPMenuLoadLevel()
{
    // With 64 levels open the next one throws before counting itself; its destructor then never
    // runs, so the count stays right.
    if (MenuLoadDepth() >= CWVPMenuWalkStep::kMaxMenuDepth)
        AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    ++MenuLoadDepth();
}

CWVPMenuLoadLevel::~CWVPMenuLoadLevel()
{
    --MenuLoadDepth();
}
