// The task list control: rows get records, the status cell shows a framed bar with its percentage
// when the row's bar is shown (the list's own text otherwise), a progress, text or image change
// repaints only that cell, and nothing when the value is unchanged.
#include "RwTest.h"

#include "DibCanvas.h"
#include "LetterInk.h"
#include "SwapRedBlueFilter.h"
#include "WideText.h"
#include "tests/platform/mfc/MfcTestApp.h"

#include "app/shell/ItemList.h"
#include "uilib/skin/SkinManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
const WORD ID_LIST = 1004;
const int kCellWidth = 90;
const int kCellHeight = 20;

// The window's client area as it is on the screen, row after row.
std::vector<COLORREF> ScreenOf(HWND window)
{
    CRect client;
    ::GetClientRect(window, &client);
    DibCanvas canvas(client.Width(), client.Height());
    HDC dc = ::GetDC(window);
    ::BitBlt(canvas.dc(), 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(window, dc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            pixels.push_back(canvas.At(x, y));
    return pixels;
}

TEST(ItemListBar, TheFillFollowsThePercentOfTheInsideWidth)
{
    struct Case
    {
        float percent;
        int lastFilled; // the last x filled on the inside's top line, -1 for none
    };
    // The inside of a 90-pixel cell is 88 pixels wide, from x = 1.
    const Case cases[] = {{0.0f, -1}, {50.0f, 44}, {100.0f, 88}, {33.3f, 29}};
    const RECT cell = {0, 0, kCellWidth, kCellHeight};
    for (const Case& c : cases)
    {
        DibCanvas canvas(kCellWidth, kCellHeight);
        CItemList::DrawProgressBar(canvas.dc(), cell, c.percent, CItemList::kBarColour, CItemList::BarText(c.percent));
        EXPECT_EQ(RGB(0, 0, 0), canvas.At(0, 1)) << c.percent;
        EXPECT_EQ(RGB(0, 0, 0), canvas.At(kCellWidth - 1, kCellHeight - 2)) << c.percent;
        if (c.lastFilled >= 0)
            EXPECT_EQ(CItemList::kBarColour, canvas.At(c.lastFilled, 2)) << c.percent;
        if (c.lastFilled < kCellWidth - 2)
            EXPECT_NE(CItemList::kBarColour, canvas.At(c.lastFilled + 1, 2)) << c.percent;
    }
}

class ItemListTest : public ::testing::Test
{
  protected:
    DialogTemplate m_template{WS_POPUP | WS_VISIBLE, 400, 120, L""};
    CDialog m_host;
    CItemList m_list;

    void SetUp() override
    {
        TestApp();
        m_template.AddControl(L"SysListView32", L"", LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 400, 120, ID_LIST);
        ASSERT_TRUE(m_host.CreateIndirect(m_template.Get()));
        ASSERT_TRUE(m_list.SubclassDlgItem(ID_LIST, &m_host));
        for (int column = 0; column < 7; ++column)
            m_list.InsertColumn(column, L"c", LVCFMT_LEFT, column == CItemList::kStatusColumn ? kCellWidth : 50);
        for (int row = 0; row < 3; ++row)
        {
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<LPWSTR>(L"clip");
            ASSERT_EQ(row, m_list.InsertRow(item));
            m_list.InitProgressData(row);
            m_list.SetItemText(row, CItemList::kStatusColumn, L"-");
        }
        PumpPending();
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
    }
    CRect Cell(int row)
    {
        CRect cell;
        m_list.GetSubItemRect(row, CItemList::kStatusColumn, LVIR_BOUNDS, cell);
        return cell;
    }
    // The region waiting to be painted after a change, starting from a clean window.
    CRect Repainted(const std::function<void()>& change)
    {
        ::ValidateRect(m_list.m_hWnd, nullptr);
        change();
        CRect update;
        ::GetUpdateRect(m_list.m_hWnd, &update, FALSE);
        return update;
    }
};

TEST_F(ItemListTest, RowsGetRecordsReadyForTheirBars)
{
    LVITEMW item = {};
    item.iItem = -1;
    EXPECT_EQ(-1, m_list.InsertRow(item));
    EXPECT_EQ(3, m_list.GetItemCount());
    const CItemList::AppendData* record = m_list.RecordOf(1);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1, record->row);
    EXPECT_EQ(CItemList::kStatusColumn, record->progressColumn);
    EXPECT_EQ(CItemList::kBarColour, record->barColour);
    EXPECT_EQ(0, record->barShown);
    EXPECT_EQ(nullptr, m_list.RecordOf(3));
}

TEST_F(ItemListTest, AProgressChangeRepaintsOnlyItsCell)
{
    EXPECT_EQ(Cell(1), Repainted([&] { m_list.ShowProgress(1, 1); }));
    EXPECT_TRUE(Repainted([&] { m_list.ShowProgress(1, 1); }).IsRectEmpty());
    // A shown bar keeps its frame: within the inside alone (the new fill and the text); a hidden
    // bar nothing.
    const CRect inside = CItemList::BarInside(Cell(1));
    const CRect progressed = Repainted([&] { m_list.SetProgress(1, 12.5f); });
    EXPECT_EQ(inside.left, progressed.left);
    EXPECT_EQ(inside.top, progressed.top);
    EXPECT_EQ(inside.bottom, progressed.bottom);
    EXPECT_LE(progressed.right, inside.right);
    EXPECT_TRUE(Repainted([&] { m_list.SetProgress(2, 50.0f); }).IsRectEmpty());
    EXPECT_TRUE(Repainted([&] { m_list.SetProgress(1, 12.5f); }).IsRectEmpty());
    EXPECT_TRUE(Repainted([&] { m_list.SetProgress(7, 12.5f); }).IsRectEmpty());
}

// A running row's bar and time left repaint only what changed: the stretch between the two fills
// and the characters of a centred text that differ. The screen then shows what a whole repaint
// gives, from one value to the next, wider and narrower texts and a text that is gone.
TEST_F(ItemListTest, TheBarAndTheTimeLeftRepaintOnlyWhatChanged)
{
    const int kTimeColumn = 5;
    LVCOLUMNW format = {};
    format.mask = LVCF_FMT | LVCF_WIDTH;
    format.fmt = LVCFMT_CENTER;
    format.cx = 80;
    ASSERT_TRUE(m_list.SetColumn(kTimeColumn, &format));
    m_list.ShowProgress(1, 1);
    m_list.SetProgress(1, 40.0f);
    m_list.SetCellText(1, kTimeColumn, L"00:01:29");
    m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect client, time;
    m_list.GetClientRect(&client);
    ASSERT_TRUE(m_list.GetSubItemRect(1, kTimeColumn, LVIR_BOUNDS, time));
    const CRect status = Cell(1);
    auto screen = [&] { return ScreenOf(m_list.m_hWnd); };
    // The share of the two cells left to repaint.
    auto pendingShare = [&] {
        CRgn pending, cells, bar;
        pending.CreateRectRgn(0, 0, 0, 0);
        ::GetUpdateRgn(m_list.m_hWnd, pending, FALSE);
        cells.CreateRectRgnIndirect(&time);
        bar.CreateRectRgnIndirect(&status);
        ::CombineRgn(cells, cells, bar, RGN_OR);
        ::CombineRgn(pending, pending, cells, RGN_AND);
        std::vector<BYTE> bytes(::GetRegionData(pending, 0, nullptr));
        RGNDATA* data = reinterpret_cast<RGNDATA*>(bytes.data());
        ::GetRegionData(pending, DWORD(bytes.size()), data);
        const RECT* rect = reinterpret_cast<const RECT*>(data->Buffer);
        double area = 0;
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
            area += double(rect[i].right - rect[i].left) * (rect[i].bottom - rect[i].top);
        return area / (double(time.Width()) * time.Height() + double(status.Width()) * status.Height());
    };
    const struct
    {
        float percent;
        const wchar_t* timeLeft;
        bool usual; // a tick's usual change: well under half of the cells
    } steps[] = {
        {40.25f, L"00:01:28", true}, {41.5f, L"00:01:20", true}, {41.75f, L"01:00:00", false},
        {99.0f, L"-", false},        {5.0f, L"00:00:01", false}, {5.0f, L"00:00:00", true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.percent);
        ::ValidateRect(m_list.m_hWnd, nullptr);
        m_list.SetProgress(1, step.percent);
        m_list.SetCellText(1, kTimeColumn, step.timeLeft);
        if (step.usual)
            EXPECT_LT(pendingShare(), 0.5);
        m_list.UpdateWindow();
        const std::vector<COLORREF> narrow = screen();
        m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(narrow == screen());
    }
}

// The rows draw their texts and images from their records: a changed text or image repaints its
// cell alone (also in full-row selection, where the list itself would repaint the row), the same
// one nothing, and the list draws what the record holds.
TEST_F(ItemListTest, CellsComeFromTheRecordsAndRepaintAlone)
{
    const int kColumn = 5;
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // Row images of the task list's size, as its status images are (the list destroys them).
    HIMAGELIST images = ::ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
    ASSERT_NE(nullptr, images);
    ::SendMessageW(m_list.m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(images));
    m_list.SetCellText(1, kColumn, L"");
    PumpPending();
    CRect cell, first;
    ASSERT_TRUE(m_list.GetSubItemRect(1, kColumn, LVIR_BOUNDS, cell));
    ASSERT_TRUE(m_list.GetItemRect(1, &first, LVIR_BOUNDS));
    CRect icon;
    ASSERT_TRUE(m_list.GetItemRect(1, &icon, LVIR_ICON));
    ASSERT_GT(icon.right, first.left);
    // The image alone: not the check box before it, nor the name beside it.
    ASSERT_GT(icon.left, first.left);
    ASSERT_EQ(16, icon.Width());

    EXPECT_EQ(cell, Repainted([&] { m_list.SetCellText(1, kColumn, L"88:88:88"); }));
    EXPECT_TRUE(Repainted([&] { m_list.SetCellText(1, kColumn, L"88:88:88"); }).IsRectEmpty());
    EXPECT_EQ(icon, Repainted([&] { m_list.SetRowImage(1, 2); }));
    EXPECT_TRUE(Repainted([&] { m_list.SetRowImage(1, 2); }).IsRectEmpty());
    EXPECT_EQ("88:88:88", rwtest::Utf8(m_list.GetItemText(1, kColumn)));
    EXPECT_EQ("clip", rwtest::Utf8(m_list.GetItemText(1, 0)));
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    ASSERT_TRUE(m_list.GetItem(&item));
    EXPECT_EQ(2, item.iImage);

    // Dark text pixels in the cell while it holds a text, none once it holds none.
    auto inked = [&] {
        CRect client;
        m_list.GetClientRect(&client);
        DibCanvas canvas(client.Width(), client.Height());
        m_list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
        int dark = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                dark += GetRValue(canvas.At(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(inked(), 0);
    m_list.SetCellText(1, kColumn, L"");
    EXPECT_EQ(0, inked());
}

TEST_F(ItemListTest, TheListDrawsTheBarOnlyWhileItIsShown)
{
    m_list.SetProgress(0, 100.0f);
    m_list.SetProgress(2, 100.0f);
    m_list.ShowProgress(0, 1);
    CRect client;
    m_list.GetClientRect(&client);
    DibCanvas canvas(client.Width(), client.Height());
    m_list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
    const CRect shown = Cell(0);
    EXPECT_EQ(CItemList::kBarColour, canvas.At(shown.left + 2, shown.top + 2));
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(shown.left, shown.top + 1));
    const CRect hidden = Cell(2);
    EXPECT_NE(CItemList::kBarColour, canvas.At(hidden.left + 2, hidden.top + 2));
}

// Under a tint the bar is drawn in the tint, as the skinned controls around it are.
TEST_F(ItemListTest, TheBarTakesTheTint)
{
    m_list.SetProgress(0, 100.0f);
    m_list.ShowProgress(0, 1);
    WVPSkinManager()->AddColorFilter(new rwtest::SwapRedBlueFilter);
    CRect client;
    m_list.GetClientRect(&client);
    DibCanvas canvas(client.Width(), client.Height());
    m_list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
    WVPSkinManager()->RemoveColorFilters();
    const CRect shown = Cell(0);
    const COLORREF bar = CItemList::kBarColour;
    EXPECT_EQ(RGB(GetBValue(bar), GetGValue(bar), GetRValue(bar)), canvas.At(shown.left + 2, shown.top + 2));
}

TEST_F(ItemListTest, DeletingARowOrAllRowsLeavesNoRecordBehind)
{
    // The records are found by their tasks, also once rows came and went since the last look-up.
    for (int row = 0; row < 3; ++row)
        m_list.SetRecordTask(row, 10 + row);
    EXPECT_EQ(m_list.RecordOf(1), m_list.RecordOfTask(11));
    ASSERT_TRUE(m_list.DeleteRow(0));
    EXPECT_EQ(2, m_list.GetItemCount());
    ASSERT_NE(nullptr, m_list.RecordOf(0));
    EXPECT_EQ(nullptr, m_list.RecordOfTask(10));
    EXPECT_EQ(m_list.RecordOf(0), m_list.RecordOfTask(11));
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = 2;
    item.pszText = const_cast<LPWSTR>(L"clip");
    ASSERT_EQ(2, m_list.InsertRow(item));
    EXPECT_EQ(nullptr, m_list.RecordOfTask(13));
    m_list.SetRecordTask(2, 13);
    EXPECT_EQ(m_list.RecordOf(2), m_list.RecordOfTask(13));
    EXPECT_TRUE(m_list.DeleteAllItems());
    EXPECT_EQ(nullptr, m_list.RecordOfTask(11));
    EXPECT_EQ(0, m_list.GetItemCount());
    EXPECT_FALSE(m_list.LoadBackground()); // no picture in the test program: normal background
}
// A cell's name is drawn in a font whose face has every letter of it: Wine draws right-to-left text
// (Hebrew, Arabic) in the font's own face alone, so the list's font showed Hebrew names as boxes.
// The probe reads the font the list is about to draw each cell in, from the drawing's own DC.
class FontProbeList : public CItemList
{
  public:
    std::map<int, HFONT> fontByRow;

    void DrawProgressCell(NMLVCUSTOMDRAW* draw, LRESULT* result) override
    {
        CItemList::DrawProgressCell(draw, result);
        if (draw->nmcd.dwDrawStage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM) || draw->iSubItem != 0)
            return;
        fontByRow[static_cast<int>(draw->nmcd.dwItemSpec)] =
            static_cast<HFONT>(::GetCurrentObject(draw->nmcd.hdc, OBJ_FONT));
    }
};

// Gives the list the window font of the program's panels; the caller deletes it.
HFONT SetPanelFont(CItemList& list)
{
    LOGFONTW logical = {};
    logical.lfHeight = -11;
    logical.lfWeight = FW_NORMAL;
    ::lstrcpyW(logical.lfFaceName, L"Tahoma");
    HFONT font = ::CreateFontIndirectW(&logical);
    list.SendMessage(WM_SETFONT, WPARAM(font), FALSE);
    return font;
}

// A list of names in a window of its own, as the task list shows them.
bool OpenNamesList(CDialog& host, CItemList& list, int width, int height)
{
    DialogTemplate dialog{WS_POPUP | WS_VISIBLE, width, height, L""};
    dialog.AddControl(L"SysListView32", L"", LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, width, height, ID_LIST);
    return host.CreateIndirect(dialog.Get()) && list.SubclassDlgItem(ID_LIST, &host);
}

// Puts the names into the list as its rows, in order.
template <size_t Count> void InsertNames(CItemList& list, const std::u16string (&names)[Count])
{
    for (int row = 0; row < int(Count); ++row)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(names[row].c_str()));
        ASSERT_EQ(row, list.InsertRow(item));
    }
}

