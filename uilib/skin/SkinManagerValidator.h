#pragma once
// Checks a freshly read skin whole before any window uses it: every number fits its field, the
// sizes stay well within the screen, and every picture decodes and holds the states and margins
// its parts claim. The skin manager refuses a skin that fails, keeping the one it has.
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

  private:
    BOOL Fail(LPCWSTR lpszFault, UINT nKey);
    BOOL CheckValue(UINT nKey, const CWVPSkinManagerSchemaProperty& property);
    // The section (class, part, state) of the key: its pictures against the effective image
    // count, layout and sizing margins.
    BOOL CheckSection(UINT nKey);
    // The picture's size; FALSE when it does not decode. Each name is decoded once.
    BOOL GetPictureSize(const CString& name, SIZE& size);

    const CWVPSkinManagerSchema& m_schema;
    CWVPSkinManagerResourceFile& m_resourceFile;
    CMapStringToPtr m_mapSizes; // picture name to its width << 16 | height, or all ones when unreadable
    CString m_strFault;
};
