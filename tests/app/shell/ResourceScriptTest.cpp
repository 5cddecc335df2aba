// The program's resource script read back from the linked resources: every template creates its
// window with the controls the panels and dialogs bind, the menus and accelerators carry their
// commands, and the generated pictures have their sizes and magenta key.
#include "RwTest.h"
#include "WideText.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace
{
// Returns TRUE only for WM_INITDIALOG, which lets the system set the default focus, and FALSE
// otherwise, which leaves the message to the default dialog handling. No panel code runs, so the
// tests see what the template alone creates.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// What one template must give: whether its window has WS_CHILD, and the control ids that have to
// be found in it. The check goes one way, so a control that is not listed here does not fail the
// test.
struct TemplateCase
{
    int id;
    bool child;
    std::vector<int> controls;
};

// Shared by the test of the controls and the test of the drop-down lists. A template added here
// with a combo box also changes the number of combo boxes the second one expects.
const TemplateCase kTemplates[] = {
    {IDD_ABOUTBOX, false, {1220, 1221, 1229, 1225, 1228, 1226, 1223, IDOK}},
    {IDD_OPTION_GENERAL, true, {1240, 1038, 1241, 1103, 1200, 1023, 1026}},
    {IDD_OPTION_CONVERT, true, {1040, 1039, 1238, 1239, 1100, 1015}},
    {IDD_BUTTONBAR, true, {32772, 32773, 32774, 32775, 32780, 32776, 32777}},
    {IDD_MAINWND, true, {1105, 1006, 1013, 1108, 1008, 1010, 1012, 1236, 1014}},
    {IDD_PARAMWND,
     true,
     {1003, 1110, 1001, 1111, 1002, 1241, 1112, 1005, 1115, 1007, 1116, 1009, 1117, 1011, 1245, 1246, 1244}},
    {IDD_PLAYERWND, true, {1036, 1032, 1022, 1025, 1028, 1034, 1030}},
    {IDD_LISTWND, true, {1004}},
    {IDD_PROPERTY, false, {1016, 1019, 1020, IDOK}},
    {IDD_PROP_GENERAL, true, {1119, 1120, 1121, 1017, 1122, 1123, 1124, 1125, 1126, 1127, 1128,
                              1129, 1130, 1131, 1132, 1133, 1135, 1137, 1027, 1029, 1031, 1024,
                              1033, 1035, 1037, 1039, 1041, 1043, 1101, 1104, 1107, 1109}},
    {IDD_LOGDLG, false, {1237, IDOK, IDCANCEL}},
    {IDD_ERRORLIST, false, {IDOK, 1306, 1309}},
    {IDD_CUSTOMSPLIT, false, {1203, 1205, 1208, IDOK, IDCANCEL}},
    {IDD_RESOLUTION, false, {1211, 1206, 1106, 1209, 1213, 1215, 1214, IDOK, IDCANCEL}},
};

// Command ids of a menu tree, depth first, separators as 0 and sub-menus as -1.
void CollectIds(HMENU menu, std::vector<int>& ids)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); i++)
    {
        // Asked before the command id, because an item that opens a sub-menu has no id of its own
        // and GetMenuItemID gives -1 for it.
        HMENU sub = ::GetSubMenu(menu, i);
        if (sub)
        {
            // The mark goes in ahead of the sub-menu's own items, so a popup with two commands
            // parted by a separator reads -1, first, 0, second.
            ids.push_back(-1);
            CollectIds(sub, ids);
        }
        else
            ids.push_back(int(::GetMenuItemID(menu, i)));
    }
}

// A menu that cannot be loaded gives an empty list, which then fails the caller's comparison.
// DestroyMenu frees the sub-menus along with the menu, so they need no call of their own.
std::vector<int> MenuIds(int id)
{
    HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    std::vector<int> ids;
    if (menu)
    {
        CollectIds(menu, ids);
        ::DestroyMenu(menu);
    }
    return ids;
}
} // namespace

