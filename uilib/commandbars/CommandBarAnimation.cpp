/*
 * Renders the bar off screen and brings the result to the window at once or as a timed blend.
 * RedrawRect draws a part of the bar into a scratch bitmap, saves the old pixels from m_bmpCache,
 * stores the new ones there and hands both to AddAnimation, which draws the first step;
 * OnAnimationTimer draws the rest. OnPaint rebuilds the cache or copies from it. Until OnPaint has
 * created a cache of the client area's size, RedrawRect merely invalidates the window.
 */
#include "uilib/commandbars/CommandBarAnimation.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/foundation/BufferDC.h"
#include "uilib/foundation/ImageManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// A memory DC with one bitmap selected for its lifetime, laid out as the DC it is compatible with:
// the bar's pictures are copied between such DCs and the window's at the same places, and in a
// right-to-left window a left-to-right picture would show mirrored (its text unreadable).
class CMemoryDC : public CDC
{
  public:
    CMemoryDC(HDC compatible, HBITMAP bitmap)
    {
        Attach(::CreateCompatibleDC(compatible));
        m_hOld = m_hDC && bitmap ? ::SelectObject(m_hDC, bitmap) : nullptr;
        // After the bitmap: a DC mirrors about the width of the bitmap it holds when laid out.
        if (m_hDC && compatible)
            ::SetLayout(m_hDC, ::GetLayout(compatible));
    }
    // The old bitmap goes back first because the CDC base destructor then deletes the DC, and a
    // bitmap cannot be deleted while a DC still holds it.
    ~CMemoryDC() override
    {
        if (m_hOld)
            ::SelectObject(m_hDC, m_hOld);
    }
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

  private:
    HGDIOBJ m_hOld;
};

// A bitmap handle that is deleted with its owner.
struct CBitmapOwner
{
    explicit CBitmapOwner(HBITMAP bitmap) : m_hBitmap(bitmap)
    {
    }
    ~CBitmapOwner()
    {
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
    }
    CBitmapOwner(const CBitmapOwner&) = delete;
    CBitmapOwner& operator=(const CBitmapOwner&) = delete;
    HBITMAP m_hBitmap;
};

void BlitRect(CDC* pTarget, const CRect& rcTarget, HDC source, CPoint ptSource)
{
    ::BitBlt(pTarget->GetSafeHdc(), rcTarget.left, rcTarget.top, rcTarget.Width(), rcTarget.Height(), source,
             ptSource.x, ptSource.y, SRCCOPY);
}

// Edges may coincide, so a rectangle contains itself and a second redraw of the same place
// replaces the fade running there.
BOOL Contains(const CRect& outer, const CRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
} // namespace

CWVPCommandBarAnimation::CAnimateInfo::CAnimateInfo(const CRect& rc, HDC dc)
    : m_hNew(nullptr), m_pNewBits(nullptr), m_hOld(nullptr), m_pOldBits(nullptr), m_rc(rc), m_nStep(1)
{
    void* bits = nullptr;
    m_hNew = CWVPImageManager::CreateDIBSection32(dc, rc.Width(), rc.Height(), &bits);
    m_pNewBits = static_cast<DWORD*>(bits);
    bits = nullptr;
    m_hOld = CWVPImageManager::CreateDIBSection32(dc, rc.Width(), rc.Height(), &bits);
    m_pOldBits = static_cast<DWORD*>(bits);
}

// The pixel pointers need no release of their own: they point into the DIB sections and become
// invalid with them.
CWVPCommandBarAnimation::CAnimateInfo::~CAnimateInfo()
{
    if (m_hNew)
        ::DeleteObject(m_hNew);
    if (m_hOld)
        ::DeleteObject(m_hOld);
}

CWVPCommandBarAnimation::CWVPCommandBarAnimation(CWVPCommandBar* pBar)
    : m_pBar(pBar), m_bFullRedraw(FALSE), m_nTimer(0), m_bAnimation(FALSE), m_bCachedPainting(FALSE)
{
}

