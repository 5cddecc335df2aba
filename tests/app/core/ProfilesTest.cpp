/*
 * Tests the loading of conversion profiles from XML and the lookups, edits and argument texts
 * built on them. Most tests write a small set of files into a scratch folder: a list, menu.xml,
 * and the profile files it names. LoadProfiles then reads that folder into a CategoryArray, whose
 * categories hold profiles and whose profiles hold parameters. Several tests also capture the
 * application log, because a file that is left out shows only there and in the missing categories.
 * Two tests load the profiles shipped beside the program instead, one of them on worker threads as
 * well.
 */
#include "RwTest.h"

#include "CoreTestUtil.h"
#include "app/core/BackgroundWork.h"
#include "app/core/Profiles.h"
#include "app/core/TextNumbers.h"
#include "app/core/XmlDocument.h"

#include <memory>
#include <set>

using coretest::WinPath;
using coretest::WriteFile;

namespace
{
// Stands at the front of each file that Write makes, so its 40 characters count towards a file's
// size; the size bound test subtracts them.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class ProfilesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = rwtest::ScratchDir("ProfilesTest");
    }
    // Puts the XML declaration before the body, so callers pass only the root element. Tests call
    // it again with the same name to replace a file between two loads.
    void Write(const char* name, const std::string& body)
    {
        WriteFile(m_dir + "/" + name, kHead + body);
    }
    CString Folder() const
    {
        return WinPath(m_dir);
    }

    // Kept in the form the test helpers take, with forward slashes added for file names; WinPath
    // turns it into what the application code takes.
    std::string m_dir;
};

// Counts the pieces of a comma-separated text. The array is new on each call, so no count includes
// pieces from an earlier one.
int SplitCount(const WCHAR* text, bool keepEmpty)
{
    CStringArray out;
    SplitString(text, L",", keepEmpty, out);
    return (int)out.GetSize();
}
} // namespace

