/*
 * Writes small language files into a scratch folder and takes the language manager through its
 * path: scan a folder, select a language by name or load one file directly, then look texts up by
 * key. The manager keeps its languages and texts between calls, so the fixture clears them after
 * each test. Several tests also count the log lines that name a refused file. The last test works
 * on the program's own language files and profiles instead, with the keys it gathers by walking
 * the source tree.
 */
#include <regex>
#include <set>

#include "RwTest.h"

#include "CoreTestUtil.h"
#include "WideText.h"
#include "app/core/LangMgr.h"
#include "app/core/Profiles.h"
#include "app/core/XmlDocument.h"

#include <ftw.h>

using coretest::Utf8;
using coretest::WinPath;
using coretest::WriteFile;

namespace
{
// Both arguments go in unescaped, so callers can pass elements, comments or CDATA as texts, and
// must escape a plain < or & themselves. An empty name or empty texts still gives a well-formed
// file, which some tests need.
std::string LanguageFile(const std::string& name, const std::string& texts)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<langfile><langinfo><name>" + name +
           "</name><creator>us</creator><localid>1033</localid></langinfo><language>" + texts +
           "</language></langfile>\r\n";
}

// Gives each test the scratch folder and the two forms of its paths: the plain one for writing
// files, the WinPath one for calls to the manager.
class LangMgrTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = rwtest::ScratchDir("LangMgrTest");
    }
    void TearDown() override
    {
        // The languages and texts belong to the manager, not to the fixture; left in place, they
        // could answer lookups of the next test.
        LangMgr::ClearLanguages();
    }
    CString Folder() const
    {
        return WinPath(m_dir);
    }
    CString PathOf(const char* file) const
    {
        return WinPath(m_dir + "/" + file);
    }

    std::string m_dir;
};

// Language keys that the code looks up: GetText(L"key") calls, constants named k...Key... and
// the item texts of menu resources.
std::set<std::string> g_usedKeys;

// Callback for nftw, which has no argument for the caller's own data, so the keys go into
// g_usedKeys. It returns 0 in every case because another value would end the walk.
int CollectKeys(const char* path, const struct stat*, int type, struct FTW*)
{
    const std::string name = path;
    // The length test comes first so that size() - 4 can't wrap around or equal npos, the result
    // of a failed rfind. For "/app/x.cpp" the size is 10 and rfind gives 6, which is 10 - 4, so
    // the name ends in .cpp.
    const bool source =
        name.size() > 4 && (name.rfind(".cpp") == name.size() - 4 || name.rfind(".h") == name.size() - 2 ||
                            name.rfind(".rc") == name.size() - 3);
    // Test sources look up keys that no language file has, such as missing_key, so they must not
    // add to the set.
    if (type != FTW_F || !source || name.find("/tests/") != std::string::npos)
        return 0;
    // Static, so the patterns are compiled once for the whole walk. Each has one group, the key.
    // The menu pattern takes only an item text that starts with a lower-case letter and is a
    // single word; a caption such as "&File" doesn't match.
    static const std::regex patterns[] = {
        std::regex(R"re(GetText\(L"(\w+)"\))re"),
        std::regex(R"re(\bk\w*Key\w*\[\]\s*=\s*L"(\w+)")re"),
        std::regex(R"re(\b(?:MENUITEM|POPUP)\s+"([a-z]\w+)")re"),
    };
    const std::string content = coretest::ReadFile(name);
    // The iterators point into content and pattern, so both must live as long as the loop. The set
    // drops keys found more than once.
    for (const std::regex& pattern : patterns)
        for (std::sregex_iterator it(content.begin(), content.end(), pattern), end; it != end; ++it)
            g_usedKeys.insert((*it)[1].str());
    return 0;
}
} // namespace

// A language file far larger than any real one is neither scanned nor loaded; the log names it.
TEST_F(LangMgrTest, LeavesOutLanguageFilesOverTheSizeBound)
{
    coretest::AppLogCapture log;
    // The filler alone has the size of the bound, so the markup around it takes the file over.
    WriteFile(m_dir + "/big.xml",
              LanguageFile("Big", "<greeting>" + coretest::Filler(size_t(kMaxXmlFileSize)) + "</greeting>"));
    EXPECT_FALSE(LangMgr::ScanLanguages(Folder()));
    EXPECT_FALSE(LangMgr::LoadLanguageFile(PathOf("big.xml")));
    EXPECT_EQ(CString(), LangMgr::GetText(L"greeting"));
    // At least two lines: one from the scan and one from the direct load, since each refuses the
    // file by itself.
    EXPECT_LE(2, log.Count(PathOf("big.xml")));
}

