#pragma once
// The small modal dialog in which the user types a custom split size (megabytes) or time
// (minutes) for the parameter panel's split list. The panel sets the mode, runs it and reads
// the value. A text that is no number in the mode's range is refused with the range.
#include "app/shell/NumberField.h"
#include "platform/mfc/Mfc.h"

class CCustomSplitDlg : public CDialog
{
  public:
    enum
    {
        IDD = 414,
        kPromptId = 1203,
        kValueId = 1205,
        kUnitId = 1208,
    };
    enum Mode
    {
        kSizeMode = 0,
        kTimeMode = 1,
    };

    explicit CCustomSplitDlg(CWnd* parent = nullptr);
    ~CCustomSplitDlg() override;

    // The shortest part by time, in minutes (6 seconds): the panel shows a time in tenths of a
    // minute.
    static constexpr double kLeastMinutes = 0.1;

    int m_mode;
    CString m_value;

    // The numbers a mode takes: megabytes or minutes.
    static CNumberField::Range RangeOf(int mode);

  protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};