// Every script's letters are drawn, not as boxes: each name differs from itself with its script's
// letters all made one letter (a face lacking them draws one box for all). A Latin name is drawn
// in the list's own font.
TEST(ItemListNames, EveryScriptIsDrawnInAFaceThatHasItsLetters)
{
    TestApp();
    const struct
    {
        std::u16string name;
        rwtest::LetterRange letters;
    } names[] = {
        {u"\u05E1\u05E8\u05D8\u05D5\u05DF.mp4", rwtest::kHebrewLetters},
        {u"\u0641\u064A\u062F\u064A\u0648.mp4", rwtest::kArabicLetters},
        {u"\u4E2D\u6587\u89C6\u9891.mp4", rwtest::kCjkLetters},
        {u"\u65E5\u672C\u8A9E\u306E\u52D5\u753B.avi", rwtest::kCjkLetters},
        {u"\uD55C\uAD6D\uC5B4 \uC601\uC0C1.mkv", rwtest::kCjkLetters},
        {u"\u0412\u0438\u0434\u0435\u043E.mp4", rwtest::kCyrillicLetters},
        {u"\u0392\u03AF\u03BD\u03C4\u03B5\u03BF.mp4", rwtest::kGreekLetters},
        {u"\u05E1\u05E8\u05D8 \u65E5\u672C\u8A9E.mp4", rwtest::kCjkLetters},
    };
    const std::u16string plain = u"plain name.mp4";
    DialogTemplate dialog{WS_POPUP | WS_VISIBLE, 400, 400, L""};
    dialog.AddControl(L"SysListView32", L"", LVS_REPORT, 0, 0, 400, 400, ID_LIST);
    CDialog host;
    ASSERT_TRUE(host.CreateIndirect(dialog.Get()));
    FontProbeList list;
    ASSERT_TRUE(list.SubclassDlgItem(ID_LIST, &host));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 200);
    list.InsertColumn(1, L"Path", LVCFMT_LEFT, 150);
    // Rows: each name, then the same with its script's letters alike, then the plain name.
    std::vector<std::u16string> rows;
    for (const auto& n : names)
    {
        rows.push_back(n.name);
        rows.push_back(rwtest::WithLettersAlike(n.name, n.letters));
    }
    rows.push_back(plain);
    for (int row = 0; row < int(rows.size()); ++row)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(rows[size_t(row)].c_str()));
        ASSERT_EQ(row, list.InsertRow(item));
    }
    CRect client;
    list.GetClientRect(&client);
    DibCanvas canvas(client.Width(), client.Height());
    list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
    auto cellOf = [&](int row) {
        RECT cell = {};
        cell.left = LVIR_LABEL;
        list.SendMessage(LVM_GETSUBITEMRECT, row, LPARAM(&cell));
        return cell;
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    {
        SCOPED_TRACE(names[i].letters.script + (" " + std::to_string(i)));
        const RECT cell = cellOf(int(i) * 2), alike = cellOf(int(i) * 2 + 1);
        int differing = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                differing += canvas.Rgb(x, y) != canvas.Rgb(x, y + alike.top - cell.top);
        EXPECT_GT(differing, 10);
    }
    const int plainRow = int(rows.size()) - 1;
    ASSERT_EQ(1u, list.fontByRow.count(plainRow)) << "the cell was drawn";
    EXPECT_EQ(reinterpret_cast<HFONT>(list.SendMessage(WM_GETFONT)), list.fontByRow[plainRow])
        << "a Latin name in the list's own font";
    host.DestroyWindow();
}