TEST(ResourceScript, EveryTemplateCreatesItsControls)
{
    // 0xFF is ICC_WIN95_CLASSES, which registers the list view, tab, track bar and up-down
    // classes, among others. A dialog template naming an unregistered class normally fails to
    // create its window.
    INITCOMMONCONTROLSEX icc = {sizeof icc, 0xFF};
    ASSERT_TRUE(::InitCommonControlsEx(&icc));
    // Templates with WS_CHILD cannot be created without a parent. The host is never shown; it only
    // serves as parent or owner.
    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(host, nullptr);
    for (const TemplateCase& t : kTemplates)
    {
        SCOPED_TRACE(t.id);
        HWND dialog =
            ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(t.id), host, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        // A panel without WS_CHILD would become a window of its own instead of sitting inside its
        // parent, and a dialog with it could not stand alone.
        EXPECT_EQ((::GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD) != 0, t.child);
        for (int control : t.controls)
            EXPECT_NE(::GetDlgItem(dialog, control), nullptr) << "control " << control;
        ::DestroyWindow(dialog);
    }
    ::DestroyWindow(host);
}

// Every drop-down list of the program opens at least kMinDroppedRows rows tall (all of them when it
// has fewer), while the closed box keeps the height of one row.
TEST(ResourceScript, EveryDropDownOpensSeveralRows)
{
    const int kMinDroppedRows = 8;
    // More entries than the rows demanded, so the height of the opened list is what is measured,
    // not a shortage of entries.
    const int kItems = 20;
    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                                  nullptr);
    int combos = 0;
    for (const TemplateCase& t : kTemplates)
    {
        HWND dialog =
            ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(t.id), host, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        // Walks the dialog's direct children in their z-order; windows inside a control are not
        // visited.
        for (HWND combo = ::GetWindow(dialog, GW_CHILD); combo; combo = ::GetWindow(combo, GW_HWNDNEXT))
        {
            if (rwtest::WindowClass(combo) != "ComboBox")
                continue;
            ++combos;
            SCOPED_TRACE(std::to_string(t.id) + "/" + std::to_string(::GetDlgCtrlID(combo)));
            for (int i = 0; i < kItems; i++)
                ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(L"entry"));
            RECT closed = {};
            ::GetWindowRect(combo, &closed);
            // Index 0 asks for the height of a list row, where -1 would ask for that of the closed
            // box. The check that follows also stops on CB_ERR, which is negative, and keeps the
            // division below from dividing by zero.
            const int row = int(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
            ASSERT_GT(row, 0);
            ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
            // The opened list is a separate window, not a child of the dialog, so its handle comes
            // from GetComboBoxInfo, which fails unless cbSize is set.
            COMBOBOXINFO info = {};
            info.cbSize = sizeof info;
            ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
            RECT list = {};
            ::GetClientRect(info.hwndList, &list);
            // A client rectangle starts at 0, so bottom is the height without the border. With
            // rows of 16 pixels the list must be at least 128 pixels high.
            EXPECT_GE(list.bottom / row, kMinDroppedRows);
            ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
            RECT after = {};
            ::GetWindowRect(combo, &after);
            EXPECT_EQ(closed.bottom - closed.top, after.bottom - after.top);
            // Equal heights before and after would also hold for a box that was too tall from the
            // start, so this bounds it: with rows of 16 pixels it must stay under 40.
            EXPECT_LT(after.bottom - after.top, 2 * row + 8);
        }
        ::DestroyWindow(dialog);
    }
    // Shows that the loop really found the combo boxes; without it the test would pass if none
    // were recognised. The count has to follow when a template gains or loses one.
    EXPECT_EQ(combos, 9);
    ::DestroyWindow(host);
}

