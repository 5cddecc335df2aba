/*
 * Builds the shared user-interface fonts from the system metrics and keeps them in one object made
 * on first request. Its constructor refreshes the library colours and then creates the fonts; an
 * exit handler deletes it.
 */
#include "uilib/foundation/AuxData.h"
#include "platform/mfc/ExitSequence.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DrawHelpers.h"

namespace
{
// Vertical text runs top to bottom.
const LONG kVerticalOrientation = 900;
// Escapement counts tenths of a degree counter-clockwise, so 2700 is 270 degrees: the baseline
// points straight down.
const LONG kVerticalEscapement = 2700;

CWVAuxData* g_pAuxData = nullptr;

void DestroyAuxData(void*)
{
    delete g_pAuxData;
    // Cleared so that a later WVPAuxData() call makes a new object instead of returning a dangling
    // pointer.
    g_pAuxData = nullptr;
}

BOOL MakeFont(CFont& font, const LOGFONTW& lf)
{
    return font.CreateFontIndirect(&lf);
}

BOOL SameFace(LPCWSTR a, LPCWSTR b)
{
    // The invariant locale keeps the result independent of the user's language settings.
    return ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

void SetFace(LOGFONTW& lf, LPCWSTR face)
{
    ::lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
}
} // namespace

CWVAuxData::CWVAuxData()
{
    WVPRefreshColors();
    UpdateFonts();
}

CWVAuxData::~CWVAuxData() = default;

BOOL CWVAuxData::UpdateFonts(LPCWSTR pszFaceName, LPCWSTR pszVertFaceName)
{
    CFont* fonts[] = {&font,          &fontBold,          &fontULine,   &fontVert,   &fontVertBold,
                      &fontIconTitle, &fontIconTitleBold, &fontMarlett, &fontStatus, &fontSmCaption};
    // A CFont must be empty before it takes a new handle. After a failure further down, the fonts
    // not yet reached stay empty.
    for (CFont* f : fonts)
        f->DeleteObject();

    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    LOGFONTW base = ncm.lfMenuFont;
    LOGFONTW status = ncm.lfStatusFont;
    LOGFONTW smallCaption = ncm.lfSmCaptionFont;
    if (pszFaceName && *pszFaceName && CWVPDrawHelpers::FontExists(pszFaceName))
    {
        SetFace(base, pszFaceName);
        SetFace(status, pszFaceName);
        SetFace(smallCaption, pszFaceName);
    }

    if (!MakeFont(font, base))
        return FALSE;
    LOGFONTW lf = base;
    lf.lfWeight = FW_BOLD;
    if (!MakeFont(fontBold, lf))
        return FALSE;
    lf = base;
    lf.lfUnderline = TRUE;
    if (!MakeFont(fontULine, lf))
        return FALSE;

    lf = base;
    // Without a usable vertical face, a Tahoma base is kept and another base gives way to Arial if
    // that is installed.
    if (pszVertFaceName && *pszVertFaceName && CWVPDrawHelpers::FontExists(pszVertFaceName))
        SetFace(lf, pszVertFaceName);
    else if (!SameFace(base.lfFaceName, L"Tahoma") && CWVPDrawHelpers::FontExists(L"Arial"))
        SetFace(lf, L"Arial");
    lf.lfOrientation = kVerticalOrientation;
    lf.lfEscapement = kVerticalEscapement;
    if (!MakeFont(fontVert, lf))
        return FALSE;
    // lf still carries the vertical face and both angles, so the weight alone changes.
    lf.lfWeight = FW_BOLD;
    if (!MakeFont(fontVertBold, lf))
        return FALSE;

    LOGFONTW iconTitle = {};
    ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0);
    if (!MakeFont(fontIconTitle, iconTitle))
        return FALSE;
    lf = iconTitle;
    lf.lfWeight = FW_BOLD;
    if (!MakeFont(fontIconTitleBold, lf))
        return FALSE;

    if (!MakeFont(fontStatus, status) || !MakeFont(fontSmCaption, smallCaption))
        return FALSE;

    LOGFONTW symbol = {};
    // Marlett glyphs follow the icon title's height; the zero fields leave the rest to the font
    // mapper.
    symbol.lfHeight = iconTitle.lfHeight;
    symbol.lfCharSet = DEFAULT_CHARSET;
    SetFace(symbol, L"Marlett");
    return MakeFont(fontMarlett, symbol);
}

CWVAuxData* AFXAPI WVPAuxData()
{
    if (!g_pAuxData)
    {
        g_pAuxData = new CWVAuxData;
        AfxRegisterExitHandler(DestroyAuxData, nullptr);
    }
    return g_pAuxData;
}