// Names in Greek and Hebrew stand in the same size and weight as Latin ones: the list's Tahoma
// draws from crisp bitmaps of its own at the window font's size, and the face that fills in for
// it was drawn smoothed, a blur that read bigger and bolder. Each row's name is read back: the
// height of its ink and how much of it is grey.
TEST(ItemListNames, EveryScriptStandsInOneSizeAndWeight)
{
    TestApp();
    const struct
    {
        const char* script;
        std::u16string name;
    } names[] = {
        {"Latin", u"OHIO ION 2.mp4"},
        // Capital omicron, eta, iota and nu: the same shapes as the Latin name's.
        {"Greek", u"\u039F\u0397\u0399\u039F \u0399\u039F\u039D 2.mp4"},
        {"Hebrew", u"\u05E1\u05E8\u05D8\u05D5\u05DF 2.mp4"},
    };
    DialogTemplate dialog{WS_POPUP | WS_VISIBLE, 400, 200, L""};
    dialog.AddControl(L"SysListView32", L"", LVS_REPORT, 0, 0, 400, 200, ID_LIST);
    CDialog host;
    ASSERT_TRUE(host.CreateIndirect(dialog.Get()));
    CItemList list;
    ASSERT_TRUE(list.SubclassDlgItem(ID_LIST, &host));
    HFONT font = SetPanelFont(list);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 250);
    int row = 0;
    for (const auto& n : names)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(n.name.c_str()));
        ASSERT_EQ(row, list.InsertRow(item));
        ++row;
    }
    CRect client;
    list.GetClientRect(&client);
    DibCanvas canvas(client.Width(), client.Height());
    list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
    struct Ink
    {
        int height = 0;
        int dark = 0; // pixels of the letters' strokes
        int grey = 0; // pixels between the strokes' colour and the ground
    };
    std::vector<Ink> inks;
    for (row = 0; row < int(sizeof names / sizeof names[0]); ++row)
    {
        RECT cell = {};
        cell.top = 0;
        cell.left = LVIR_LABEL;
        list.SendMessage(LVM_GETSUBITEMRECT, row, LPARAM(&cell));
        Ink ink;
        int top = -1, bottom = -1;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
            {
                const COLORREF pixel = canvas.At(x, y);
                const int light = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3;
                if (light < 128)
                {
                    ++ink.dark;
                    top = top < 0 ? y : top;
                    bottom = y;
                }
                else if (light < 224)
                    ++ink.grey;
            }
        ink.height = top < 0 ? 0 : bottom - top + 1;
        inks.push_back(ink);
    }
    host.DestroyWindow();
    ::DeleteObject(font);
    const Ink& latin = inks[0];
    ASSERT_GT(latin.dark, 50);
    for (row = 1; row < int(inks.size()); ++row)
    {
        SCOPED_TRACE(names[row].script);
        const Ink& ink = inks[size_t(row)];
        EXPECT_LE(std::abs(ink.height - latin.height), 1);
        // Strokes as crisp as the Latin name's: hardly any grey beside them.
        EXPECT_LE(ink.grey * 10, ink.dark + latin.grey * 10);
        // The Greek name has the Latin one's shapes: as much ink, give or take a fifth.
        if (row == 1)
            EXPECT_LE(std::abs(ink.dark - latin.dark) * 5, latin.dark);
    }
}

