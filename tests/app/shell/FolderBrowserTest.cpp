#include "RwTest.h"

#include "DibCanvas.h"
#include "LetterInk.h"
#include "ModalScript.h"
#include "WideText.h"
#include "tests/app/core/CoreTestUtil.h"
#include "app/core/LangMgr.h"
#include "app/shell/FolderBrowser.h"

#include <shlobj.h>

#include <algorithm>
#include <memory>

using coretest::WinPath;

// The folder browser opened at a folder of the Unix drive and answered with OK at once: the
// answer is that folder, never the folder the browser fell back on (the desktop). A folder the
// user moves to is answered as chosen. The first opening of a process is the one where the
// browser's own selection stops short of the start: each case runs three times.
TEST(FolderBrowserTest, TheFolderBrowserAnswersOnlyAFolderTheUserHad)
{
    const std::string dir = rwtest::ScratchDir("HelpersBrowse");
    const CString start = WinPath(dir);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        CString answer;
        rwtest::RunModalScript(
            [&] {
                answer = BrowseForFolderAt(start);
                return INT_PTR(0);
            },
            {[](HWND browser) { ::SendMessageW(browser, WM_COMMAND, IDOK, 0); }});
        EXPECT_EQ(rwtest::Utf8(start), rwtest::Utf8(answer));
    }
    // The user selects the tree's first folder (the desktop): that is the answer.
    CString desktop;
    rwtest::RunModalScript(
        [&] {
            desktop = BrowseForFolderAt(start);
            return INT_PTR(0);
        },
        {[](HWND browser) {
            HWND tree = ::FindWindowExW(browser, nullptr, L"SysTreeView32", nullptr);
            ASSERT_NE(tree, nullptr);
            const LPARAM root = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
            ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, root);
            ::SendMessageW(browser, WM_COMMAND, IDOK, 0);
        }});
    WCHAR expected[MAX_PATH] = {};
    ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, expected, CSIDL_DESKTOPDIRECTORY, FALSE));
    EXPECT_EQ(rwtest::Utf8(desktop), rwtest::Utf8(expected));
}

namespace
{
CString TreeItemText(HWND tree, HTREEITEM item)
{
    WCHAR text[MAX_PATH] = {};
    TVITEMW info = {};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = MAX_PATH;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

// The names of the tree's selected item and its parents, innermost first, as many as asked.
std::vector<std::string> SelectedTreeNames(HWND tree, size_t count)
{
    std::vector<std::string> names;
    HTREEITEM item = HTREEITEM(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    for (; item && names.size() < count;
         item = HTREEITEM(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, LPARAM(item))))
        names.push_back(rwtest::Utf8(TreeItemText(tree, item)));
    return names;
}

bool SelectedTreeItemInView(HWND tree)
{
    HTREEITEM item = HTREEITEM(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    RECT itemRect = {};
    *reinterpret_cast<HTREEITEM*>(&itemRect) = item;
    if (!item || !::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&itemRect)))
        return false;
    RECT client = {};
    ::GetClientRect(tree, &client);
    return itemRect.top >= client.top && itemRect.bottom <= client.bottom;
}

HWND FolderBrowserTree(HWND browser)
{
    return ::FindWindowExW(browser, nullptr, L"SysTreeView32", nullptr);
}

HWND FolderBrowserEdit(HWND browser)
{
    return ::FindWindowExW(browser, nullptr, L"Edit", nullptr);
}
} // namespace

