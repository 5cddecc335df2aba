/*
 * Checks how a skin's text and pictures are read from the two places a skin can live, a module's
 * resources or a folder on disk, and how the modules of a process are listed. A resource file is
 * opened, read line by line until it reports the end, and closed, after which it can be opened
 * again. The disk test goes through the manager, which opens the INI and then fetches the pictures
 * it names from the same folder. The module list is run with each of its methods against the same
 * expectations.
 */
#include "RwTest.h"
#include "TestPaths.h"
#include "WideText.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerModuleList.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// Reads from the current position to the end. ReadString returns false only when no line is left,
// so an empty line in the middle arrives as "" and does not stop the loop.
std::vector<std::string> ReadLines(CWVPSkinManagerResourceFile& file)
{
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(rwtest::Utf8(line));
    return lines;
}

TEST(SkinManagerResourceFile, ReadsEveryKindOfLineEnd)
{
    struct Case
    {
        // A resource name or a file-style name: bom_lines.ini must give the same lines as
        // BOM_LINES_INI.
        const wchar_t* ini;
        // A line end closes a line and does not open another, so two ended lines give two entries;
        // an empty text gives none.
        std::vector<std::string> lines;
    } cases[] = {
        // The byte-order mark is skipped; the last line keeps its text without a line end.
        {L"BOM_LINES_INI", {"[Globals]", "TextColor = 1 2 3", "", "last line"}},
        {L"bom_lines.ini", {"[Globals]", "TextColor = 1 2 3", "", "last line"}},
        {L"LF_LINES_INI", {"first", "second"}},
        {L"CR_LINES_INI", {"first", "second"}},
        {L"EMPTY_INI", {}},
        {L"folder\\lines.ini", {"[Globals]"}},
    };
    // One object serves all the cases, so Close must leave it fit for another Open and keep the
    // caller's module, which is set just once.
    CWVPSkinManagerResourceFile file;
    file.m_hCallerModule = ::GetModuleHandleW(nullptr);
    for (const Case& c : cases)
    {
        // The path does not matter while a caller's module is set: the text comes from that
        // module, as GetSkinModule confirms.
        ASSERT_TRUE(file.Open(L"Z:\\ignored", reinterpret_cast<LPCWSTR>(c.ini)));
        EXPECT_EQ(c.lines, ReadLines(file)) << rwtest::Utf8(c.ini);
        EXPECT_EQ(::GetModuleHandleW(nullptr), file.GetSkinModule());
        file.Close();
    }
    // The caller's module is never freed by Close.
    EXPECT_NE(nullptr, ::GetModuleHandleW(nullptr));
}

TEST(SkinManagerResourceFile, FailsWithoutTextOrName)
{
    CWVPSkinManagerResourceFile file;
    file.m_hCallerModule = ::GetModuleHandleW(nullptr);
    EXPECT_FALSE(file.Open(nullptr, L""));
    EXPECT_FALSE(file.Open(nullptr, nullptr));
    EXPECT_FALSE(file.Open(nullptr, L"NO_SUCH_INI"));
    CString line;
    // After failed opens there is nothing to read, and ReadString says so by returning false.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(file.GetDefaultIniName().IsEmpty()) << "this module has no THEMES_INI";

    // With no caller's module the path has to name the source, so a null, an empty and a missing
    // path each fail even though the resource name is a good one.
    CWVPSkinManagerResourceFile noModule;
    EXPECT_FALSE(noModule.Open(nullptr, L"BOM_LINES_INI"));
    EXPECT_FALSE(noModule.Open(L"", L"BOM_LINES_INI"));
    EXPECT_FALSE(noModule.Open(L"Z:\\no\\such\\skin.dll", L"BOM_LINES_INI"));
}