// A name with Chinese or Hebrew letters beside Latin ones: the Latin part keeps the list font's
// shapes, pixel for pixel the same as the Latin name alone (drawn whole in the CJK face, "portrait"
// read "partrcit"), and the other letters are drawn, not boxes. Rows in pairs, the second selected.
TEST(ItemListNames, LatinBesideOtherScriptsKeepsTheListFontsShapes)
{
    TestApp();
    const std::u16string latin = u"portrait rot90";
    const struct
    {
        const char* script;
        std::u16string name;
        rwtest::LetterRange letters;
    } names[] = {
        {"Chinese", latin + u" \u624B\u673A.mp4", rwtest::kCjkLetters},
        {"Japanese", latin + u" \u65E5\u672C\u8A9E.mov", rwtest::kCjkLetters},
        {"Hebrew", latin + u" \u05E1\u05E8\u05D8.mp4", rwtest::kHebrewLetters},
        {"Hebrew and Chinese", latin + u" \u05E1\u05E8\u05D8 \u624B\u673A", rwtest::kCjkLetters},
    };
    CDialog host;
    CItemList list;
    ASSERT_TRUE(OpenNamesList(host, list, 500, 300));
    HFONT font = SetPanelFont(list);
    // Whole rows selected, as in the program's task list.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 260);
    list.InsertColumn(1, L"Path", LVCFMT_CENTER, 200);
    // Rows: the Latin name, then each name, then each name with its script's letters all alike;
    // each twice, the second time selected.
    std::vector<std::u16string> rows = {latin, latin};
    for (const auto& n : names)
        for (int copy = 0; copy < 2; ++copy)
            rows.push_back(n.name);
    for (const auto& n : names)
        rows.push_back(rwtest::WithLettersAlike(n.name, n.letters));
    for (int row = 0; row < int(rows.size()); ++row)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(rows[size_t(row)].c_str()));
        ASSERT_EQ(row, list.InsertRow(item));
        list.SetItemText(row, 1, item.pszText);
        if (row % 2 == 1 && row < 2 + 2 * int(sizeof names / sizeof names[0]))
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    CRect client;
    list.GetClientRect(&client);
    DibCanvas canvas(client.Width(), client.Height());
    list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
    // How far the Latin name reaches in each column, with a pixel to spare for the last letter.
    HDC measure = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(measure, font);
    SIZE latinSize = {};
    ::GetTextExtentPoint32W(measure, reinterpret_cast<const WCHAR*>(latin.c_str()), int(latin.size()), &latinSize);
    ::SelectObject(measure, old);
    ::DeleteDC(measure);
    auto cellOf = [&](int row) {
        RECT cell = {};
        cell.left = LVIR_LABEL;
        list.SendMessage(LVM_GETSUBITEMRECT, row, LPARAM(&cell));
        return cell;
    };
    const RECT first = cellOf(0);
    const int rowHeight = cellOf(1).top - first.top;
    // The Latin part, and what follows it, of a row's name cell.
    auto latinPart = [&](int row) {
        RECT cell = cellOf(row);
        return RECT{cell.left, cell.top, cell.left + latinSize.cx, cell.bottom};
    };
    auto rest = [&](int row) {
        RECT cell = cellOf(row);
        return RECT{cell.left + latinSize.cx + 4, cell.top, cell.right, cell.bottom};
    };
    auto sameAs = [&](const RECT& area, int row, int other) {
        int differing = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                differing += canvas.Rgb(x, y) != canvas.Rgb(x, y + (other - row) * rowHeight);
        return differing;
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    {
        SCOPED_TRACE(names[i].script);
        for (int selected = 0; selected < 2; ++selected)
        {
            const int row = 2 + int(i) * 2 + selected;
            EXPECT_EQ(0, sameAs(latinPart(row), row, selected)) << (selected ? "selected" : "not selected");
        }
        // The other script's letters differ from a box of theirs repeated.
        const int alike = 2 + 2 * int(sizeof names / sizeof names[0]) + int(i);
        EXPECT_GT(sameAs(rest(2 + int(i) * 2), 2 + int(i) * 2, alike), 10);
    }
    host.DestroyWindow();
    ::DeleteObject(font);
}