// Loads a folder that mixes good entries with ones to pass over, and checks both what arrives and
// what is dropped without disturbing its neighbours.
TEST_F(ProfilesTest, LoadsEveryListedFileAndEveryCategory)
{
    // Only a.xml and b.xml should give categories. The item without a filename is passed over,
    // "Item" does not match because element names are case-sensitive, missing.xml does not exist
    // and bad.xml is never closed.
    Write("menu.xml", "<items><item filename=\"a.xml\"/><item/><Item filename=\"skipped.xml\"/><!-- c -->"
                      "<item filename=\"b.xml\"/><item filename=\"missing.xml\"/><item filename=\"bad.xml\"/></items>");
    // Categories appear here as "cat" and in b.xml as "c", and profiles as "p" and "q": they are
    // recognised by their depth, not by their element name. Parameter "s" has three steps but two
    // display steps, so its labels cannot be matched to its values. The empty displaystep of "ab"
    // is no such mismatch.
    Write("a.xml",
          "<profiles><cat name=\"Video\" desc=\"d\" icon=\"i.bmp\">"
          "<p name=\"One\" extname=\"avi\" format=\"avi\">"
          "<x name=\"vb\" group=\"video\" key=\"vb\" type=\"integer\" def=\"768\" step=\"1000,768\"/>"
          "<!-- becomes an empty parameter -->"
          "<x name=\"s\" group=\"video\" key=\"s\" type=\"list\" def=\"320x240\" step=\"640x480,320x240,176x144\""
          " displaystep=\"VGA,QVGA\"/>"
          "<x name=\"ab\" group=\"audio\" key=\"ab\" type=\"list\" def=\"\" step=\",,128\" displaystep=\"\"/>"
          "</p><!-- between profiles --><q name=\"Two\"/></cat>"
          "<cat name=\"Second\"><p name=\"Three\">"
          "<x key=\"odd\" type=\"weird\" def=\"5\" min=\"abc\"/><x key=\"n\" type=\"integer\" def=\"7\" min=\"low\" "
          "max=\"high\"/>"
          "</p></cat></profiles>");
    Write("b.xml", "<profiles><!-- first --><c name=\"Audio\"/></profiles>");
    Write("skipped.xml", "<profiles><c name=\"Skipped\"/></profiles>");
    Write("bad.xml", "<profiles><c name=\"Bad\">");

    CategoryArray categories;
    // The result is 0 although two listed files could not be loaded, so it does not tell whether a
    // file was left out.
    EXPECT_EQ(0, LoadProfiles(categories, Folder()));
    ASSERT_EQ(3, (int)categories.GetSize());
    EXPECT_EQ(CString(L"Video"), categories[0].m_name);
    EXPECT_EQ(CString(L"i.bmp"), categories[0].m_icon);
    EXPECT_EQ(CString(L"Second"), categories[1].m_name);
    EXPECT_EQ(CString(L"Audio"), categories[2].m_name);
    EXPECT_EQ(0, (int)categories[2].m_profiles.GetSize());

    // The comment between "One" and "Two" makes no profile, unlike the comment among the
    // parameters below, which does take a place.
    ASSERT_EQ(2, (int)categories[0].m_profiles.GetSize());
    const ConvertSetting& one = categories[0].m_profiles[0];
    EXPECT_EQ(CString(L"avi"), one.m_extension);
    // The four nodes are vb, the comment, s and ab. With s gone, the comment sits at index 1 and
    // ab at index 2.
    ASSERT_EQ(3, (int)one.m_params.GetSize());           // the mislabelled "s" is dropped
    EXPECT_EQ(CString(L"list"), one.m_params[0].m_type); // two steps make a list
    EXPECT_EQ(CString(L"768"), one.m_params[0].m_value);
    EXPECT_EQ(CString(), one.m_params[1].m_key); // the comment
    // The step text ",,128" keeps its empty pieces: two empty values and 128.
    EXPECT_EQ(3, (int)one.m_params[2].m_valueList.GetSize());
    // Each argument is written as "-key value " with a space after it. The comment has no key and
    // "ab" has an empty value, so neither adds anything.
    EXPECT_EQ(CString(L"-vb 768 "), one.BuildArguments());
    EXPECT_EQ(0, (int)categories[0].m_profiles[1].m_params.GetSize());

    // Unknown types and bounds that are no numbers load and behave safely.
    ConvertSetting& three = categories.ElementAt(1).m_profiles.ElementAt(0);
    EXPECT_EQ(CString(L"-odd 5 -n 7 "), three.BuildArguments());
    // The type "weird" and the minimum "abc" set no limit, so even a text that is no number is
    // accepted.
    EXPECT_TRUE(three.SetParamValue(L"odd", L"x1"));
    EXPECT_TRUE(three.SetParamValue(L"n", L"12"));
    EXPECT_EQ(CString(L"-odd x1 -n 12 "), three.BuildArguments());

    // Neither a missing folder nor a file given as the folder adds anything. The three categories
    // stay, which also shows that a load does not empty the array first; tests that load twice
    // must clear it themselves.
    LoadProfiles(categories, Folder() + L"\\missing");
    LoadProfiles(categories, WinPath(m_dir + "/a.xml"));
    EXPECT_EQ(3, (int)categories.GetSize());
    clear_inst_all(categories);
    EXPECT_EQ(0, (int)categories.GetSize());
}

