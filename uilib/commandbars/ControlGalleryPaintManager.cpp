/*
 * Paints gallery backgrounds, group captions and the three-button scroll column of galleries that
 * open a popup. Colours, frames and lines come from the owning paint manager, while the metrics
 * fields held here decide how the column is divided. DrawPopupScrollBar takes the rectangle and
 * the hot, pressed and enabled state from the gallery on each call, so a repaint follows the
 * gallery without any state cached here.
 */
#include "uilib/commandbars/ControlGalleryPaintManager.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/GalleryItemCollection.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/ColorManager.h"

namespace
{
const int kScrollButtonHeight = 19;
const int kGalleryPopupScrollWidth = 16;
const int kLabelInset = 10;

// Outline and interior use the same colour, so the three corner pixels belong to the arrow.
void DrawTriangle(CDC* pDC, CPoint a, CPoint b, CPoint c, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    const POINT points[] = {a, b, c};
    pDC->Polygon(points, 3);
    // The old objects go back before pen and brush are destroyed at the end of the scope, because
    // GDI must not delete an object that is still selected.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}
} // namespace

CWVPControlGalleryPaintManager::CWVPControlGalleryPaintManager(CWVPPaintManager* paintManager)
    : CWVPScrollBarPaintManager(paintManager), m_cyPopupUp(kScrollButtonHeight), m_cyPopupDown(kScrollButtonHeight),
      m_cxPopup(kGalleryPopupScrollWidth)
{
}

// Overwrites whatever was stored in the three public metrics, so a derived class with its own
// sizes has to set them after calling this.
void CWVPControlGalleryPaintManager::RefreshMetrics()
{
    CWVPScrollBarPaintManager::RefreshMetrics();
    m_cyPopupUp = kScrollButtonHeight;
    m_cyPopupDown = kScrollButtonHeight;
    m_cxPopup = kGalleryPopupScrollWidth;
}

void CWVPControlGalleryPaintManager::FillControl(CDC* pDC, CRect rc, BOOL showBorders, BOOL bottomSeparator)
{
    pDC->FillSolidRect(rc, m_pPaintManager->GetColor(wvpColorPopupBack));
    // A border takes precedence: the separator is drawn only for a gallery without borders.
    if (showBorders)
        m_pPaintManager->Draw3dRect(pDC, rc, wvpColorMarkBorder, wvpColorMarkBorder);
    else if (bottomSeparator)
        m_pPaintManager->HorizontalLine(pDC, rc.left, rc.bottom - 2, rc.right,
                                        m_pPaintManager->GetColor(wvpColorSeparator));
}

void CWVPControlGalleryPaintManager::FillControl(CDC* pDC, CWVPControlGallery* pGallery, CRect rc)
{
    FillControl(pDC, rc, pGallery->IsShowBorders(), pGallery->HasBottomSeparator());
}

void CWVPControlGalleryPaintManager::DrawLabel(CDC* pDC, CWVPGalleryItem* pLabel, CRect rc)
{
    pDC->FillSolidRect(rc, m_pPaintManager->GetColor(wvpColorLabelBack));
    // A rectangle's bottom is exclusive, so bottom - 1 is the last pixel row inside the band.
    m_pPaintManager->HorizontalLine(pDC, rc.left, rc.bottom - 1, rc.right,
                                    m_pPaintManager->GetColor(wvpColorMarkBorder));
    CFont* old = pDC->SelectObject(&m_pPaintManager->m_fontBarBold);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_pPaintManager->GetColor(wvpColorPopupText));
    CRect text = rc;
    // Insets both sides: a band from 0 to 100 leaves 10 to 90 for the caption, and longer text
    // ends in an ellipsis.
    text.DeflateRect(kLabelInset, 0);
    pDC->DrawText(pLabel->GetCaption(), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    pDC->SelectObject(old);
}

void CWVPControlGalleryPaintManager::DrawPopupScrollBar(CDC* pDC, CWVPControlGallery* pGallery)
{
    const CRect rc = pGallery->GetScrollBarRect();
    if (rc.IsRectEmpty())
        return;
    pDC->FillSolidRect(rc, m_pPaintManager->GetColor(wvpColorBarFace));
    const CRect up(rc.left, rc.top, rc.right, rc.top + m_cyPopupUp);
    const CRect down(rc.left, up.bottom, rc.right, up.bottom + m_cyPopupDown);
    // The third button takes what the two fixed heights leave: a column from 0 to 60 gives up
    // 0-19, down 19-38 and more 38-60. At a height of 38 or less it is empty and the loop skips
    // it.
    const CRect more(rc.left, down.bottom, rc.right, rc.bottom);
    struct Button
    {
        int part;
        CRect rc;
    } buttons[] = {{WVP_HT_LINEUP, up}, {WVP_HT_LINEDOWN, down}, {WVP_HT_EXTRA, more}};
    const BOOL controlEnabled = pGallery->GetEnabled();
    for (const Button& b : buttons)
    {
        if (b.rc.IsRectEmpty())
            continue;
        // The "more" button follows the control's own state and not the scroll position, so it
        // stays usable when the gallery has nothing left to scroll.
        const BOOL enabled = b.part == WVP_HT_EXTRA ? controlEnabled : pGallery->IsScrollButtonEnabled(b.part);
        const BOOL held = enabled && pGallery->IsScrollPartPressed() && pGallery->GetHotScrollPart() == b.part;
        // Held excludes hot, so the text colour is asked for with at most one of them set, while
        // the rectangle counts a held button as selected too.
        const BOOL hot = enabled && !held && pGallery->GetHotScrollPart() == b.part;
        m_pPaintManager->DrawRectangle(pDC, b.rc, hot || held, held, enabled, FALSE, FALSE, wvpBarTypeNormal,
                                       wvpBarPopup);
        const COLORREF color =
            m_pPaintManager->GetRectangleTextColor(hot, held, enabled, FALSE, FALSE, wvpBarTypeNormal, wvpBarPopup);
        const CPoint c = b.rc.CenterPoint();
        if (b.part == WVP_HT_LINEUP)
            DrawTriangle(pDC, CPoint(c.x - 4, c.y + 2), CPoint(c.x + 4, c.y + 2), CPoint(c.x, c.y - 2), color);
        else if (b.part == WVP_HT_LINEDOWN)
            DrawTriangle(pDC, CPoint(c.x - 4, c.y - 2), CPoint(c.x + 4, c.y - 2), CPoint(c.x, c.y + 2), color);
        else
        {
            DrawTriangle(pDC, CPoint(c.x - 4, c.y - 1), CPoint(c.x + 4, c.y - 1), CPoint(c.x, c.y + 3), color);
            // The bar above the arrow is 9 pixels wide to match the triangle's base, which runs
            // from c.x - 4 to c.x + 4 inclusive.
            pDC->FillSolidRect(c.x - 4, c.y - 4, 9, 2, color);
        }
    }
}
