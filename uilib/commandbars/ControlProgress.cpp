/*
 * Joins two bases: the bar control supplies the rectangle, size and copying, and the progress base
 * holds the range and position. Drawing goes out to a painter looked up anew on each call, so a
 * control without a paint manager takes no default height and draws nothing. The last three
 * methods give the progress base its rectangle, its redraw and its painter.
 */
#include "uilib/commandbars/ControlProgress.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/ProgressPaintManager.h"
#include "uilib/foundation/PropExchange.h"

IMPLEMENT_SERIAL(CWVPControlProgress, CWVPControl, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const int kProgressDefaultWidth = 100;
const int kDefaultUpper = 100;
} // namespace

CWVPControlProgress::CWVPControlProgress()
{
    m_nWidth = kProgressDefaultWidth;
}

CSize CWVPControlProgress::GetSize(CDC*)
{
    CWVPProgressPaintManager* painter = GetProgressPaintManager();
    // A height set on the control wins; otherwise the painter's m_cyProgress is used, or 0 without
    // a painter.
    return CSize(m_nWidth, m_nHeight > 0 ? m_nHeight : (painter ? painter->m_cyProgress : 0));
}

void CWVPControlProgress::Draw(CDC* pDC)
{
    if (CWVPProgressPaintManager* painter = GetProgressPaintManager())
        painter->DrawProgress(pDC, this);
}

void CWVPControlProgress::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPControl::DoPropExchange(pPX);
    // The exchange works on longs, so the ints pass through locals, which also carry the current
    // values out when saving.
    long lower = m_nLower, upper = m_nUpper, pos = m_nPos;
    WVPExchangeLong(pPX, L"Min", lower, 0);
    WVPExchangeLong(pPX, L"Max", upper, kDefaultUpper);
    WVPExchangeLong(pPX, L"Pos", pos, 0);
    m_nLower = int(lower);
    m_nUpper = int(upper);
    m_nPos = int(pos);
}

void CWVPControlProgress::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControl::Copy(pSource, recursive);
    CWVPControlProgress* pProgress = dynamic_cast<CWVPControlProgress*>(pSource);
    if (!pProgress)
        return;
    int lower = 0, upper = 0;
    pProgress->GetRange(lower, upper);
    // The range goes first, so that the position is set against the source's limits and not the
    // old ones.
    SetRange(lower, upper);
    SetPos(pProgress->GetPos());
}

CWVPControl* CWVPControlProgress::Clone(BOOL recursive)
{
    CWVPControlProgress* pClone = static_cast<CWVPControlProgress*>(RUNTIME_CLASS(CWVPControlProgress)->CreateObject());
    pClone->Copy(this, recursive);
    return pClone;
}

CRect CWVPControlProgress::GetProgressRect()
{
    return m_rcControl;
}

void CWVPControlProgress::RedrawProgress()
{
    RedrawParent(FALSE);
}

CWVPProgressPaintManager* CWVPControlProgress::GetProgressPaintManager()
{
    CWVPPaintManager* paintManager = GetPaintManager();
    return paintManager ? paintManager->m_pProgressPaintManager : nullptr;
}