// A parameter's key goes onto the converter's command line unquoted: only option names are
// taken, so that a key can never add options of its own (a second output file, say).
TEST_F(ProfilesTest, TakesOnlyOptionNamesAsKeys)
{
    struct Case
    {
        // The key as the loader should see it, before it is escaped for XML.
        const char* key;
        // Whether the parameter stays in the profile. An empty key stays too, though it names no
        // option.
        bool kept;
    } cases[] = {
        {"vcodec", true},
        {"rv40_platform", true},
        {"b2", true},
        {"", true}, // a parameter without an option
        {"vcodec mpeg4 -y /tmp/elsewhere.mp4 -vcodec", false},
        {"-vcodec", false},
        {"s\tx", false},
        {"a\"b", false},
        {"na\xC3\xAFve", false},
        {"pix-fmt", false},
        // Options without a value would make the value a word of its own: a second output.
        {"y", false},
        {"an", false},
        {"sn", false},
        {"vstats", false},
        // Options that name files would place them anywhere, or read another input.
        {"passlogfile", false},
        {"vstats_file", false},
        {"stats", false},
        {"i", false},
    };
    for (const Case& c : cases)
    {
        Write("menu.xml", "<items><item filename=\"a.xml\"/></items>");
        std::string key = c.key;
        // A bare quote would end the attribute and damage the file, so the key would never reach
        // the check under test. For example, a"b is written as a&quot;b, and the step of 6 passes
        // over the inserted entity.
        for (size_t at = 0; (at = key.find('"', at)) != std::string::npos; at += 6)
            key.replace(at, 1, "&quot;");
        Write("a.xml", "<profiles><c name=\"A\"><p name=\"P\" extname=\"mp4\">"
                       "<x key=\"" +
                           key + "\" def=\"mpeg4\"/><x key=\"ab\" def=\"128\"/></p></c></profiles>");
        CategoryArray categories;
        LoadProfiles(categories, Folder());
        // A refused key costs only its parameter; the category and the profile around it still
        // load.
        ASSERT_EQ(1, (int)categories.GetSize()) << c.key;
        const ConvertSetting& profile = categories[0].m_profiles[0];
        // The parameter "ab" is valid in each case, so 2 means the tested key was kept and 1 means
        // that only "ab" is left.
        EXPECT_EQ(c.kept ? 2 : 1, (int)profile.m_params.GetSize()) << c.key;
        const CString arguments = profile.BuildArguments();
        EXPECT_EQ(-1, arguments.Find(L"-y")) << c.key;
        EXPECT_EQ(-1, arguments.Find(L"elsewhere")) << c.key;
    }
    // A key set by other means than the loader never reaches the argument text either.
    ConvertSetting setting;
    // Added straight to the array, past the loader's check, so BuildArguments has to test the key
    // itself. It is the only parameter, so the whole text must be empty.
    SubParameters bad;
    bad.m_key = L"vcodec mpeg4 -y /tmp/elsewhere.mp4 -vcodec";
    bad.m_value = L"mpeg4";
    setting.m_params.Add(bad);
    EXPECT_EQ(CString(), setting.BuildArguments());
}

// A profile file far larger than any real one is not read (500,000 profiles would stall the
// start for many minutes); the log names it. One just within the bound loads.
TEST_F(ProfilesTest, LeavesOutProfileFilesOverTheSizeBound)
{
    coretest::AppLogCapture log;
    const std::string head = "<profiles><c name=\"Big\" desc=\"";
    const std::string tail = "\"><p name=\"P\" extname=\"mp4\"/></c></profiles>";
    // The room left for a body. sizeof kHead is 41 with its terminating zero, so this is
    // kMaxXmlFileSize - 40, and a body of this length makes a file of exactly the largest size
    // allowed.
    const size_t bound = size_t(kMaxXmlFileSize) - sizeof kHead + 1;
    Write("menu.xml", "<items><item filename=\"within.xml\"/><item filename=\"over.xml\"/></items>");
    Write("within.xml", head + coretest::Filler(bound - head.size() - tail.size()) + tail);
    // One character more than within.xml, which puts the file just past the bound.
    Write("over.xml", head + coretest::Filler(bound - head.size() - tail.size() + 1) + tail);

    CategoryArray categories;
    LoadProfiles(categories, Folder());
    EXPECT_EQ(1, (int)categories.GetSize());
    EXPECT_LE(1, log.Count(WinPath(m_dir + "/over.xml")));
    EXPECT_EQ(0, log.Count(WinPath(m_dir + "/within.xml")));
}