TEST(ResourceScript, ControlsHaveTheKindsTheirPanelsBind)
{
    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                                  nullptr);
    // Pairs a control with the window class it must have. A control of another class could still
    // be found by its id, but would not understand the messages sent to its proper kind.
    struct Kind
    {
        int dialog, control;
        const char* className;
    } kinds[] = {
        {IDD_LISTWND, 1004, "SysListView32"},
        {IDD_ERRORLIST, 1306, "SysListView32"},
        {IDD_PROPERTY, 1016, "SysTabControl32"},
        {IDD_PLAYERWND, 1032, "msctls_trackbar32"},
        {IDD_PLAYERWND, 1034, "msctls_trackbar32"},
        {IDD_PARAMWND, 1244, "msctls_updown32"},
        {IDD_MAINWND, 1008, "ComboBox"},
        {IDD_OPTION_CONVERT, 1239, "ComboBox"},
        {IDD_LOGDLG, 1237, "Edit"},
        {IDD_BUTTONBAR, 32775, "Button"},
    };
    for (const Kind& k : kinds)
    {
        HWND dialog =
            ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(k.dialog), host, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(rwtest::WindowClass(::GetDlgItem(dialog, k.control)), k.className) << k.dialog << "/" << k.control;
        ::DestroyWindow(dialog);
    }
    // The list panel accepts dropped files; the custom resolution dialog's caption is a language key.
    HWND list =
        ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LISTWND), host, QuietDialogProc, 0);
    // With this style in the template the window can receive WM_DROPFILES without a call to
    // DragAcceptFiles.
    EXPECT_TRUE(::GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ::DestroyWindow(list);
    HWND resolution =
        ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RESOLUTION), host, QuietDialogProc, 0);
    // The caption is still the bare key because QuietDialogProc translates nothing.
    EXPECT_EQ(rwtest::WindowText(resolution), "resolution_title");
    ::DestroyWindow(resolution);
    ::DestroyWindow(host);
}

TEST(ResourceScript, MenusCarryTheirCommands)
{
    const std::vector<int> main = MenuIds(IDR_MAINMENU);
    // Each -1 opens a popup and the numbers after it are its entries. Two in a row, as at the
    // start of the tools part, mean that the popup's first entry is itself a sub-menu.
    const std::vector<int> expectMain = {-1,    32772, 32773, 0,     32807, 0,     57665, // file
                                         -1,    32774, 32795, 0,     32796, 32797,        // edit
                                         -1,    32775, 32780, 32776,                      // action
                                         -1,    -1,    32820, -1,    32872, 32873, 32874, 0,
                                         -1,    32884, 0,     32885, 32886, 32887, 32888, 32889,
                                         32891, 32892, 32893, 0,     32777, 0,     32803,         // tools
                                         -1,    57667, 0,     32800, 0,     32801, 0,     57664}; // help
    EXPECT_EQ(main, expectMain);

    // Menu 135: the same tree under one popup, the show-menu item moved to its end.
    std::vector<int> title = MenuIds(IDR_TITLEMENU);
    // The extra -1 in front is the single popup that holds the whole tree.
    std::vector<int> expectTitle = {-1};
    expectTitle.insert(expectTitle.end(), expectMain.begin(), expectMain.end());
    const auto showMenu = std::find(expectTitle.begin(), expectTitle.end(), 32803);
    // The range takes the separator just before the command and the command itself, so 32777, 0,
    // 32803 becomes 32777. The pair is then put back after the last help entry. The iterator is no
    // longer valid after the erase.
    expectTitle.erase(showMenu - 1, showMenu + 1); // with its separator
    expectTitle.push_back(0);
    expectTitle.push_back(32803);
    EXPECT_EQ(title, expectTitle);

    // One leading -1: the commands sit in a popup inside the loaded menu, since a shortcut menu is
    // shown from a popup and not from the menu bar that LoadMenu returns.
    EXPECT_EQ(MenuIds(IDR_LISTMENU), (std::vector<int>{-1, 32772, 32773, 0, 32774, 32795, 32796, 32797, 0, 32909, 32910,
                                                       32911, 0, 32914, 32867, 0, 32807}));
    EXPECT_EQ(MenuIds(IDR_TRAYMENU), (std::vector<int>{-1, 32810, 32916, 0, 57665}));
}