// Every opening, the first of the process too, shows the start folder deep in the Unix drive:
// selected, with its parents above it, scrolled into view, and a box where a path can be typed.
// A folder typed or pasted into the box is the answer; a typed folder that does not exist keeps
// the browser open and says so.
TEST(FolderBrowserTest, TheFolderBrowserShowsTheStartAndTakesATypedPath)
{
    const std::string dir = rwtest::ScratchDir("HelpersBrowseDeep");
    const std::string deep = dir + "/first/second/third/fourth";
    const std::string other = dir + "/other folder";
    ::mkdir((dir + "/first").c_str(), 0755);
    ::mkdir((dir + "/first/second").c_str(), 0755);
    ::mkdir((dir + "/first/second/third").c_str(), 0755);
    ::mkdir(deep.c_str(), 0755);
    ::mkdir(other.c_str(), 0755);
    // Many neighbours, so that the start sits below the tree's first screen.
    for (int i = 0; i < 40; ++i)
        ::mkdir((dir + "/first/second/third/a" + std::to_string(100 + i)).c_str(), 0755);
    const CString start = WinPath(deep);
    LangMgr::LoadLanguageFile(WinPath(rwtest::ProgramDir() + "/lang/English.xml"));
    const std::vector<std::string> expected = {"fourth", "third", "second", "first", "HelpersBrowseDeep"};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        CString answer;
        rwtest::RunModalScript(
            [&] {
                answer = BrowseForFolderAt(start);
                return INT_PTR(0);
            },
            {[&](HWND browser) {
                HWND tree = FolderBrowserTree(browser);
                EXPECT_EQ(expected, SelectedTreeNames(tree, expected.size()));
                EXPECT_TRUE(SelectedTreeItemInView(tree));
                EXPECT_NE(FolderBrowserEdit(browser), nullptr);
                ::SendMessageW(browser, WM_COMMAND, IDOK, 0);
            }});
        EXPECT_EQ(rwtest::Utf8(start), rwtest::Utf8(answer));
    }
    // A path pasted into the box is the answer, wherever the tree stands; one that names no folder
    // is refused with a message that names it, and the browser stays for another try.
    const CString missing = WinPath(dir + "/no such folder");
    const CString typed = WinPath(other);
    CString answer;
    CString refusal;
    HWND opened = nullptr;
    rwtest::RunModalScript(
        [&] {
            answer = BrowseForFolderAt(start);
            return INT_PTR(0);
        },
        {[&](HWND browser) {
             opened = browser;
             HWND edit = FolderBrowserEdit(browser);
             EXPECT_NE(edit, nullptr);
             ::SetWindowTextW(edit, missing);
             ::PostMessageW(browser, WM_COMMAND, IDOK, 0);
         },
         [&](HWND box) {
             ASSERT_EQ(opened, ::GetWindow(box, GW_OWNER)) << "the message box over the browser";
             WCHAR text[1024] = {};
             ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
             refusal = text;
             ::PostMessageW(box, WM_COMMAND, IDOK, 0);
         },
         [&](HWND browser) {
             ASSERT_EQ(opened, browser);
             ::SetWindowTextW(FolderBrowserEdit(browser), typed);
             ::SendMessageW(browser, WM_COMMAND, IDOK, 0);
         }});
    EXPECT_NE(-1, refusal.Find(missing)) << rwtest::Utf8(refusal);
    EXPECT_EQ(rwtest::Utf8(typed), rwtest::Utf8(answer));
}