// Within that size the files can still hold tens of thousands of small entries, each costing a
// walk and a copy: one bound holds for the whole load, the list's items and every file's entries
// together, and the log names the list.
TEST_F(ProfilesTest, ReadsAtMostTheEntryBoundOfTheWholeLoad)
{
    coretest::AppLogCapture log;
    std::string many;
    // More entries than one load may take, so the budget runs out inside many.xml.
    for (int i = 0; i < CXmlEntryBudget::kMaxEntries + 1000; ++i)
        many += "<c name=\"C\"/>";
    Write("menu.xml", "<items><item filename=\"many.xml\"/><item filename=\"few.xml\"/></items>");
    Write("many.xml", "<profiles>" + many + "</profiles>");
    Write("few.xml", "<profiles><c name=\"Few\"><p name=\"P\"><x key=\"ab\" def=\"128\"/></p></c></profiles>");

    CategoryArray categories;
    LoadProfiles(categories, Folder());
    // The list's two items draw on the same budget as the categories. With both charged,
    // kMaxEntries - 2 categories remain; the range leaves open exactly how the last entries are
    // counted.
    EXPECT_LE(CXmlEntryBudget::kMaxEntries - 2, (int)categories.GetSize());
    EXPECT_GE(CXmlEntryBudget::kMaxEntries, (int)categories.GetSize());
    // few.xml is listed second, when the budget is already spent, so its category "Few" must not
    // appear.
    for (INT_PTR i = 0; i < categories.GetSize(); ++i)
        ASSERT_EQ(CString(L"C"), categories[i].m_name);
    EXPECT_EQ(1, log.Count(WinPath(m_dir + "/menu.xml")));
}

// A list that names one file thousands of times reads it once; an element with thousands of
// attributes (whose parsing alone takes seconds) keeps its file from being read, and the log
// names that file.
TEST_F(ProfilesTest, ReadsEachListedFileOnceAndRefusesElementsWithThousandsOfAttributes)
{
    coretest::AppLogCapture log;
    std::string items;
    // The two spellings differ only in case and name the same file on Windows, so they must count
    // as one.
    for (int i = 0; i < 30000; ++i)
        items += i % 2 ? "<item filename=\"a.xml\"/>" : "<item filename=\"A.XML\"/>";
    Write("menu.xml", "<items>" + items + "</items>");
    Write("a.xml", "<profiles><c name=\"A\"><p name=\"P\"><x key=\"ab\" def=\"128\"/></p></c></profiles>");
    CategoryArray categories;
    LoadProfiles(categories, Folder());
    ASSERT_EQ(1, (int)categories.GetSize());
    EXPECT_EQ(CString(L"A"), categories[0].m_name);

    std::string attributes, few;
    // The names are numbered because XML forbids two attributes of the same name in one element; a
    // repeated name would get the file refused for being malformed instead.
    for (int i = 0; i < 50000; ++i)
        attributes += " a" + std::to_string(i) + "=\"1\"";
    // Ten attributes are few enough to load. Their values hold an equals sign, which must not get
    // the file refused.
    for (int i = 0; i < 10; ++i)
        few += " a" + std::to_string(i) + "=\"x=y\"";
    Write("wide.xml", "<profiles><c name=\"Wide\"" + attributes + "/></profiles>");
    Write("fine.xml", "<profiles><c name=\"Fine\"" + few + "/></profiles>");
    Write("menu.xml", "<items><item filename=\"wide.xml\"/><item filename=\"fine.xml\"/></items>");
    // Without this the category "A" of the first load would still stand at index 0.
    categories.RemoveAll();
    LoadProfiles(categories, Folder());
    ASSERT_EQ(1, (int)categories.GetSize());
    EXPECT_EQ(CString(L"Fine"), categories[0].m_name);
    EXPECT_LE(1, log.Count(WinPath(m_dir + "/wide.xml")));
    EXPECT_EQ(0, log.Count(WinPath(m_dir + "/fine.xml")));
}