TEST(ResourceScript, AcceleratorsTitleAndIcon)
{
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    HACCEL table = ::LoadAcceleratorsW(module, MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    // Room for more than the eight expected entries, so an added accelerator shows up as a wrong
    // count instead of being cut off.
    ACCEL entries[16];
    int count = ::CopyAcceleratorTableW(table, entries, 16);
    struct Key
    {
        BYTE flags;
        WORD key, command;
    } expect[] = {{FVIRTKEY | FCONTROL, 'F', 32772}, {FVIRTKEY | FCONTROL, 'R', 32773},
                  {FVIRTKEY | FCONTROL, 'S', 32775}, {FVIRTKEY | FCONTROL, 'E', 32780},
                  {FVIRTKEY | FCONTROL, 'T', 32776}, {FVIRTKEY | FCONTROL, 'M', 32803},
                  {FVIRTKEY, VK_F1, 57670},          {FVIRTKEY | FSHIFT, VK_F1, 57669}};
    // Has to stop the test, because the loop below indexes the expected keys by the count that was
    // read.
    ASSERT_EQ(count, int(sizeof expect / sizeof expect[0]));
    for (int i = 0; i < count; i++)
    {
        // FNOINVERT does not affect which keys match, so it is masked out. Entries are compared by
        // position, so their order in the table matters too.
        EXPECT_EQ(entries[i].fVirt & ~FNOINVERT, expect[i].flags) << i;
        EXPECT_EQ(entries[i].key, expect[i].key) << i;
        EXPECT_EQ(entries[i].cmd, expect[i].command) << i;
    }
    ::DestroyAcceleratorTable(table);

    WCHAR title[64] = {};
    // The same id names the accelerator table, the title string and the icon; the resource type
    // keeps them apart.
    ASSERT_GT(::LoadStringW(module, IDR_MAINFRAME, title, 64), 0);
    EXPECT_EQ(rwtest::Utf8(title), "Reelwright");

    for (int size : {16, 32, 48})
    {
        HICON icon = HICON(::LoadImageW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info = {};
        // GetIconInfo makes new colour and mask bitmaps that belong to the caller, so both are
        // deleted below besides the icon.
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP bm = {};
        ::GetObjectW(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
}

TEST(ResourceScript, PicturesHaveTheirSizesAndMagentaKey)
{
    // The keyed flag tells whether the picture uses magenta for its transparent parts; one without
    // it is checked as a single image.
    struct Picture
    {
        int id, width, height;
        bool keyed;
    } pictures[] = {{133, 480, 16, true}, {420, 128, 32, true}, {421, 128, 32, true},  {422, 128, 32, true},
                    {423, 128, 32, true}, {424, 128, 32, true}, {425, 128, 32, true},  {426, 128, 32, true},
                    {148, 96, 24, true},  {149, 96, 24, true},  {427, 96, 24, true},   {428, 96, 24, true},
                    {429, 96, 24, true},  {430, 96, 24, true},  {159, 93, 223, false}, {418, 32, 32, true}};
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    for (const Picture& p : pictures)
    {
        SCOPED_TRACE(p.id);
        // LR_CREATEDIBSECTION keeps the bitmap's own colours instead of converting them to the
        // display's format, so the exact comparison with magenta holds. The zero sizes ask for the
        // picture's real size.
        HBITMAP bitmap = HBITMAP(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(p.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm = {};
        ::GetObjectW(bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, p.width);
        EXPECT_EQ(bm.bmHeight, p.height);
        // GetPixel reads through a device context, so the bitmap is selected into the memory one.
        // The old object is put back before the bitmap is deleted, as a selected bitmap cannot be.
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        // Each image of a strip has magenta corners and a picture drawn over a good part of it.
        int cell = p.keyed && p.width > p.height ? p.height : p.width;
        // A keyed picture wider than tall is a strip of square cells: 480 by 16 gives 30 of them,
        // 128 by 32 gives four. Other pictures are one cell as wide as themselves. The width must
        // be a multiple of the cell.
        for (int x0 = 0; x0 < p.width; x0 += cell)
        {
            if (p.keyed)
                EXPECT_EQ(::GetPixel(dc, x0, 0), RGB(255, 0, 255)) << "cell at " << x0;
            int drawn = 0;
            for (int y = 0; y < p.height; y++)
                for (int x = x0; x < x0 + cell; x++)
                    drawn += ::GetPixel(dc, x, y) != RGB(255, 0, 255);
            // More than a tenth of the cell must differ from magenta, in whole numbers: a 16 by 16
            // cell has 256 pixels, 256 / 10 is 25, so at least 26 are needed. This catches a cell
            // left blank.
            EXPECT_GT(drawn, cell * p.height / 10) << "cell at " << x0;
        }
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}