// The first column's texts stand at its left whatever its format, as the list lays them: the task
// list's "File Name" column is centred in its format, and its names with Chinese letters, drawn by
// runs, stood in the middle of the widened column while the Latin names stood at its left.
TEST(ItemListNames, FirstColumnNamesDrawnByRunsStandAtItsLeft)
{
    TestApp();
    const std::u16string rows[] = {u"portrait rot90.mp4", u"portrait rot90 \u624B\u673A.mp4",
                                   u"\u05E1\u05E8\u05D8 movie 2026.mp4"};
    DialogTemplate dialog{WS_POPUP | WS_VISIBLE, 500, 200, L""};
    dialog.AddControl(L"SysListView32", L"", LVS_REPORT, 0, 0, 500, 200, ID_LIST);
    CDialog host;
    ASSERT_TRUE(host.CreateIndirect(dialog.Get()));
    CItemList list;
    ASSERT_TRUE(list.SubclassDlgItem(ID_LIST, &host));
    HFONT font = SetPanelFont(list);
    for (int format : {LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_RIGHT})
    {
        SCOPED_TRACE(format);
        list.DeleteAllItems();
        while (list.DeleteColumn(0))
            ;
        list.InsertColumn(0, L"Name", format, 400);
        InsertNames(list, rows);
        CRect client;
        list.GetClientRect(&client);
        DibCanvas canvas(client.Width(), client.Height());
        list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
        // Where each name's ink begins in its cell.
        std::vector<int> starts;
        for (int row = 0; row < int(sizeof rows / sizeof rows[0]); ++row)
        {
            RECT cell = {};
            cell.left = LVIR_LABEL;
            list.SendMessage(LVM_GETSUBITEMRECT, row, LPARAM(&cell));
            int start = -1;
            for (int x = cell.left; x < cell.right && start < 0; ++x)
                for (int y = cell.top; y < cell.bottom && start < 0; ++y)
                {
                    const COLORREF pixel = canvas.At(x, y);
                    if ((GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3 < 128)
                        start = x - cell.left;
                }
            starts.push_back(start);
        }
        ASSERT_GE(starts[0], 0);
        EXPECT_LT(starts[0], 10) << "the Latin name at the column's left";
        EXPECT_EQ(starts[0], starts[1]) << "the name with Chinese letters";
        EXPECT_LT(starts[2], 10) << "the name with Hebrew letters";
    }
    host.DestroyWindow();
    ::DeleteObject(font);
}

// A name too long for its cell ends in an ellipsis in its own reading order: a name that reads right
// to left (its first letter of a direction a Hebrew one) keeps its first letters at the right and
// the ellipsis at its left, where a Hebrew name was cut with the ellipsis at the right, before its
// first letter as it is read. The names have no letter that reaches below the line, so the
// ellipsis's dots are the only ink that stays on the line's bottom rows alone.
TEST(ItemListNames, ACutNameEndsWithTheEllipsisInItsReadingOrder)
{
    TestApp();
    const std::u16string hebrew = u"\u05E1\u05E8\u05D8 \u05D7\u05D3\u05E9 \u05E9\u05DC \u05DE\u05E9\u05E4\u05D7\u05D4";
    const std::u16string latin = u"Old home movies of the summer";
    const struct
    {
        const char* what;
        std::u16string name;
        bool ellipsisAtLeft;
    } names[] = {
        {"Hebrew", hebrew + u" " + hebrew, true},
        {"Hebrew, then Latin", hebrew + u" 2026 " + latin + u".avi", true},
        {"Latin", latin + u" " + latin + u".avi", false},
        {"Latin, then Hebrew", latin + u" " + hebrew + u" " + hebrew, false},
    };
    CDialog host;
    CItemList list;
    ASSERT_TRUE(OpenNamesList(host, list, 400, 200));
    HFONT font = SetPanelFont(list);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
    for (int row = 0; row < int(sizeof names / sizeof names[0]); ++row)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(names[row].name.c_str()));
        ASSERT_EQ(row, list.InsertRow(item));
    }
    CRect client;
    list.GetClientRect(&client);
    DibCanvas canvas(client.Width(), client.Height());
    list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
    // Dark pixels, the text's.
    auto ink = [&](int x, int y) {
        const COLORREF pixel = canvas.At(x, y);
        return (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3 < 128;
    };
    // The dots span about three letters' room: the six columns at each end of the ink tell them.
    const int kEnd = 6, kDotRows = 2;
    for (int row = 0; row < int(sizeof names / sizeof names[0]); ++row)
    {
        SCOPED_TRACE(names[row].what);
        RECT cell = {};
        cell.left = LVIR_LABEL;
        list.SendMessage(LVM_GETSUBITEMRECT, row, LPARAM(&cell));
        int left = INT_MAX, right = -1, bottom = -1;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                if (ink(x, y))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right - left, 4 * kEnd) << "the name was drawn";
        // Whether the columns [from, to) hold ink above the dots' rows: a letter's.
        auto letterIn = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = cell.top; y <= bottom - kDotRows; ++y)
                    if (ink(x, y))
                        return true;
            return false;
        };
        const bool dotsAtLeft = !letterIn(left, left + kEnd), dotsAtRight = !letterIn(right + 1 - kEnd, right + 1);
        EXPECT_EQ(names[row].ellipsisAtLeft, dotsAtLeft) << "the dots at the left";
        EXPECT_EQ(!names[row].ellipsisAtLeft, dotsAtRight) << "the dots at the right";
    }
    host.DestroyWindow();
    ::DeleteObject(font);
}

