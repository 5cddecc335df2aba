/*
 * Lends a scratch DC to a CDC for drawing, then copies the rectangle to the target in the
 * destructor and detaches, because the scratch object keeps the DC.
 */
#include "uilib/foundation/BufferDC.h"

#include <algorithm>

CWVPBufferDC::CWVPBufferDC(HDC target, const CRect& rect) : m_hDestDC(target), m_rect(rect)
{
    Create(rect.right, rect.bottom);
}

CWVPBufferDC::CWVPBufferDC(CPaintDC& paintDC) : m_hDestDC(paintDC.m_hDC), m_rect(paintDC.m_ps.rcPaint)
{
    // An empty paint rectangle still gets a bitmap of at least 1 by 1.
    Create(std::max((int)m_rect.right, 1), std::max((int)m_rect.bottom, 1));
    if (m_hDC)
        ::IntersectClipRect(m_hDC, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

void CWVPBufferDC::Create(int width, int height)
{
    m_pScratch.reset(new CWVPScratchDC(m_hDestDC, width, height, true));
    if (m_pScratch->GetDC())
        Attach(m_pScratch->GetDC());
}

CWVPBufferDC::~CWVPBufferDC()
{
    if (!m_hDC)
        return;
    if (m_hDestDC)
        ::BitBlt(m_hDestDC, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, m_rect.left, m_rect.top,
                 SRCCOPY);
    Detach();
}

void CWVPBufferDC::Discard()
{
    // The destructor skips its copy when the target is null.
    m_hDestDC = nullptr;
}

CWVPBufferDCEx::CWVPBufferDCEx(HDC target, const CRect& rect)
    : m_hDestDC(target), m_rect(rect),
      m_pScratch(new CWVPScratchDC(target, std::max(rect.Width(), 1), std::max(rect.Height(), 1), true))
{
    if (!m_pScratch->GetDC())
        return;
    // With rect.left 40, drawing at x = 40 lands in bitmap column 0. The destructor resets the
    // origin so that its copy can read from (0, 0).
    Attach(m_pScratch->GetDC());
    ::SetViewportOrgEx(m_hDC, -rect.left, -rect.top, nullptr);
}

CWVPBufferDCEx::~CWVPBufferDCEx()
{
    if (!m_hDC)
        return;
    ::SetViewportOrgEx(m_hDC, 0, 0, nullptr);
    if (m_hDestDC)
        ::BitBlt(m_hDestDC, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, 0, 0, SRCCOPY);
    Detach();
}