// A damaged profile file or list leaves its profiles out, and the log names the file.
TEST_F(ProfilesTest, NamesADamagedProfileFileInTheLog)
{
    coretest::AppLogCapture log;
    Write("menu.xml", "<items><item filename=\"good.xml\"/><item filename=\"cut.xml\"/></items>");
    Write("good.xml", "<profiles><c name=\"Good\"><p name=\"P\"/></c></profiles>");
    // The text ends inside a profile, after the category has been opened. Nothing of that category
    // may appear, not even its name.
    Write("cut.xml", "<profiles><c name=\"Cut\"><p name=");
    CategoryArray categories;
    LoadProfiles(categories, Folder());
    ASSERT_EQ(1, (int)categories.GetSize());
    EXPECT_EQ(CString(L"Good"), categories[0].m_name);
    EXPECT_EQ(1, log.Count(WinPath(m_dir + "/cut.xml")));
    EXPECT_EQ(0, log.Count(WinPath(m_dir + "/good.xml")));

    Write("menu.xml", "<items><item filename=");
    // Emptied so that the count of 0 below speaks for the second load alone.
    categories.RemoveAll();
    LoadProfiles(categories, Folder());
    EXPECT_EQ(0, (int)categories.GetSize());
    EXPECT_EQ(1, log.Count(WinPath(m_dir + "/menu.xml")));
}

// A folder where the list or a listed file should be loads nothing of it, and the log names it.
TEST_F(ProfilesTest, NamesAFolderInPlaceOfAProfileFileInTheLog)
{
    coretest::AppLogCapture log;
    Write("menu.xml", "<items><item filename=\"good.xml\"/><item filename=\"folder.xml\"/></items>");
    Write("good.xml", "<profiles><c name=\"Good\"><p name=\"P\"/></c></profiles>");
    // Asserted, because without the folder the test would only repeat the case of a missing file.
    ASSERT_TRUE(::CreateDirectoryW(WinPath(m_dir + "/folder.xml"), nullptr));
    CategoryArray categories;
    LoadProfiles(categories, Folder());
    ASSERT_EQ(1, (int)categories.GetSize());
    EXPECT_EQ(1, log.Count(WinPath(m_dir + "/folder.xml")));
    EXPECT_EQ(0, log.Count(WinPath(m_dir + "/good.xml")));

    // The list has to be deleted first: Windows cannot create a folder where a file of the same
    // name exists.
    ASSERT_TRUE(::DeleteFileW(WinPath(m_dir + "/menu.xml")));
    ASSERT_TRUE(::CreateDirectoryW(WinPath(m_dir + "/menu.xml"), nullptr));
    categories.RemoveAll();
    LoadProfiles(categories, Folder());
    EXPECT_EQ(0, (int)categories.GetSize());
    EXPECT_EQ(1, log.Count(WinPath(m_dir + "/menu.xml")));
}

// Names are matched with their case, and the first match in category order wins. Both categories
// hold a profile "Same", told apart by the extensions 1 and 2.
TEST_F(ProfilesTest, FindsProfilesByNameAndPosition)
{
    Write("menu.xml", "<items><item filename=\"a.xml\"/></items>");
    Write("a.xml",
          "<profiles><c name=\"A\"><p name=\"DivX Movie\" extname=\"avi\"/><p name=\"Same\" extname=\"1\"/></c>"
          "<c name=\"B\"><p name=\"Same\" extname=\"2\"/></c></profiles>");
    CategoryArray categories;
    LoadProfiles(categories, Folder());
    ConvertSetting found;
    int category = -1, profile = -1;
    EXPECT_TRUE(FindProfileByName(categories, L"Same", found));
    EXPECT_EQ(CString(L"1"), found.m_extension);
    EXPECT_TRUE(LocateProfileByName(categories, L"Same", &category, &profile));
    EXPECT_EQ(0, category);
    EXPECT_EQ(1, profile);
    // A value that no search here gives, to show that a failed search leaves the caller's
    // positions as they were.
    category = profile = 9;
    EXPECT_FALSE(LocateProfileByName(categories, L"divx movie", &category, &profile));
    EXPECT_EQ(9, category);
    EXPECT_FALSE(FindProfileByName(categories, L"DIVX MOVIE", found));

    // The profile's index comes first, then the category's: this is profile 0 of category 1, with
    // extension 2. Swapped, the call would find extension 1.
    EXPECT_TRUE(GetProfileAt(0, 1, categories, found));
    EXPECT_EQ(CString(L"2"), found.m_extension);
    // In turn: a negative profile, a profile past the end of category B, a category past the end,
    // and a negative category.
    for (auto bad : {std::make_pair(-1, 0), std::make_pair(1, 1), std::make_pair(0, 2), std::make_pair(0, -1)})
        EXPECT_FALSE(GetProfileAt(bad.first, bad.second, categories, found)) << bad.first << "," << bad.second;
}