// Chinese and Japanese letters are drawn smoothed and whole at the window fonts' sizes, where the
// CJK face asks to be drawn unsmoothed and its strokes break apart ("音" lost its top, "語" and "机"
// strokes): each cell's ink against the same letters drawn smoothed from the face's outlines at the
// same size. Ink is how far each pixel went from the ground toward the text's black.
TEST(ItemListNames, ChineseAndJapaneseLettersAreDrawnSmoothedAndWhole)
{
    TestApp();
    const std::u16string name = u"\u97F3\u697D \u65E5\u672C\u8A9E \u624B\u673A";
    DialogTemplate dialog{WS_POPUP | WS_VISIBLE, 400, 200, L""};
    dialog.AddControl(L"SysListView32", L"", LVS_REPORT, 0, 0, 400, 200, ID_LIST);
    CDialog host;
    ASSERT_TRUE(host.CreateIndirect(dialog.Get()));
    CItemList list;
    ASSERT_TRUE(list.SubclassDlgItem(ID_LIST, &host));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 350);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(name.c_str()));
    ASSERT_EQ(0, list.InsertRow(item));
    for (int height : {-11, -13, -16})
    {
        SCOPED_TRACE(height);
        LOGFONTW logical = {};
        logical.lfHeight = height;
        logical.lfWeight = FW_NORMAL;
        ::lstrcpyW(logical.lfFaceName, L"Tahoma");
        HFONT font = ::CreateFontIndirectW(&logical);
        list.SendMessage(WM_SETFONT, WPARAM(font), FALSE);
        CRect client;
        list.GetClientRect(&client);
        DibCanvas canvas(client.Width(), client.Height());
        list.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT | PRF_ERASEBKGND);
        RECT cell = {};
        cell.left = LVIR_LABEL;
        list.SendMessage(LVM_GETSUBITEMRECT, 0, LPARAM(&cell));
        const COLORREF ground = canvas.At(cell.right - 2, cell.bottom - 2);
        const double groundLight = (GetRValue(ground) + GetGValue(ground) + GetBValue(ground)) / 3.0;
        ASSERT_GT(groundLight, 128) << "a light ground behind black text";
        double ink = 0;
        int grey = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
            {
                const COLORREF pixel = canvas.At(x, y);
                const double light = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3.0;
                const double cover = std::max(0.0, std::min(1.0, (groundLight - light) / groundLight));
                ink += cover;
                grey += cover > 0.1 && cover < 0.9;
            }
        // The same letters smoothed: the CJK face's grey pictures at the same size.
        ::lstrcpyW(logical.lfFaceName, L"WenQuanYi Zen Hei");
        logical.lfCharSet = DEFAULT_CHARSET;
        HFONT smooth = ::CreateFontIndirectW(&logical);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, smooth);
        double smoothInk = 0;
        int smoothGrey = 0;
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        for (char16_t letter : name)
        {
            GLYPHMETRICS metrics = {};
            const DWORD size = ::GetGlyphOutlineW(dc, letter, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
            if (size == GDI_ERROR || size == 0)
                continue;
            std::vector<BYTE> picture(size);
            ::GetGlyphOutlineW(dc, letter, GGO_GRAY8_BITMAP, &metrics, size, picture.data(), &identity);
            const int stride = (int(metrics.gmBlackBoxX) + 3) / 4 * 4;
            for (int y = 0; y < int(metrics.gmBlackBoxY); ++y)
                for (int x = 0; x < int(metrics.gmBlackBoxX); ++x)
                {
                    const double cover = picture[size_t(y * stride + x)] / 64.0;
                    smoothInk += cover;
                    smoothGrey += cover > 0.1 && cover < 0.9;
                }
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(smooth);
        list.SendMessage(WM_SETFONT, 0, FALSE);
        ::DeleteObject(font);
        ASSERT_GT(smoothInk, 50);
        EXPECT_GE(grey * 2, smoothGrey) << "smoothed: grey around the strokes, as the outlines give";
        EXPECT_NEAR(ink, smoothInk, smoothInk * 0.15) << "every stroke's ink";
    }
    host.DestroyWindow();
}