CWVPCommandBarAnimation::~CWVPCommandBarAnimation()
{
    StopAnimations();
    DropCache();
}

BOOL CWVPCommandBarAnimation::IsAnimationOn() const
{
    if (m_bAnimation)
        return TRUE;
    CWVPPaintManager* paintManager = m_pBar->GetPaintManager();
    return paintManager && paintManager->m_bEnableAnimation;
}

// At step 1 alpha is 1 * 255 / 6 = 42, so new 200 over old 100 gives (8400 + 21300) >> 8 = 116.
// The weights add up to 255 while the shift divides by 256, so even two equal values of 255 give
// 254; the exact colours come with the last step, which copies the cache.
BYTE CWVPCommandBarAnimation::BlendChannel(BYTE newValue, BYTE oldValue, int step)
{
    const int alpha = step * 255 / kSteps;
    return BYTE((newValue * alpha + oldValue * (255 - alpha)) >> 8);
}

CSize CWVPCommandBarAnimation::GetClientSize() const
{
    CRect rc(0, 0, 0, 0);
    if (m_pBar->GetSafeHwnd())
        ::GetClientRect(m_pBar->GetSafeHwnd(), &rc);
    return rc.Size();
}

void CWVPCommandBarAnimation::DropCache()
{
    if (m_bmpCache.GetSafeHandle())
        m_bmpCache.DeleteObject();
}