// Covers empty pieces, a separator at the end, an empty separator and one of several characters.
TEST_F(ProfilesTest, SplitsLists)
{
    CStringArray out;
    EXPECT_EQ(3, SplitCount(L"a,,b", true));
    EXPECT_EQ(2, SplitCount(L"a,,b", false));
    // A separator at the end adds no empty piece, even when empty pieces are kept.
    EXPECT_EQ(2, SplitCount(L"a,b,", true));
    EXPECT_EQ(0, SplitCount(L"", true));
    SplitString(L"a,,b", L",", true, out);
    EXPECT_EQ(CString(), out[1]);
    out.RemoveAll();
    // An empty separator splits nowhere, so the whole text comes back as one piece.
    SplitString(L"1;2", L"", true, out);
    EXPECT_EQ(1, (int)out.GetSize());
    out.RemoveAll();
    // The separator is matched as a whole. Taken as single colons, the text would give five
    // pieces, two of them empty.
    SplitString(L"1::2::3", L"::", true, out);
    EXPECT_EQ(3, (int)out.GetSize());
}

// Checks the rules that the shipped profiles share, so an edit to one of those files that breaks a
// rule fails here with the profile's name.
TEST_F(ProfilesTest, ShipsAFullProfileSet)
{
    CategoryArray categories;
    LoadProfiles(categories, WinPath(rwtest::ProgramDir() + "/profiles"));
    ASSERT_GE(categories.GetSize(), 7);
    ConvertSetting divx;
    ASSERT_TRUE(FindProfileByName(categories, L"DivX Movie", divx));
    EXPECT_EQ(CString(L"avi"), divx.m_extension);
    // FindProfileByName stops at the first match, so a second profile of the same name could never
    // be found by its name.
    std::set<CString> names;
    for (INT_PTR c = 0; c < categories.GetSize(); ++c)
        for (INT_PTR p = 0; p < categories[c].m_profiles.GetSize(); ++p)
        {
            const ConvertSetting& profile = categories[c].m_profiles[p];
            EXPECT_TRUE(names.insert(profile.m_name).second) << "duplicate " << profile.m_name;
            SubParameters param;
            // Audio-only profiles and those with a "target" parameter are exempt from the size and
            // video bit rate checks below.
            const bool audioOnly = profile.BuildArguments().Find(L"-vn 1 ") >= 0;
            const bool dvdLike = profile.FindParam(L"normal", L"target", param);
            if (!audioOnly && !dvdLike)
            {
                EXPECT_TRUE(profile.FindParam(L"video", L"s", param)) << profile.m_name;
                // Fills param with the video bit rate, which the next checks read; another
                // FindParam call in between would make them test a different parameter.
                EXPECT_TRUE(profile.FindParam(L"video", L"vb", param)) << profile.m_name;
                EXPECT_EQ(5, (int)param.m_valueList.GetSize()) << profile.m_name;
                // Starts at 1 to compare each value with the one before it: the bit rates must
                // strictly fall, as in 1000 followed by 768.
                for (int i = 1; i < param.m_valueList.GetSize(); ++i)
                    EXPECT_GT(ReadLeadingInt(param.m_valueList[i - 1]), ReadLeadingInt(param.m_valueList[i]))
                        << profile.m_name;
            }
            if (!audioOnly)
                EXPECT_GE(profile.BuildArguments().Find(L"-threads 0 "), 0) << profile.m_name;
            if (profile.m_extension != L"wav" && !dvdLike)
            {
                EXPECT_TRUE(profile.FindParam(L"audio", L"ab", param)) << profile.m_name;
                EXPECT_EQ(5, (int)param.m_valueList.GetSize()) << profile.m_name;
            }
            EXPECT_TRUE(profile.FindParam(L"audio", L"vol", param)) << profile.m_name;
            EXPECT_TRUE(profile.FindParam(L"normal", L"t", param)) << profile.m_name;
            EXPECT_TRUE(profile.FindParam(L"normal", L"fs", param)) << profile.m_name;
        }
    ConvertSetting dpg;
    ASSERT_TRUE(FindProfileByName(categories, L"DPG Video", dpg));
    const CString dpgArgs = dpg.BuildArguments();
    for (const WCHAR* part : {L"-r ", L"-ar 32000", L"-s 256x192", L"mpeg1video", L"mp2"})
        EXPECT_GE(dpgArgs.Find(part), 0) << dpgArgs << " lacks " << CString(part);
}