TEST(SkinManagerResourceFile, OpensADiskSkinAndReadsItsImagesFromFiles)
{
    std::string dir = rwtest::ScratchDir("skin-disk");
    {
        // An ANSI text with LF line ends and no final line end.
        FILE* f = fopen((dir + "/skin.ini").c_str(), "wb");
        fputs("[Button.PushButton]\nImageFile = Pics\\Face.bmp\nImageCount = 1", f);
        fclose(f);
        std::string pics = dir + "/Pics";
        CreateDirectoryA(rwtest::ToWin32Path(pics).c_str(), nullptr);
        // A 2 x 1 24-bit BMP.
        const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,  0,  40, 0,  0,  0,  2, 0, 0,
                                     0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,  8,  0,  0,  0,  0,  0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 10, 20, 30, 40, 50, 60, 0, 0};
        f = fopen((pics + "/Face.bmp").c_str(), "wb");
        // 54 bytes of headers and one row: 2 pixels of 3 bytes make 6, padded to a multiple of
        // four, 8, which gives the 62 bytes stated in the header.
        fwrite(bmp, 1, sizeof bmp, f);
        fclose(f);
    }
    std::string win = rwtest::ToWin32Path(dir);
    CString path(win.c_str());
    CWVPSkinManager manager;
    // No caller's module is set here, so the path is taken as the skin's folder and the second
    // argument as a file in it.
    ASSERT_TRUE(manager.LoadSkin(path, L"skin.ini"));
    EXPECT_TRUE(manager.GetResourceFile()->IsOpenFromDisk());
    CWVPSkinManagerClass* button = manager.GetSkinClass(L"Button");
    ASSERT_NE(nullptr, button);
    SIZE size = {};
    ASSERT_TRUE(button->GetThemePartSize(1, 1, nullptr, CWVPSkinManagerClass::kSizeTrue, size));
    // With an ImageCount of 1 the part's true size is the whole picture, 2 x 1.
    EXPECT_EQ(2, size.cx);
    EXPECT_EQ(1, size.cy);
    EXPECT_EQ(nullptr, manager.GetResourceFile()->LoadImage(L"Pics\\Missing.bmp"));
    EXPECT_EQ(nullptr, manager.GetResourceFile()->LoadImage(L"Pics")) << "a folder is no image";
    // Its images lie inside its folder and name no device: one beside the folder, reached by
    // "..", by its whole path or through a stream, stays unread, and a device is not waited on.
    const std::string beside = rwtest::ScratchDir("skin-disk-beside");
    // The copy puts a readable picture there, so a null below means the name was refused and not
    // that the file was absent.
    CopyFileW(CString((win + "\\Pics\\Face.bmp").c_str()),
              CString((rwtest::ToWin32Path(beside) + "\\Face.bmp").c_str()), FALSE);
    // The name is judged by where it leads: this one has ".." in it but resolves to Pics\Face.bmp,
    // inside the folder.
    ASSERT_NE(nullptr, manager.GetResourceFile()->LoadImage(L"Pics\\..\\Pics\\Face.bmp"));
    const std::string besideWin = rwtest::ToWin32Path(beside) + "\\Face.bmp";
    // AUX.bmp and Pics\con show that a device name counts even with an extension or below a
    // folder.
    for (const CString& name : {CString(L"..\\skin-disk-beside\\Face.bmp"), CString(besideWin.c_str()),
                                CString(L"Pics\\Face.bmp:x"), CString(L"AUX.bmp"), CString(L"Pics\\con")})
        EXPECT_EQ(nullptr, manager.GetResourceFile()->LoadImage(name)) << rwtest::Utf8(name);
    // A folder without the INI is tried as a skin library, which it is not: the skin loaded
    // before stays.
    EXPECT_FALSE(manager.LoadSkin(path, L"other.ini"));
    // A false return alone does not tell whether a skin is loaded: this failed load keeps the old
    // one, while LoadSkin(nullptr, nullptr) also returns false and unloads it.
    EXPECT_TRUE(manager.IsSkinLoaded());
    EXPECT_EQ("skin.ini", rwtest::Utf8(manager.GetResourceFile()->GetIniFileName()));
}

TEST(SkinManagerModuleList, BothWaysListTheProcessModulesWithBaseAndSize)
{
    ASSERT_TRUE(CWVPSkinManagerModuleList::IsEnumerationAvailable());
    HMODULE exe = ::GetModuleHandleW(nullptr), kernel = ::GetModuleHandleW(L"kernel32.dll");
    for (auto method : {CWVPSkinManagerModuleList::kPsapi, CWVPSkinManagerModuleList::kToolHelp,
                        CWVPSkinManagerModuleList::kAutomatic})
    {
        CWVPSkinManagerModuleList list(::GetCurrentProcessId(), method);
        std::vector<HMODULE> modules;
        // A null handle ends the list, so it can never stand for a module in it.
        for (HMODULE m = list.GetFirstModule(); m; m = list.GetNextModule())
            modules.push_back(m);
        EXPECT_GT(modules.size(), 3u) << method;
        EXPECT_NE(modules.end(), std::find(modules.begin(), modules.end(), exe)) << method;
        EXPECT_NE(modules.end(), std::find(modules.begin(), modules.end(), kernel)) << method;
        MODULEINFO info = {};
        ASSERT_TRUE(list.GetModuleInformation(kernel, &info)) << method;
        // A module's handle is the address it is loaded at, so the base must equal the handle.
        EXPECT_EQ(static_cast<void*>(kernel), info.lpBaseOfDll) << method;
        // The image holds the module's own exports.
        BYTE* export_ = reinterpret_cast<BYTE*>(::GetProcAddress(kernel, "GetTickCount"));
        EXPECT_GE(export_, static_cast<BYTE*>(info.lpBaseOfDll)) << method;
        // The end is exclusive: base plus size is the first byte after the image.
        EXPECT_LT(export_, static_cast<BYTE*>(info.lpBaseOfDll) + info.SizeOfImage) << method;
        // Null is not taken to mean the program itself, as GetModuleHandleW would take it, and a
        // handle that is not in the list fails as well.
        EXPECT_FALSE(list.GetModuleInformation(nullptr, &info)) << method;
        EXPECT_FALSE(list.GetModuleInformation(reinterpret_cast<HMODULE>(0x10), &info)) << method;
    }
}

} // namespace
