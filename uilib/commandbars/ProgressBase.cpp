/*
 * Holds a position to a range and scales it to a length, redrawing on real changes only.
 */
#include "uilib/commandbars/ProgressBase.h"
#include "uilib/foundation/PixelMath.h"

#include <algorithm>

void CWVPProgressBase::SetRange(int lower, int upper)
{
    if (lower == m_nLower && upper == m_nUpper)
        return;
    m_nLower = lower;
    m_nUpper = upper;
    RedrawProgress();
}

void CWVPProgressBase::SetPos(int position)
{
    position = std::max(m_nLower, std::min(position, m_nUpper));
    if (position == m_nPos)
        return;
    m_nPos = position;
    RedrawProgress();
}

int CWVPProgressBase::GetFilledLength(int length) const
{
    if (m_nUpper <= m_nLower || length <= 0)
        return 0;
    const long long position = std::max(m_nLower, std::min(m_nPos, m_nUpper));
    // Range 0 to 200, position 50 and length 80 give 20. The 64-bit subtraction keeps a range
    // wider than an int from overflowing.
    return WVPMulDiv(position - m_nLower, length, static_cast<long long>(m_nUpper) - m_nLower);
}
