#pragma once
// Checks a freshly read skin whole before any window uses it: every number fits its field, the
// sizes, fonts and colours stay within their bounds, the fonts of the caption, small caption and
// menu bar fit the heights those bars get, and every picture's headers read, its size is no larger
// than a part can draw on this screen, and it holds the states and margins its parts claim.
// Pictures are never decoded here. The skin manager refuses a skin that fails, keeping the one it
// has.
#include "platform/mfc/Map.h"
#include "platform/mfc/String.h"

class CWVPSkinManagerResourceFile;
class CWVPSkinManagerSchema;
class CWVPSkinManagerSchemaProperty;

class CWVPSkinManagerValidator
{
  public:
    CWVPSkinManagerValidator(const CWVPSkinManagerSchema& schema, CWVPSkinManagerResourceFile& resourceFile);

    // TRUE when the skin may be used; otherwise GetFault says why.
    BOOL Validate();
    const CString& GetFault() const
    {
        return m_strFault;
    }

    // The largest caption height or scroll-bar size a skin may ask for on this screen: well below
    // the screen's height, so that a skinned window keeps room for its client and drawing its
    // frame stays cheap.
    static int GetMaxMetricSize();

    // The screen's pixels per inch (LOGPIXELSY). A skin's fonts are given in points and its bar
    // and scroll-bar sizes in pixels of a 96-dpi screen: both are drawn at this scale, and a font
    // is checked against its bar at it. s_screenDpi, when not 0, stands for the screen's.
    static int GetScreenDpi();
    static int s_screenDpi;
    // A size the skin gives for a 96-dpi screen, at the screen's scale.
    static int ScaleToScreen(int nValue);

    // The largest state of a part's picture on this screen: its larger side, each way.
    static SIZE GetMaxPictureSize();

    // The height of the font's cells as the screen draws them (0 when it cannot be made).
    static int GetFontHeight(const LOGFONTW& logFont);

  private:
    BOOL Fail(LPCWSTR lpszFault, UINT nKey);
    BOOL CheckValue(UINT nKey, const CWVPSkinManagerSchemaProperty& property);
    // The section (class, part, state) of the key: its pictures against the effective image
    // count, layout and sizing margins.
    BOOL CheckSection(UINT nKey);
    // The height the bar that the font labels gets (caption, small caption, menu bar) with this
    // skin: the skin's own at the screen's scale when it sets one, else the system's.
    int GetBarHeight(int nFontId) const;
    // The picture's size from its headers; FALSE when they do not read. Each name is read once.
    BOOL GetPictureSize(const CString& name, SIZE& size);

    const CWVPSkinManagerSchema& m_schema;
    CWVPSkinManagerResourceFile& m_resourceFile;
    CMapStringToPtr m_mapSizes; // picture name to its width << 16 | height, or all ones when unreadable
    CString m_strFault;
};