// Runs the same load on this thread and on two workers, one waited for explicitly and one left to
// its destructor, and compares the results.
TEST_F(ProfilesTest, LoadsOnAWorkerThreadWhatALoadHereLoads)
{
    const CString shipped = WinPath(rwtest::ProgramDir() + "/profiles");
    CategoryArray here;
    LoadProfiles(here, shipped);
    ASSERT_GE(here.GetSize(), 7);
    // Declared outside the block because the workers write into them by reference: they must
    // outlive both CBackgroundWork objects.
    CategoryArray waited, leftToTheEnd;
    {
        CBackgroundWork loader;
        loader.Begin([&] { LoadProfiles(waited, shipped); });
        // The result may be read only after this, since until then the worker may still be adding
        // to the array.
        loader.Wait();
        ASSERT_EQ(here.GetSize(), waited.GetSize());
        CBackgroundWork unwaited;
        // No Wait follows. The end of the block destroys the object, and the reads below rely on
        // the load being finished by then.
        unwaited.Begin([&] { LoadProfiles(leftToTheEnd, shipped); });
    }
    for (const CategoryArray* loaded : {&waited, &leftToTheEnd})
    {
        // Asserted, because the loop indexes both arrays by the size of the first.
        ASSERT_EQ(here.GetSize(), loaded->GetSize());
        for (INT_PTR c = 0; c < here.GetSize(); ++c)
        {
            EXPECT_EQ(here[c].m_name, (*loaded)[c].m_name);
            ASSERT_EQ(here[c].m_profiles.GetSize(), (*loaded)[c].m_profiles.GetSize());
            for (INT_PTR p = 0; p < here[c].m_profiles.GetSize(); ++p)
                EXPECT_EQ(here[c].m_profiles[p].BuildArguments(), (*loaded)[c].m_profiles[p].BuildArguments());
        }
    }
}

