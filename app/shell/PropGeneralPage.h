// CPropGeneralPage: the one page of the task properties dialog: the source's basic information and
// the parameters of its video and audio streams.
#pragma once

#include "app/core/ConvertTask.h"
#include "uilib/foundation/ScriptFont.h"
#include "platform/mfc/Mfc.h"
#include "resources/resource.h"

#include <vector>

class CPropGeneralPage : public CDialog
{
    DECLARE_DYNAMIC(CPropGeneralPage)
  public:
    static constexpr UINT kTemplateId = IDD_PROP_GENERAL;
    static constexpr UINT kLocationId = IDC_PROP_VALUE_3;
    static constexpr UINT kOpenFolderId = IDC_PROP_OPENDIR;

    CPropGeneralPage();

    // Fills every field from the task; a missing stream empties its group. A row whose value the
    // source does not state (a bit rate, bits per sample) is left out, the rows below it moved up.
    void ShowTask(const ConvertTask& task);
    BOOL OnInitDialog() override;
    void OnOK() override
    {
    }
    void OnCancel() override
    {
    }

  protected:
    afx_msg void OnOpenFolder();
    DECLARE_MESSAGE_MAP()

  private:
    // One row of a stream's group: its label, its value field and where the template puts them.
    struct Row
    {
        UINT label;
        UINT value;
        CRect labelRect;
        CRect valueRect;
    };
    // Shows the group's values in its rows from the top, leaving out the rows whose value is unknown.
    void ShowRows(std::vector<Row>& rows, const CString* values, bool known[]);

    std::vector<Row> m_videoRows;
    std::vector<Row> m_audioRows;
    // Shows the source's path, shortened in its middle when the field is too narrow for it.
    void ShowLocation(const CString& path);

    // The source's whole path over its field, which a long path overflows.
    CToolTipCtrl m_locationTip;
    // The source's whole path, whatever its field shows.
    CString m_location;
    // The path field's font, with a face that has the path's letters.
    CWVPScriptFont m_locationFont;
};