// Folder names in every script are drawn in the browser's tree and, selected, in its box as their
// letters: the dialog's face drew Hebrew names as boxes in the tree (Wine draws right-to-left text in
// the font's own face alone) and Chinese and Japanese ones in the box. Each name is drawn once as it
// is and once with its letters all made its first letter.
TEST(FolderBrowserTest, TheFolderBrowserDrawsFolderNamesInEveryScript)
{
    const struct
    {
        const char* script;
        std::u16string name;
        rwtest::LetterRange letters;
    } folders[] = {
        {"Chinese", u"\u4E2D\u6587\u89C6\u9891", rwtest::kCjkLetters},
        {"Japanese", u"\u65E5\u672C\u8A9E\u306E\u52D5\u753B", rwtest::kCjkLetters},
        {"Korean", u"\uD55C\uAD6D\uC5B4 \uC601\uC0C1", rwtest::kCjkLetters},
        {"Cyrillic", u"\u0412\u0438\u0434\u0435\u043E", {"Cyrillic", 0x0400, 0x04FF}},
        {"Greek", u"\u0392\u03AF\u03BD\u03C4\u03B5\u03BF", {"Greek", 0x0370, 0x03FF}},
        {"Arabic", u"\u0641\u064A\u062F\u064A\u0648", rwtest::kArabicLetters},
        {"Hebrew", u"\u05E1\u05E8\u05D8\u05D5\u05DF", rwtest::kHebrewLetters},
    };
    const std::string dir = rwtest::ScratchDir("HelpersBrowseScripts");
    for (const auto& f : folders)
        ::mkdir((dir + "/" + rwtest::Utf8(rwtest::W(f.name))).c_str(), 0755);
    const CString start = WinPath(dir);
    rwtest::RunModalScript(
        [&] {
            BrowseForFolderAt(start);
            return INT_PTR(0);
        },
        {[&](HWND browser) {
            HWND tree = FolderBrowserTree(browser);
            ASSERT_NE(tree, nullptr);
            const HTREEITEM parent = HTREEITEM(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(parent));
            HWND box = FolderBrowserEdit(browser);
            ASSERT_NE(box, nullptr);
            auto drawn = [](HWND window) {
                RECT client = {};
                ::GetClientRect(window, &client);
                auto canvas = std::make_unique<DibCanvas>(client.right, client.bottom);
                ::SendMessageW(window, WM_PRINTCLIENT, WPARAM(canvas->dc()), PRF_CLIENT | PRF_ERASEBKGND);
                return canvas;
            };
            for (const auto& f : folders)
            {
                SCOPED_TRACE(f.script);
                HTREEITEM item = HTREEITEM(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(parent)));
                while (item && TreeItemText(tree, item) != CString(rwtest::W(f.name)))
                    item = HTREEITEM(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)));
                ASSERT_NE(item, nullptr) << "the folder is in the tree";
                ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, LPARAM(item));
                RECT area = {};
                *reinterpret_cast<HTREEITEM*>(&area) = item;
                ASSERT_TRUE(::SendMessageW(tree, TVM_GETITEMRECT, TRUE, LPARAM(&area)));
                const auto asItIs = drawn(tree);
                const std::u16string alike = rwtest::WithLettersAlike(f.name, f.letters);
                TVITEMW text = {};
                text.mask = TVIF_TEXT;
                text.hItem = item;
                text.pszText = const_cast<LPWSTR>(rwtest::W(alike));
                ::SendMessageW(tree, TVM_SETITEMW, 0, LPARAM(&text));
                const auto asAlike = drawn(tree);
                text.pszText = const_cast<LPWSTR>(rwtest::W(f.name));
                ::SendMessageW(tree, TVM_SETITEMW, 0, LPARAM(&text));
                EXPECT_GT(rwtest::DifferingPixels(*asItIs, *asAlike, area), 20) << "the letters were drawn as boxes";
                // Selected, the folder's name is in the box below the tree, drawn as its letters too.
                ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(item));
                WCHAR inBox[MAX_PATH] = {};
                ::GetWindowTextW(box, inBox, MAX_PATH);
                EXPECT_EQ(rwtest::Utf8(rwtest::W(f.name)), rwtest::Utf8(inBox));
                const auto boxAsItIs = drawn(box);
                ::SetWindowTextW(box, rwtest::W(alike));
                const auto boxAlike = drawn(box);
                EXPECT_GT(
                    rwtest::DifferingPixels(*boxAsItIs, *boxAlike, RECT{0, 0, boxAsItIs->width(), boxAsItIs->height()}),
                    20)
                    << "the box drew the letters as boxes";
            }
            ::SendMessageW(browser, WM_COMMAND, IDCANCEL, 0);
        }});
}