// A folder named like a language file is no language; the log names it.
TEST_F(LangMgrTest, NamesAFolderInPlaceOfALanguageFile)
{
    coretest::AppLogCapture log;
    ASSERT_TRUE(::CreateDirectoryW(PathOf("English.xml"), nullptr));
    WriteFile(m_dir + "/Other.xml", LanguageFile("Other", "<idok>Fine</idok>"));
    // The scan has to go on past the folder and still find Other.xml, hence a count of one.
    ASSERT_TRUE(LangMgr::ScanLanguages(Folder()));
    EXPECT_EQ(1, LangMgr::GetLanguageCount());
    EXPECT_EQ(1, log.Count(PathOf("English.xml")));
    EXPECT_EQ(0, log.Count(PathOf("Other.xml")));
}

// A file of the folder whose name Windows keeps for a device (made by another system) would open
// the device and wait on it: it is left out, and the log names it.
TEST_F(LangMgrTest, LeavesOutFilesNamedLikeADevice)
{
    coretest::AppLogCapture log;
    // Windows matches device names without regard to case, and an extension or a blank after the
    // name doesn't make it an ordinary file name.
    const char* const devices[] = {"aux.xml", "COM1.xml", "con .xml", "conin$.xml"};
    for (const char* name : devices)
        WriteFile(m_dir + "/" + name, LanguageFile(name, "<idok>Device</idok>"));
    WriteFile(m_dir + "/Other.xml", LanguageFile("Other", "<idok>Fine</idok>"));
    // The lambda takes its own copy: if the scan hangs, the assertion leaves this test while the
    // thread still runs, and a reference to a local would dangle.
    const CString folder = Folder();
    ASSERT_EQ(WAIT_OBJECT_0, coretest::RunOnThreadWithin([folder] { LangMgr::ScanLanguages(folder); }, 60000))
        << "the scan waits on a device";
    ASSERT_EQ(1, LangMgr::GetLanguageCount());
    EXPECT_EQ(CString(L"Other"), LangMgr::GetLanguageName(0));
    // The quotes are part of the searched text, so only a log line with the whole file name in
    // quotes counts.
    for (const char* name : devices)
        EXPECT_EQ(1, log.Count(L"\"" + Utf8(name) + L"\"")) << name;
}

// The texts of a language file past the entry bound are left out, and the log names the file.
TEST_F(LangMgrTest, ReadsAtMostTheEntryBoundOfAFile)
{
    coretest::AppLogCapture log;
    std::string texts;
    for (int i = 0; i < CXmlEntryBudget::kMaxEntries + 1000; ++i)
        texts += "<t" + std::to_string(i) + ">x</t" + std::to_string(i) + ">";
    WriteFile(m_dir + "/many.xml", LanguageFile("Many", texts));
    // Too many texts don't make the load fail. Those up to t4999 are kept, t5000 is the first one
    // missing, and the log has one line for the file rather than one for each text left out.
    EXPECT_TRUE(LangMgr::LoadLanguageFile(PathOf("many.xml")));
    EXPECT_EQ(CString(L"x"), LangMgr::GetText(L"t0"));
    EXPECT_EQ(CString(L"x"), LangMgr::GetText(L"t4999"));
    EXPECT_EQ(CString(), LangMgr::GetText(L"t5000"));
    EXPECT_EQ(1, log.Count(PathOf("many.xml")));
}

