#include "uilib/skin/SkinManagerValidator.h"

#include "uilib/skin/SkinManagerResourceFile.h"
#include "uilib/skin/SkinManagerSchema.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace
{

// The bound of sizes on the smallest screen, and the share of the screen's height beyond which a
// caption or scroll bar is taken for a fault of the skin.
const int kMinMetricBound = 64;
const int kScreenShare = 8;
// The largest side of a skin picture and the largest margin, offset or count that may name one.
const int kMaxPictureSide = 8192;
const int kMaxAlphaLevel = 255;
// A state of a part's picture is no larger than the screen's larger side (on the smallest screen,
// this), and a picture with all its states holds at most this many screens' pixels.
const LONG kMinPictureBound = 1024;
const LONGLONG kPictureScreens = 4;
// The property key: ((state * 4096 + part * 64 + class) * 16384) + property.
const UINT kPropertyKeySpan = 16384;
const UINT kClassPartSpan = 64;
const UINT kPictureUnreadable = UINT(-1);
// The screen a skin's sizes in pixels are given for.
const int kSkinDesignDpi = 96;

struct IntBound
{
    int nPropertyId;
    int nMinimum;
    bool bMetric; // the maximum is the metric bound, else kMaxPictureSide
};

// Every size of the system metrics, the border and the image count.
const IntBound kIntBounds[] = {
    {kSkinPropSizingBorderWidth, 0, true},  {kSkinPropScrollBarWidth, 0, true},   {kSkinPropScrollBarHeight, 0, true},
    {kSkinPropCaptionBarWidth, 0, true},    {kSkinPropCaptionBarHeight, 0, true}, {kSkinPropSmCaptionBarWidth, 0, true},
    {kSkinPropSmCaptionBarHeight, 0, true}, {kSkinPropMenuBarWidth, 0, true},     {kSkinPropMenuBarHeight, 0, true},
    {kSkinPropBorderSize, 0, true},         {kSkinPropImageCount, 1, false},
};

const int kMarginProperties[] = {kSkinPropSizingMargins, kSkinPropContentMargins, kSkinPropCaptionMargins};
// Every picture a part draws: its image, the first of those chosen by size, its glyph and the
// stock picture a tab page is filled with.
const int kPictureProperties[] = {kSkinPropImageFile, kSkinPropImageFile1, kSkinPropGlyphImageFile,
                                  kSkinPropStockImageFile};

bool Within(LONG value, int low, int high)
{
    return value >= low && value <= high;
}

// The fonts that label a bar, with the skin's height of that bar and the system's when the skin
// sets none. The skin metrics give a caption one pixel more than either, and take the skin's
// caption heights as they stand, 0 too; nothing takes a menu bar height of 0.
struct FontBar
{
    int nFontId;
    int nBarHeightId;
    int nSystemMetric;
    int nExtra;
    int nLeastSet;
};
const FontBar kFontBars[] = {
    {kSkinPropCaptionFont, kSkinPropCaptionBarHeight, SM_CYCAPTION, 1, 0},
    {kSkinPropSmallCaptionFont, kSkinPropSmCaptionBarHeight, SM_CYSMCAPTION, 1, 0},
    {kSkinPropMenuFont, kSkinPropMenuBarHeight, SM_CYMENU, 0, 1},
};

} // namespace

CWVPSkinManagerValidator::CWVPSkinManagerValidator(const CWVPSkinManagerSchema& schema,
                                                   CWVPSkinManagerResourceFile& resourceFile)
    : m_schema(schema), m_resourceFile(resourceFile)
{
}

int CWVPSkinManagerValidator::s_screenDpi = 0;