// The list names its files relative to its folder: a name that climbs out of it, is absolute or on
// a drive, names a stream or a device (which would open the device and wait on it) is left out
// and logged, and the rest load.
TEST_F(ProfilesTest, LeavesOutListedNamesOutsideTheFolderAndDevices)
{
    coretest::AppLogCapture log;
    // The relative names in the list reach this folder as a sibling of the test's own. The file in
    // it exists and is valid, so following such a name would load the category "Outside".
    const std::string outside = rwtest::ScratchDir("ProfilesOutside");
    WriteFile(outside + "/x.xml", std::string(kHead) + "<profiles><c name=\"Outside\"><p name=\"O\"/></c></profiles>");
    const std::string outsideWin = coretest::Narrow(WinPath(outside + "/x.xml"));
    Write("good.xml",
          "<profiles><c name=\"Good\" icon=\"icons\\c.bmp\"><p name=\"P\" icon=\"..\\..\\x.bmp\"/>"
          "<p name=\"Q\" icon=\"icons\\AUX.bmp\"/><p name=\"R\" icon=\"devicepic\\.\\r.bmp\"/></c></profiles>");
    Write("sub.xml", "<profiles><c name=\"Sub\"/></profiles>");
    // Windows reserves device names in any case, with an extension, and with the superscript digit
    // one in place of 1. It also drops dots and spaces at the end of a name, so "nul .xml" and
    // "PRN.xml." need refusing too. "Z:x.xml" is relative to the current folder of a drive, and
    // "sub\..\.." climbs out only after going down.
    const char* const refused[] = {
        "AUX.xml",
        "aux",
        "con.xml",
        "Com1.xml",
        "LPT9.xml",
        "CONIN$.xml",
        "conout$",
        "nul .xml",
        "PRN.xml.",
        "COM\xC2\xB9.xml",
        "good.xml.",
        "good.xml:alt",
        "..\\ProfilesOutside\\x.xml",
        "sub\\..\\..\\ProfilesOutside\\x.xml",
        "../ProfilesOutside/x.xml",
        "\\x.xml",
        "Z:x.xml",
        "AUX\\x.xml",
    };
    std::string items;
    for (const char* name : refused)
        items += std::string("<item filename=\"") + name + "\"/>";
    // The good names come last, to show that refusals do not end the load. The leading ".\" stays
    // inside the folder, so sub.xml is accepted.
    items += "<item filename=\"" + outsideWin + "\"/><item filename=\".\\sub.xml\"/><item filename=\"good.xml\"/>";
    Write("menu.xml", "<items>" + items + "</items>");

    // Shared with the work: left to a thread that does not end, they outlive the test.
    const auto loaded = std::make_shared<CategoryArray>();
    // A copy for the thread, which may outlive the fixture and so must not use its members.
    const CString folder = Folder();
    // The limit of 60000 milliseconds turns a wait on a device into a failed test instead of one
    // that hangs.
    ASSERT_EQ(WAIT_OBJECT_0, coretest::RunOnThreadWithin([loaded, folder] { LoadProfiles(*loaded, folder); }, 60000))
        << "the load waits on a device";
    const CategoryArray& categories = *loaded;
    ASSERT_EQ(2, (int)categories.GetSize());
    EXPECT_EQ(CString(L"Sub"), categories[0].m_name);
    EXPECT_EQ(CString(L"Good"), categories[1].m_name);
    // The quotes make the count exact: without them, "..\ProfilesOutside\x.xml" would also be
    // found within the longer name that starts with "sub\".
    for (const char* name : refused)
        EXPECT_EQ(1, log.Count(L"\"" + coretest::Utf8(name) + L"\"")) << name;
    EXPECT_EQ(1, log.Count(L"\"" + coretest::Utf8(outsideWin) + L"\""));
    // The pictures' names are relative to the program folder, by the same rules.
    const LeftShowItem& good = categories[1];
    EXPECT_EQ(CString(L"icons\\c.bmp"), good.m_icon);
    ASSERT_EQ(3, (int)good.m_profiles.GetSize());
    // A refused picture name costs only the picture: the profile stays, with an empty icon.
    EXPECT_EQ(CString(), good.m_profiles[0].m_icon);
    EXPECT_EQ(CString(), good.m_profiles[1].m_icon);
    // A "." within the path does not leave the folder, so the name is kept just as written.
    EXPECT_EQ(CString(L"devicepic\\.\\r.bmp"), good.m_profiles[2].m_icon);
    EXPECT_EQ(1, log.Count(L"\"..\\..\\x.bmp\""));
    EXPECT_EQ(1, log.Count(L"\"icons\\AUX.bmp\""));
}