// Texts keep their blanks, in a file as in the built-in texts: "Tasks: " is followed by a number.
TEST_F(LangMgrTest, TextsKeepTheirBlanks)
{
    WriteFile(m_dir + "/en.xml",
              LanguageFile("English", "<menu_tip_total>Tasks: </menu_tip_total><both>  two sides  </both>"
                                      "<mixed> a <![CDATA[ b ]]> c </mixed><plain>plain</plain>"));
    LangMgr::ScanLanguages(Folder());
    LangMgr::SelectLanguage(L"English");
    ASSERT_TRUE(LangMgr::LoadLanguageFile(PathOf("en.xml")));
    // The mixed text joins its three pieces with nothing trimmed: " a ", " b " from the CDATA
    // section and " c " give " a  b  c ", with two blanks at each join.
    const std::pair<LPCWSTR, LPCWSTR> cases[] = {
        {L"menu_tip_total", L"Tasks: "}, {L"both", L"  two sides  "}, {L"mixed", L" a  b  c "}, {L"plain", L"plain"}};
    for (const auto& each : cases)
        EXPECT_EQ(rwtest::Utf8(each.second), rwtest::Utf8(LangMgr::GetText(each.first))) << rwtest::Utf8(each.first);
    // The built-in texts, where the file has none.
    EXPECT_EQ("Converting: ", rwtest::Utf8(LangMgr::GetText(L"menu_tip_running")));
}

// A damaged, empty or truncated language file leaves the program with its built-in English texts,
// and the log names the file; a file that lacks a text gets the built-in one for it.
TEST_F(LangMgrTest, FallsBackToTheBuiltInEnglishTexts)
{
    const std::string whole = LanguageFile("English", "<update_net>Net text</update_net><idok>Fine</idok>");
    const std::string damaged[] = {"", whole.substr(0, whole.size() / 2), "\x01\x02 not xml at all \xff\xfe"};
    for (const std::string& content : damaged)
    {
        SCOPED_TRACE(content.size());
        // A new capture for each round, so that a line logged for an earlier content can't satisfy
        // the count.
        coretest::AppLogCapture log;
        WriteFile(m_dir + "/English.xml", content);
        LangMgr::ScanLanguages(Folder());
        LangMgr::SelectLanguage(L"English");
        EXPECT_FALSE(LangMgr::LoadLanguageFile(PathOf("English.xml")));
        EXPECT_LE(1, log.Count(PathOf("English.xml")));
        EXPECT_EQ(CString(L"&File"), LangMgr::GetText(L"menu_main_file"));
        EXPECT_EQ(CString(L"No conversion profiles could be loaded. Please reinstall Reelwright."),
                  LangMgr::GetText(L"app_load_failed"));
    }
    WriteFile(m_dir + "/English.xml", whole);
    // Only two keys are in this file: update_net now comes from it, while menu_main_file still has
    // the built-in text.
    ASSERT_TRUE(LangMgr::LoadLanguageFile(PathOf("English.xml")));
    EXPECT_EQ(CString(L"Net text"), LangMgr::GetText(L"update_net"));
    EXPECT_EQ(CString(L"&File"), LangMgr::GetText(L"menu_main_file"));
}

// A language file that reads as a language file but gives no text (no texts element, an empty
// one, only a comment, only empty elements) is refused and named in the log: the texts of the
// language in use stay.
TEST_F(LangMgrTest, AFileWithoutTextsKeepsTheTextsInUse)
{
    // These texts are the ones in use during all the rounds below. A refused load that cleared
    // them would show in the lookup of idok.
    WriteFile(m_dir + "/Deutsch.xml", LanguageFile("deutsch", "<idok>Gut</idok>"));
    ASSERT_TRUE(LangMgr::LoadLanguageFile(PathOf("Deutsch.xml")));
    const std::string language = LanguageFile("Empty", "");
    const std::string empties[] = {
        language.substr(0, language.find("<language>")) + "</langfile>\r\n",
        language,
        LanguageFile("Empty", "<!-- nothing yet --> \r\n"),
        LanguageFile("Empty", "<idok></idok><update_net/>"),
    };
    for (const std::string& content : empties)
    {
        SCOPED_TRACE(content);
        coretest::AppLogCapture log;
        WriteFile(m_dir + "/Empty.xml", content);
        EXPECT_FALSE(LangMgr::LoadLanguageFile(PathOf("Empty.xml")));
        EXPECT_EQ(1, log.Count(PathOf("Empty.xml") + L" holds no texts"));
        EXPECT_EQ(CString(L"Gut"), LangMgr::GetText(L"idok"));
    }
}

