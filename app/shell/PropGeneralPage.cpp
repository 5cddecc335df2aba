#include "app/shell/PropGeneralPage.h"

#include "app/core/Helpers.h"
#include "app/core/LangMgr.h"
#include "app/shell/LangText.h"
#include "engine/media/CodecNames.h"
#include "uilib/foundation/ScriptEdit.h"
#include "uilib/foundation/ScriptTip.h"

namespace
{
// The labels and group boxes with their language keys.
const LangTextItem kPropGeneralTexts[] = {
    {IDC_PROP_GROUP_BASIC, L"prop_info_basic"}, {IDC_PROP_GROUP_VIDEO, L"prop_info_video"},
    {IDC_PROP_GROUP_AUDIO, L"prop_info_audio"}, {IDC_PROP_OPENDIR, L"prop_btn_opendir"},
    {IDC_PROP_LABEL_0, L"prop_item_0"},         {IDC_PROP_LABEL_1, L"prop_item_1"},
    {IDC_PROP_LABEL_2, L"prop_item_2"},         {IDC_PROP_LABEL_3, L"prop_item_3"},
    {IDC_PROP_LABEL_4, L"prop_item_4"},         {IDC_PROP_LABEL_5, L"prop_item_5"},
    {IDC_PROP_LABEL_6, L"prop_item_6"},         {IDC_PROP_LABEL_7, L"prop_item_7"},
    {IDC_PROP_LABEL_8, L"prop_item_8"},         {IDC_PROP_LABEL_9, L"prop_item_9"},
    {IDC_PROP_LABEL_10, L"prop_item_10"},       {IDC_PROP_LABEL_11, L"prop_item_11"},
    {IDC_PROP_LABEL_12, L"prop_item_12"},       {IDC_PROP_LABEL_13, L"prop_item_13"},
};

const UINT kContainerId = IDC_PROP_VALUE_0;
const UINT kDurationId = IDC_PROP_VALUE_1;
const UINT kSizeId = IDC_PROP_VALUE_2;
const UINT kCreatedId = IDC_PROP_VALUE_4;
const UINT kVideoFields[] = {IDC_PROP_VALUE_5, IDC_PROP_VALUE_6, IDC_PROP_VALUE_7, IDC_PROP_VALUE_8};
const UINT kVideoLabels[] = {IDC_PROP_LABEL_5, IDC_PROP_LABEL_6, IDC_PROP_LABEL_7, IDC_PROP_LABEL_8};
const UINT kAudioFields[] = {IDC_PROP_VALUE_9, IDC_PROP_VALUE_10, IDC_PROP_VALUE_11, IDC_PROP_VALUE_12,
                             IDC_PROP_VALUE_13};
const UINT kAudioLabels[] = {IDC_PROP_LABEL_9, IDC_PROP_LABEL_10, IDC_PROP_LABEL_11, IDC_PROP_LABEL_12,
                             IDC_PROP_LABEL_13};

// A value the source does not state (0) is no value: its row is left out, not shown as 0.
CString Formatted(LPCWSTR format, int value)
{
    if (value <= 0)
        return CString();
    CString text;
    text.Format(format, value);
    return text;
}

// The name a user reads for a codec the engine reported (codec names are ASCII).
CString CodecName(LPCWSTR codec)
{
    std::string narrow;
    for (LPCWSTR c = codec; *c; ++c)
        narrow += char(*c < 0x80 ? *c : '?');
    const std::string name = CodecUserName(narrow.c_str());
    CString wide;
    for (char c : name)
        wide += WCHAR(static_cast<unsigned char>(c));
    return wide;
}

// "H.264 video", "HEVC video, HDR (PQ)"; "AC-3 sound, 6 channels" (the channels left out when the
// source does not say).
CString VideoCodecText(const TaskMediaInfo& info)
{
    CString text;
    text.Format(LangMgr::GetText(L"prop_codec_video"), static_cast<LPCWSTR>(CodecName(info.videoCodec)));
    if (info.dynamicRange[0])
        text += CString(L", ") + info.dynamicRange;
    return text;
}
CString AudioCodecText(const TaskMediaInfo& info)
{
    const LPCWSTR key = info.channels > 1    ? L"prop_codec_audio"
                        : info.channels == 1 ? L"prop_codec_audio_mono"
                                             : L"prop_codec_audio_only";
    CString text;
    text.Format(LangMgr::GetText(key), static_cast<LPCWSTR>(CodecName(info.audioCodec)), int(info.channels));
    return text;
}

// The path as wide as it fits the width as the field draws it: whole folders after the drive give
// way to "...", then the start of a file name too long on its own; the drive and the name's end stay.
CString PropMiddleEllipsis(HWND field, const CString& path, int width)
{
    auto fits = [&](const CString& text) { return CWVPScriptEdit::Measure(field, text, text.GetLength()).cx <= width; };
    if (fits(path))
        return path;
    const int headEnd = path.Find(L'\\');
    const int nameStart = path.ReverseFind(L'\\');
    if (headEnd < 0 || nameStart <= headEnd)
        return path;
    const CString head = path.Left(headEnd + 1);
    int cut = path.Find(L'\\', headEnd + 1);
    for (; cut >= 0 && cut < nameStart; cut = path.Find(L'\\', cut + 1))
        if (fits(head + L"..." + path.Mid(cut)))
            return head + L"..." + path.Mid(cut);
    for (cut = nameStart; cut < path.GetLength() - 1; ++cut)
        if (fits(head + L"..." + path.Mid(cut)))
            break;
    return head + L"..." + path.Mid(cut);
}

CString PropRateText(int bitsPerSecond)
{
    return bitsPerSecond > 0 ? FormatThousands(bitsPerSecond) + L" bps" : CString();
}
} // namespace

