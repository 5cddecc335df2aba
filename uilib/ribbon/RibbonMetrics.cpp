/*
 * Scales the ribbon's heights from one font height in whole numbers, with lower limits. The
 * constructor starts from the smallest font; Refresh uses the system's.
 */
#include "uilib/ribbon/RibbonMetrics.h"

#include <algorithm>
#include <cstdlib>

namespace
{
const int kSmallestFont = 11;
const int kLeastControlHeight = 22;
const int kLeastRowHeight = 22;
const int kLeastTabHeight = 23;
const int kMetricsLeastCaptionHeight = 17;
const int kDpi = 96;
} // namespace

CWVPRibbonMetrics::CWVPRibbonMetrics()
{
    Compute(kSmallestFont);
}

void CWVPRibbonMetrics::Compute(int menuFontHeight, int fontHeightSetting)
{
    int a = std::abs(menuFontHeight);
    if (fontHeightSetting > kSmallestFont)
        a = fontHeightSetting;
    // Heights up to 12 count as 11, even a setting of 12.
    if (a <= 12)
        a = kSmallestFont;
    // Divisions round down: 16 gives font 20, control 30, row 32, tab 34 and caption 24.
    m_nFontHeight = 120 * a / kDpi;
    const int e = 144 * a / kDpi;
    m_nControlHeight = std::max(e + 6, kLeastControlHeight);
    m_nRowHeight = std::max(195 * a / kDpi, kLeastRowHeight);
    m_nTabHeight = m_nRowHeight > kLeastRowHeight ? m_nRowHeight + 2 : kLeastTabHeight;
    m_nGroupCaptionHeight = std::max(e, kMetricsLeastCaptionHeight);
}

void CWVPRibbonMetrics::Refresh(int fontHeightSetting)
{
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof(ncm);
    int height = kSmallestFont;
    // If the call fails, the smallest font stands in. lfHeight may be negative; Compute takes its
    // absolute value.
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        height = ncm.lfMenuFont.lfHeight;
    Compute(height, fontHeightSetting);
}