// A name drawn by runs that a paint reaches only in part (a strip that a scroll or an uncovered
// window leaves to repaint) shows on the screen what a whole repaint shows, once painted: the
// ground laid again under its text was taken from a pixel of the paint buffer outside the paint,
// black, and left black bars along the name's bottom and left.
TEST(ItemListNames, ANamePaintedInPartShowsAsWhenPaintedWhole)
{
    TestApp();
    const std::u16string rows[] = {u"\u0392\u03AF\u03BD\u03C4\u03B5\u03BF holiday \u03C4\u03B1\u03BE.mp4",
                                   u"\u65E5\u672C\u8A9E \u30C6\u30B9\u30C8 clip.avi",
                                   u"\u05E1\u05E8\u05D8 movie \u624B\u673A.mp4"};
    CDialog host;
    CItemList list;
    ASSERT_TRUE(OpenNamesList(host, list, 400, 120));
    HFONT font = SetPanelFont(list);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 300);
    InsertNames(list, rows);
    CRect client;
    list.GetClientRect(&client);
    auto screen = [&] { return ScreenOf(list.m_hWnd); };
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<COLORREF> whole = screen();
    const struct
    {
        const char* part;
        int left, top, right, bottom; // of the label: from its left and top edges, 0 at the far edge
    } parts[] = {
        {"the bottom lines", 0, -3, 0, 0}, {"the top lines", 0, 0, 0, 4},  {"a band in the middle", 0, 6, 0, 9},
        {"the right half", 120, 0, 0, 0},  {"the left strip", 0, 0, 3, 0}, {"a corner", 100, 8, 0, 0},
    };
    for (const auto& part : parts)
    {
        SCOPED_TRACE(part.part);
        for (int row = 0; row < int(sizeof rows / sizeof rows[0]); ++row)
        {
            SCOPED_TRACE(row);
            CRect label;
            ASSERT_TRUE(list.GetSubItemRect(row, 0, LVIR_LABEL, label));
            RECT strip = {label.left + part.left, part.top < 0 ? label.bottom + part.top : label.top + part.top,
                          part.right > 0 ? label.left + part.right : label.right - part.right,
                          part.bottom > 0 ? label.top + part.bottom : label.bottom - part.bottom};
            if (part.top > 0 && part.bottom == 0)
                strip.bottom = label.bottom;
            ::InvalidateRect(list.m_hWnd, &strip, FALSE);
            // What the paint leaves to paint again comes in the next one, and then nothing.
            int paints = 0;
            for (RECT pending; paints < 3 && ::GetUpdateRect(list.m_hWnd, &pending, FALSE); ++paints)
                list.UpdateWindow();
            EXPECT_LE(paints, 2);
            const std::vector<COLORREF> after = screen();
            int differing = 0;
            for (size_t i = 0; i < after.size(); ++i)
                differing += after[i] != whole[i];
            EXPECT_EQ(0, differing);
            list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    host.DestroyWindow();
    ::DeleteObject(font);
}
} // namespace