TEST_F(LangMgrTest, ScansSelectsAndLooksUpTexts)
{
    // The doubled backslashes put the two characters \n and \t into the file; the manager turns
    // them into a line feed and a tab. The key a comes twice, and the later text, 2, wins.
    WriteFile(m_dir + "/en.xml",
              LanguageFile("English", "<greeting>Hello\\nWorld\\tand tab</greeting><a>1</a><a>2</a>"));
    WriteFile(m_dir + "/de.xml", LanguageFile("Deutsch", "<greeting>Hallo</greeting>"));
    // This file and the next two must not count as languages: one has an empty name, one breaks
    // off in the middle, and one has another root element.
    WriteFile(m_dir + "/noname.xml", LanguageFile("", "<greeting>?</greeting>"));
    WriteFile(m_dir + "/broken.xml", "<langfile><langinfo><name>Broken");
    WriteFile(m_dir + "/other.xml", "<?xml version=\"1.0\"?><settings/>");

    ASSERT_TRUE(LangMgr::ScanLanguages(Folder()));
    ASSERT_EQ(2, LangMgr::GetLanguageCount());
    // A set, because the test doesn't rely on the order in which the scan finds the files.
    std::set<std::string> names = {coretest::Narrow(LangMgr::GetLanguageName(0)),
                                   coretest::Narrow(LangMgr::GetLanguageName(1))};
    EXPECT_EQ((std::set<std::string>{"English", "Deutsch"}), names);
    // An index just outside the range, at either end, gives an empty string.
    EXPECT_EQ(CString(), LangMgr::GetLanguageName(2));
    EXPECT_EQ(CString(), LangMgr::GetLanguageName(-1));

    // Language names are matched without regard to case.
    ASSERT_TRUE(LangMgr::SelectLanguage(L"ENGLISH"));
    EXPECT_EQ(PathOf("en.xml"), LangMgr::GetLanguageFile());
    EXPECT_EQ(CString(L"Hello\nWorld\tand tab"), LangMgr::GetText(L"greeting"));
    EXPECT_EQ(CString(L"2"), LangMgr::GetText(L"a"));
    // Asked twice, so that a failed lookup can't change the answer to the next one.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CString(), LangMgr::GetText(L"missing_key"));

    ASSERT_TRUE(LangMgr::SelectLanguage(L"deutsch"));
    EXPECT_EQ(CString(L"Hallo"), LangMgr::GetText(L"greeting"));
    EXPECT_TRUE(LangMgr::SelectLanguage(L"Klingon")); // falls back to English
    EXPECT_EQ(CString(L"Hello\nWorld\tand tab"), LangMgr::GetText(L"greeting"));
    EXPECT_FALSE(LangMgr::ScanLanguages(L"C:"));
}

TEST_F(LangMgrTest, DefaultFollowsTheLocaleWithEnglishAsFallback)
{
    // The low ten bits of a locale id are the primary language. 0x804 and 0xC04 share 0x04 yet
    // give different names, so the rest of the id counts too, while 0x409 and 0x809 both give
    // English. 0x47E and 0x484 share no primary language with 0x40C but still lead to French.
    struct Case
    {
        LCID locale;
        const char* name;
    } cases[] = {{0x804, "简体中文"}, {0xC04, "繁體中文"}, {0x40C, "Français"},
                 {0x47E, "Français"}, {0x484, "Français"}, {0x411, "日本語"},
                 {0x407, "deutsch"},  {0x409, "English"},  {0x809, "English"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.name), LangMgr::LanguageForLocale(c.locale)) << c.locale;

    WriteFile(m_dir + "/en.xml", LanguageFile("English", "<t>en</t>"));
    ASSERT_TRUE(LangMgr::ScanLanguages(Folder()));
    // No file with the Chinese name exists yet, so the selection succeeds with English. Once
    // zh.xml is written, a new scan is needed before the same call finds it.
    EXPECT_TRUE(LangMgr::SelectLanguage(LangMgr::LanguageForLocale(0xC04)));
    EXPECT_EQ(CString(L"en"), LangMgr::GetText(L"t"));
    WriteFile(m_dir + "/zh.xml", LanguageFile("繁體中文", "<t>zh</t>"));
    ASSERT_TRUE(LangMgr::ScanLanguages(Folder()));
    EXPECT_TRUE(LangMgr::SelectLanguage(LangMgr::LanguageForLocale(0xC04)));
    EXPECT_EQ(CString(L"zh"), LangMgr::GetText(L"t"));
    EXPECT_TRUE(LangMgr::SelectLanguage(L"")); // the system's default, English under test
    EXPECT_EQ(CString(L"en"), LangMgr::GetText(L"t"));
}