int CWVPSkinManagerValidator::GetScreenDpi()
{
    if (s_screenDpi > 0)
        return s_screenDpi;
    HDC screen = ::GetDC(nullptr);
    const int dpi = std::max(1, ::GetDeviceCaps(screen, LOGPIXELSY));
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

int CWVPSkinManagerValidator::ScaleToScreen(int nValue)
{
    return ::MulDiv(nValue, GetScreenDpi(), kSkinDesignDpi);
}

int CWVPSkinManagerValidator::GetMaxMetricSize()
{
    return std::max(kMinMetricBound, ::GetSystemMetrics(SM_CYSCREEN) / kScreenShare);
}

BOOL CWVPSkinManagerValidator::Fail(LPCWSTR lpszFault, UINT nKey)
{
    UINT section = nKey / kPropertyKeySpan;
    m_strFault.Format(L"%s (class %u, part %u, state %u, property %u)", lpszFault, section % kClassPartSpan,
                      section / kClassPartSpan % kClassPartSpan, section / (kClassPartSpan * kClassPartSpan),
                      nKey % kPropertyKeySpan);
    return FALSE;
}

BOOL CWVPSkinManagerValidator::Validate()
{
    m_strFault.Empty();
    if (m_schema.GetPropertyCount() == 0)
    {
        m_strFault = L"the skin has no properties in any known section";
        return FALSE;
    }
    BOOL valid = TRUE;
    std::set<UINT> sections;
    m_schema.ForEachProperty([&](UINT key, const CWVPSkinManagerSchemaProperty& property) {
        if (valid)
            valid = CheckValue(key, property);
        sections.insert(key - key % kPropertyKeySpan);
    });
    for (auto it = sections.begin(); valid && it != sections.end(); ++it)
        valid = CheckSection(*it);
    return valid;
}

BOOL CWVPSkinManagerValidator::CheckValue(UINT nKey, const CWVPSkinManagerSchemaProperty& property)
{
    if (!property.m_bInRange)
        return Fail(property.m_nValueType == kSkinValueColor ? L"a colour part beyond 0 to 255"
                    : property.m_nValueType == kSkinValueFont
                        ? L"a font entry with a size of 0 or past any screen, or a field that is no size or style"
                        : L"a number does not fit its field",
                    nKey);
    const int maxMetric = GetMaxMetricSize();
    const int id = property.m_nPropertyId;
    switch (property.m_nValueType)
    {
    case kSkinValueInt:
        for (const IntBound& bound : kIntBounds)
            if (bound.nPropertyId == id &&
                !Within(property.m_nValue, bound.nMinimum, bound.bMetric ? maxMetric : kMaxPictureSide))
                return Fail(L"a size beyond its bounds", nKey);
        if (id == kSkinPropAlphaLevel && !Within(property.m_nValue, 0, kMaxAlphaLevel))
            return Fail(L"an alpha level beyond 0 to 255", nKey);
        break;
    case kSkinValueRect:
        if (std::find(std::begin(kMarginProperties), std::end(kMarginProperties), id) != std::end(kMarginProperties))
        {
            // Sizing margins cut the picture and may not be negative; the others only move content.
            int low = id == kSkinPropSizingMargins ? 0 : -kMaxPictureSide;
            const RECT& rc = property.m_rcValue;
            for (LONG side : {rc.left, rc.top, rc.right, rc.bottom})
                if (!Within(side, low, kMaxPictureSide))
                    return Fail(L"a margin beyond its bounds", nKey);
        }
        break;
    case kSkinValueFont:
        // A font no taller than a caption may be: a larger one would not fit the bars it labels.
        if (property.m_pFont && !Within(std::abs(property.m_pFont->lfHeight), 0, maxMetric))
            return Fail(L"a font size beyond its bounds", nKey);
        // A bar's font fits the bar: a taller one shows only part of its text.
        for (const FontBar& bar : kFontBars)
            if (bar.nFontId == id && property.m_pFont && GetFontHeight(*property.m_pFont) > GetBarHeight(bar.nFontId))
                return Fail(L"a font taller than the bar it labels", nKey);
        break;
    case kSkinValuePosition:
        if (!Within(property.m_ptValue.x, -maxMetric, maxMetric) ||
            !Within(property.m_ptValue.y, -maxMetric, maxMetric))
            return Fail(L"an offset beyond its bounds", nKey);
        break;
    case kSkinValueString:
        if (std::find(std::begin(kPictureProperties), std::end(kPictureProperties), id) != std::end(kPictureProperties))
        {
            SIZE size;
            if (!GetPictureSize(property.m_strValue, size))
                return Fail(L"a picture does not decode", nKey);
            // No part draws more than the screen holds, in all its states together.
            const SIZE bound = GetMaxPictureSize();
            if (LONGLONG(size.cx) * size.cy > LONGLONG(bound.cx) * bound.cy * kPictureScreens)
                return Fail(L"a picture far larger than any part can draw on this screen", nKey);
        }
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CWVPSkinManagerValidator::CheckSection(UINT nKey)
{
    UINT section = nKey / kPropertyKeySpan;
    int classId = int(section % kClassPartSpan);
    int partId = int(section / kClassPartSpan % kClassPartSpan);
    int stateId = int(section / (kClassPartSpan * kClassPartSpan));
    auto find = [&](int propertyId, int valueType) -> const CWVPSkinManagerSchemaProperty* {
        const CWVPSkinManagerSchemaProperty* p = m_schema.FindProperty(classId, partId, stateId, propertyId);
        return p && p->m_nValueType == valueType ? p : nullptr;
    };
    // The picture the part draws, chosen as the skin classes choose it: the first of a part that
    // selects among several by size and has no glyph, else its image file.
    const CWVPSkinManagerSchemaProperty* select = find(kSkinPropImageSelectType, kSkinValueEnum);
    const CWVPSkinManagerSchemaProperty* glyph = find(kSkinPropGlyphType, kSkinValueEnum);
    const CWVPSkinManagerSchemaProperty* picture = nullptr;
    if (select && select->m_nValue != 0 && (!glyph || glyph->m_nValue == 0))
        picture = find(kSkinPropImageFile1, kSkinValueString);
    if (!picture)
        picture = find(kSkinPropImageFile, kSkinValueString);
    const CWVPSkinManagerSchemaProperty* background = find(kSkinPropBgType, kSkinValueEnum);
    if (!picture || (background && background->m_nValue != kSkinBgImageFile))
        return TRUE;
    SIZE size;
    if (!GetPictureSize(picture->m_strValue, size))
        return Fail(L"a picture does not decode", nKey);
    const CWVPSkinManagerSchemaProperty* countProperty = find(kSkinPropImageCount, kSkinValueInt);
    const CWVPSkinManagerSchemaProperty* layout = find(kSkinPropImageLayout, kSkinValueEnum);
    int count = countProperty ? countProperty->m_nValue : 1;
    bool horizontal = !layout || layout->m_nValue == kSkinLayoutHorizontal;
    LONG along = horizontal ? size.cx : size.cy;
    if (count < 1 || count > along)
        return Fail(L"an image count beyond its picture's size", nKey);
    SIZE frame = horizontal ? SIZE{size.cx / count, size.cy} : SIZE{size.cx, size.cy / count};
    // One state of the part is drawn at most as large as the screen.
    const SIZE bound = GetMaxPictureSize();
    if (frame.cx > bound.cx || frame.cy > bound.cy)
        return Fail(L"a picture's state larger than the screen its part is drawn on", nKey);
    // A picture drawn at its true size leaves its margins out.
    const CWVPSkinManagerSchemaProperty* sizing = find(kSkinPropSizingType, kSkinValueEnum);
    if (sizing && sizing->m_nValue == kSkinSizingTrueSize)
        return TRUE;
    if (const CWVPSkinManagerSchemaProperty* margins = find(kSkinPropSizingMargins, kSkinValueRect))
    {
        const RECT& m = margins->m_rcValue;
        if (LONGLONG(m.left) + m.right > frame.cx || LONGLONG(m.top) + m.bottom > frame.cy)
            return Fail(L"sizing margins beyond their picture", nKey);
    }
    return TRUE;
}

BOOL CWVPSkinManagerValidator::GetPictureSize(const CString& name, SIZE& size)
{
    void* packed = nullptr;
    if (!m_mapSizes.Lookup(name, packed))
    {
        // The headers alone: a picture refused for its size is never decoded.
        SIZE read = {};
        UINT value = kPictureUnreadable;
        if (m_resourceFile.GetImageSize(name, read) && Within(read.cx, 1, kMaxPictureSide) &&
            Within(read.cy, 1, kMaxPictureSide))
            value = UINT(read.cx) << 16 | UINT(read.cy);
        packed = reinterpret_cast<void*>(UINT_PTR(value));
        m_mapSizes.SetAt(name, packed);
    }
    UINT value = UINT(reinterpret_cast<UINT_PTR>(packed));
    if (value == kPictureUnreadable)
        return FALSE;
    size = SIZE{LONG(value >> 16), LONG(value & 0xFFFF)};
    return TRUE;
}

int CWVPSkinManagerValidator::GetBarHeight(int nFontId) const
{
    for (const FontBar& bar : kFontBars)
    {
        if (bar.nFontId != nFontId)
            continue;
        const CWVPSkinManagerSchemaProperty* height =
            m_schema.FindProperty(kSkinClassSysMetrics, 0, 0, bar.nBarHeightId);
        const bool set = height && height->m_nValueType == kSkinValueInt && height->m_nValue >= bar.nLeastSet;
        return (set ? std::min(ScaleToScreen(height->m_nValue), GetMaxMetricSize())
                    : ::GetSystemMetrics(bar.nSystemMetric)) +
               bar.nExtra;
    }
    return 0;
}

int CWVPSkinManagerValidator::GetFontHeight(const LOGFONTW& logFont)
{
    HFONT font = ::CreateFontIndirectW(&logFont);
    if (!font)
        return 0;
    HDC screen = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(screen, font);
    TEXTMETRICW metrics = {};
    const BOOL measured = ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);
    return measured ? int(metrics.tmHeight) : 0;
}

SIZE CWVPSkinManagerValidator::GetMaxPictureSize()
{
    const LONG side = std::max({kMinPictureBound, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    return SIZE{side, side};
}