IMPLEMENT_DYNAMIC(CPropGeneralPage, CDialog)

BEGIN_MESSAGE_MAP(CPropGeneralPage, CDialog)
ON_BN_CLICKED(CPropGeneralPage::kOpenFolderId, OnOpenFolder)
END_MESSAGE_MAP()

CPropGeneralPage::CPropGeneralPage() : CDialog(kTemplateId)
{
}

BOOL CPropGeneralPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetItemLangTexts(m_hWnd, kPropGeneralTexts);
    if (m_locationTip.Create(this))
    {
        CWVPScriptTip::Attach(m_locationTip.m_hWnd);
        m_locationTip.AddTool(GetDlgItem(kLocationId), L"");
    }
    // The rows' places as the template has them: the rows shown fill them from the top.
    auto rowsOf = [&](const UINT* labels, const UINT* values, size_t count) {
        std::vector<Row> rows;
        for (size_t i = 0; i < count; ++i)
        {
            Row row = {labels[i], values[i], CRect(), CRect()};
            if (CWnd* label = GetDlgItem(row.label))
            {
                label->GetWindowRect(&row.labelRect);
                ScreenToClient(&row.labelRect);
            }
            if (CWnd* value = GetDlgItem(row.value))
            {
                value->GetWindowRect(&row.valueRect);
                ScreenToClient(&row.valueRect);
            }
            rows.push_back(row);
        }
        return rows;
    };
    m_videoRows = rowsOf(kVideoLabels, kVideoFields, 4);
    m_audioRows = rowsOf(kAudioLabels, kAudioFields, 5);
    return TRUE;
}

void CPropGeneralPage::ShowRows(std::vector<Row>& rows, const CString* values, bool known[])
{
    size_t place = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        CWnd* label = GetDlgItem(rows[i].label);
        CWnd* value = GetDlgItem(rows[i].value);
        if (!label || !value)
            continue;
        SetDlgItemText(rows[i].value, values[i]);
        const int show = known[i] ? SW_SHOWNA : SW_HIDE;
        label->ShowWindow(show);
        value->ShowWindow(show);
        if (!known[i])
            continue;
        label->MoveWindow(&rows[place].labelRect);
        value->MoveWindow(rows[i].valueRect.left, rows[place].valueRect.top, rows[i].valueRect.Width(),
                          rows[i].valueRect.Height());
        ++place;
    }
}

void CPropGeneralPage::ShowTask(const ConvertTask& task)
{
    const TaskMediaInfo& info = task.m_mediaInfo;
    SetDlgItemText(kContainerId, info.container);
    SetDlgItemText(kDurationId, task.m_durationText);
    SetDlgItemText(kSizeId, FormatFileSize(info.fileSize));
    ShowLocation(task.m_sourcePath);
    if (m_locationTip.m_hWnd)
        m_locationTip.UpdateTipText(task.m_sourcePath, GetDlgItem(kLocationId));
    CString created;
    GetFileTimeText(task.m_sourcePath, created);
    SetDlgItemText(kCreatedId, created);

    // A stream the source lacks shows its rows empty; one it has shows what it states.
    CString video[4];
    bool videoKnown[4] = {true, true, true, true};
    if (info.hasVideo)
    {
        video[0] = VideoCodecText(info);
        video[1] = PropRateText(info.videoBitRate);
        video[2].Format(L"%d x %d pixels", (int)info.width, (int)info.height);
        if (info.frameRate > 0)
            video[3].Format(L"%.2f fps", (double)info.frameRate);
        for (int i = 1; i < 4; ++i)
            videoKnown[i] = !video[i].IsEmpty();
    }
    ShowRows(m_videoRows, video, videoKnown);

    CString audio[5];
    bool audioKnown[5] = {true, true, true, true, true};
    if (info.hasAudio)
    {
        audio[0] = AudioCodecText(info);
        audio[1] = PropRateText(info.audioBitRate);
        audio[2] = Formatted(L"%d", info.bitsPerSample);
        audio[3] = Formatted(L"%d Hz", info.sampleRate);
        audio[4] = Formatted(L"%d", info.channels);
        for (int i = 1; i < 5; ++i)
            audioKnown[i] = !audio[i].IsEmpty();
    }
    ShowRows(m_audioRows, audio, audioKnown);
}

void CPropGeneralPage::ShowLocation(const CString& path)
{
    m_location = path;
    HWND field = ::GetDlgItem(m_hWnd, kLocationId);
    if (!field)
        return;
    // Folders in any script: the field draws the path by runs of faces, and measures it so.
    CWVPScriptEdit::Attach(field);
    // A path wider than its field loses folders from its middle; the tooltip gives it whole.
    RECT client = {};
    ::GetClientRect(field, &client);
    const DWORD margins = DWORD(::SendMessageW(field, EM_GETMARGINS, 0, 0));
    const int width = client.right - LOWORD(margins) - HIWORD(margins);
    ::SetDlgItemTextW(m_hWnd, kLocationId, PropMiddleEllipsis(field, path, width));
}

void CPropGeneralPage::OnOpenFolder()
{
    OpenFolderAndSelect(m_location);
}