TEST_F(LangMgrTest, ShowsDataNamesByTranslationOrAsTheyAre)
{
    WriteFile(m_dir + "/en.xml",
              LanguageFile("English", "<DivX_Movie>DivX film</DivX_Movie><_3GP_H_263>Phone</_3GP_H_263>"));
    ASSERT_TRUE(LangMgr::ScanLanguages(Folder()));
    ASSERT_TRUE(LangMgr::SelectLanguage(L"English"));
    // In a key, a character that is neither letter nor digit becomes an underscore, and a leading
    // digit gets one in front, since an XML element name can't start with a digit: "3GP H.263"
    // becomes _3GP_H_263. A name without a translation is shown as it was given, not as its key.
    struct Case
    {
        const WCHAR* name;
        const WCHAR* key;
        const WCHAR* shown;
    } cases[] = {{L"DivX Movie", L"DivX_Movie", L"DivX film"},
                 {L"3GP H.263", L"_3GP_H_263", L"Phone"},
                 {L"AC-3 Audio (5.1)", L"AC_3_Audio__5_1_", L"AC-3 Audio (5.1)"},
                 {L"", L"", L""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CString(c.key), MakeLanguageKey(c.name));
        EXPECT_EQ(CString(c.shown), LangMgr::GetNameText(c.name));
    }
}

TEST_F(LangMgrTest, EnglishHasEveryTextTheProgramShows)
{
    ASSERT_TRUE(LangMgr::ScanLanguages(WinPath(rwtest::ProgramDir() + "/lang")));
    ASSERT_TRUE(LangMgr::SelectLanguage(L"English"));
    // The callback only adds to the set, so it has to start empty.
    g_usedKeys.clear();
    // 16 is the most directories nftw may hold open at once, and FTW_PHYS keeps it from following
    // symbolic links.
    for (const char* dir : {"/app", "/uilib", "/resources"})
        ::nftw((std::string(RW_SOURCE_DIR) + dir).c_str(), CollectKeys, 16, FTW_PHYS);
    // With an empty set the loop over the keys would pass without checking anything.
    EXPECT_FALSE(g_usedKeys.empty());
    // The program's own keys (the question before closing among them) in every shipped language.
    EXPECT_TRUE(g_usedKeys.count("ask_close_converting"));
    ASSERT_GT(LangMgr::GetLanguageCount(), 0);
    for (int language = 0; language < LangMgr::GetLanguageCount(); ++language)
    {
        ASSERT_TRUE(LangMgr::SelectLanguage(LangMgr::GetLanguageName(language)));
        for (const std::string& key : g_usedKeys)
            EXPECT_FALSE(LangMgr::GetText(Utf8(key)).IsEmpty()) << key << " in " << LangMgr::GetLanguageName(language);
    }
    // The loop leaves the last language selected; the profile texts below are checked in English.
    ASSERT_TRUE(LangMgr::SelectLanguage(L"English"));

    CategoryArray categories;
    LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
    ASSERT_GT(categories.GetSize(), 0);
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
    {
        const LeftShowItem& category = categories[c];
        // Names are turned into keys first, while a description is itself a key. GetText is used
        // rather than GetNameText, which falls back to the name and would hide a missing text.
        EXPECT_FALSE(LangMgr::GetText(MakeLanguageKey(category.m_name)).IsEmpty()) << category.m_name;
        EXPECT_FALSE(LangMgr::GetText(category.m_description).IsEmpty()) << category.m_description;
        for (INT_PTR p = 0; p < category.m_profiles.GetSize(); ++p)
        {
            const ConvertSetting& profile = category.m_profiles[p];
            EXPECT_FALSE(LangMgr::GetText(MakeLanguageKey(profile.m_name)).IsEmpty()) << profile.m_name;
            EXPECT_FALSE(LangMgr::GetText(profile.m_description).IsEmpty()) << profile.m_description;
        }
    }
}