void CWVPCommandBarAnimation::RedrawRect(LPCRECT prc, BOOL animate)
{
    const HWND hwnd = m_pBar->GetSafeHwnd();
    if (!hwnd)
        return;
    if (!prc)
    {
        DropCache();
        m_bFullRedraw = TRUE;
        ::InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    const CSize size = GetClientSize();
    BITMAP info = {};
    if (m_bmpCache.GetSafeHandle())
        m_bmpCache.GetBitmap(&info);
    // A picture of another size (the bar was resized) is rebuilt by the next paint.
    if (!m_bmpCache.GetSafeHandle() || !IsAnimationOn() || info.bmWidth != size.cx || info.bmHeight != size.cy)
    {
        m_bFullRedraw = TRUE;
        ::InvalidateRect(hwnd, prc, FALSE);
        return;
    }
    CRect rc;
    if (!rc.IntersectRect(prc, CRect(CPoint(0, 0), size)))
        return;

    CClientDC dc(m_pBar);
    // Declared before dcNew so that it is destroyed after it, when the bitmap is no longer
    // selected.
    CBitmapOwner rendering(::CreateCompatibleBitmap(dc.GetSafeHdc(), size.cx, size.cy));
    if (!rendering.m_hBitmap)
        return;
    CMemoryDC dcNew(dc.GetSafeHdc(), rendering.m_hBitmap);
    dcNew.IntersectClipRect(rc);
    m_pBar->DrawCommandBar(&dcNew, rc);
    dcNew.SelectClipRgn(nullptr);
    CMemoryDC dcCache(dc.GetSafeHdc(), static_cast<HBITMAP>(m_bmpCache.GetSafeHandle()));

    if (animate)
    {
        std::unique_ptr<CAnimateInfo> fade(new CAnimateInfo(rc, dc.GetSafeHdc()));
        if (fade->IsValid())
        {
            const CRect rcPicture(CPoint(0, 0), rc.Size());
            {
                CMemoryDC dcPicture(dc.GetSafeHdc(), fade->m_hNew);
                BlitRect(&dcPicture, rcPicture, dcNew.GetSafeHdc(), rc.TopLeft());
            }
            {
                // This must precede the copy into the cache below, which overwrites the old
                // pixels.
                CMemoryDC dcPicture(dc.GetSafeHdc(), fade->m_hOld);
                BlitRect(&dcPicture, rcPicture, dcCache.GetSafeHdc(), rc.TopLeft());
            }
            // GDI can batch this copy and the two before it, so the flush that follows is needed
            // before the pixel memory is compared directly. Rows of 32-bit pixels have no padding:
            // 100 by 20 pixels are 8000 bytes.
            BlitRect(&dcCache, rc, dcNew.GetSafeHdc(), rc.TopLeft());
            ::GdiFlush();
            // Nothing changed there: no fade and no drawing.
            if (std::memcmp(fade->m_pNewBits, fade->m_pOldBits, size_t(rc.Width()) * rc.Height() * 4) == 0)
                return;
            // dcCache still has the cached bitmap selected here, and a bitmap can be in only one
            // DC at a time. The first step just blends and does not select it again; with kSteps
            // at 1 it would.
            AddAnimation(std::move(fade), &dc);
            return;
        }
    }

    // Drawn at once: fades that lie inside the rectangle end, those that overlap it leave it alone.
    m_animations.erase(
        std::remove_if(m_animations.begin(), m_animations.end(),
                       [&](const std::unique_ptr<CAnimateInfo>& running) { return Contains(rc, running->m_rc); }),
        m_animations.end());
    // For a fade over x 0 to 100 and a redraw of x 50 to 150, the exclusion keeps later ticks from
    // painting old pixels over the fade's right half.
    for (const std::unique_ptr<CAnimateInfo>& running : m_animations)
    {
        CRect overlap;
        if (overlap.IntersectRect(running->m_rc, rc))
            running->m_excluded.push_back(rc);
    }
    BlitRect(&dcCache, rc, dcNew.GetSafeHdc(), rc.TopLeft());
    BlitRect(&dc, rc, dcNew.GetSafeHdc(), rc.TopLeft());
}

void CWVPCommandBarAnimation::AddAnimation(std::unique_ptr<CAnimateInfo> info, CDC* pDC)
{
    const CRect rc = info->m_rc;
    m_animations.erase(
        std::remove_if(m_animations.begin(), m_animations.end(),
                       [&](const std::unique_ptr<CAnimateInfo>& running) { return Contains(rc, running->m_rc); }),
        m_animations.end());
    CAnimateInfo* added = info.get();
    // Appended last so that the ticks, which walk the list from the front, draw a newer fade over
    // the older ones it partly overlaps.
    m_animations.push_back(std::move(info));
    // One timer serves all fades, and m_nTimer tells that it runs. If SetTimer fails it stays 0,
    // and the next fade tries again.
    if (!m_nTimer)
        m_nTimer = ::SetTimer(m_pBar->GetSafeHwnd(), WVP_TIMER_BARANIMATION, WVP_BARANIMATION_PERIOD, nullptr);
    DrawAnimationStep(pDC, added);
}

void CWVPCommandBarAnimation::DrawAnimationStep(CDC* pDC, CAnimateInfo* info)
{
    const CRect& rc = info->m_rc;
    if (info->m_nStep >= kSteps)
    {
        // The cached picture holds the final rendering.
        CMemoryDC dcCache(pDC->GetSafeHdc(), static_cast<HBITMAP>(m_bmpCache.GetSafeHandle()));
        BlitRect(pDC, rc, dcCache.GetSafeHdc(), rc.TopLeft());
    }
    else
    {
        void* bits = nullptr;
        CBitmapOwner blend(CWVPImageManager::CreateDIBSection32(pDC->GetSafeHdc(), rc.Width(), rc.Height(), &bits));
        if (blend.m_hBitmap)
        {
            ::GdiFlush();
            BYTE* target = static_cast<BYTE*>(bits);
            const BYTE* newBytes = reinterpret_cast<const BYTE*>(info->m_pNewBits);
            const BYTE* oldBytes = reinterpret_cast<const BYTE*>(info->m_pOldBits);
            const size_t count = size_t(rc.Width()) * rc.Height() * 4;
            for (size_t i = 0; i < count; ++i)
                target[i] = BlendChannel(newBytes[i], oldBytes[i], info->m_nStep);
            CMemoryDC dcBlend(pDC->GetSafeHdc(), blend.m_hBitmap);
            BlitRect(pDC, rc, dcBlend.GetSafeHdc(), CPoint(0, 0));
        }
    }
    // The count starts at 1, so steps 1 to 5 blend and step 6 copies the cache; it then becomes 7,
    // which OnAnimationTimer takes as finished. As AddAnimation draws step 1, a fade needs five
    // ticks, about 250 ms.
    ++info->m_nStep;
}

void CWVPCommandBarAnimation::OnAnimationTimer()
{
    if (!m_pBar->GetSafeHwnd() || !m_bmpCache.GetSafeHandle())
    {
        StopAnimations();
        return;
    }
    CClientDC dc(m_pBar);
    for (size_t i = 0; i < m_animations.size();)
    {
        CAnimateInfo* info = m_animations[i].get();
        for (const CRect& excluded : info->m_excluded)
            dc.ExcludeClipRect(excluded);
        DrawAnimationStep(&dc, info);
        // Lifts this fade's exclusions, which would otherwise also clip the next fade drawn
        // through the same DC.
        dc.SelectClipRgn(nullptr);
        if (info->m_nStep > kSteps)
            m_animations.erase(m_animations.begin() + ptrdiff_t(i));
        else
            ++i;
    }
    if (m_animations.empty())
        StopAnimations();
}

// The bar is touched only while the timer is set, so after OnDestroyWindow the destructor's call
// just clears an empty list.
void CWVPCommandBarAnimation::StopAnimations()
{
    m_animations.clear();
    if (m_nTimer)
    {
        if (m_pBar->GetSafeHwnd())
            ::KillTimer(m_pBar->GetSafeHwnd(), WVP_TIMER_BARANIMATION);
        m_nTimer = 0;
    }
}

void CWVPCommandBarAnimation::OnDestroyWindow()
{
    DropCache();
    StopAnimations();
}

void CWVPCommandBarAnimation::OnPaint(CDC* pDC, CRect rcPaint)
{
    const CSize size = GetClientSize();
    if (m_bmpCache.GetSafeHandle())
    {
        BITMAP info = {};
        m_bmpCache.GetBitmap(&info);
        if (info.bmWidth != size.cx || info.bmHeight != size.cy)
            DropCache();
    }
    if (!m_bCachedPainting && !IsAnimationOn())
    {
        DropCache();
        {
            CWVPBufferDC buffer(pDC->GetSafeHdc(), rcPaint);
            buffer.IntersectClipRect(rcPaint);
            m_pBar->DrawCommandBar(&buffer, rcPaint);
        }
        StopAnimations();
    }
    else if (m_bFullRedraw || !m_bmpCache.GetSafeHandle())
    {
        if (!m_bmpCache.GetSafeHandle())
        {
            // On this return m_bFullRedraw keeps its value and there is still no cache, so the
            // next paint tries again.
            if (size.cx <= 0 || size.cy <= 0 || !m_bmpCache.CreateCompatibleBitmap(pDC, size.cx, size.cy))
                return;
            // A new bitmap has no defined content, so the whole of it is drawn whatever part was
            // asked for.
            rcPaint = CRect(CPoint(0, 0), size);
        }
        CMemoryDC dcCache(pDC->GetSafeHdc(), static_cast<HBITMAP>(m_bmpCache.GetSafeHandle()));
        // When an existing cache is redrawn in part, the clip keeps the picture outside rcPaint
        // intact.
        dcCache.IntersectClipRect(rcPaint);
        m_pBar->DrawCommandBar(&dcCache, rcPaint);
        dcCache.SelectClipRgn(nullptr);
        BlitRect(pDC, rcPaint, dcCache.GetSafeHdc(), rcPaint.TopLeft());
        StopAnimations();
    }
    else
    {
        CMemoryDC dcCache(pDC->GetSafeHdc(), static_cast<HBITMAP>(m_bmpCache.GetSafeHandle()));
        BlitRect(pDC, CRect(CPoint(0, 0), size), dcCache.GetSafeHdc(), CPoint(0, 0));
    }
    m_bFullRedraw = FALSE;
}
