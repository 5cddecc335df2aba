// The producer library end to end: a job built as the RealMedia encoder builds it, reading made-up
// media through Loomgate, writes RealMedia files that libavformat reads back.
#include "RwTest.h"

#include "MediaReadBack.h"
#include "TestPluginReader.h"
#include "common/ComPtr.h"
#include "common/ProducerSdk.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace
{
// Collects the job's events; called on the library's thread.
class EventLog : public IHXTEventSink
{
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Answers for two interfaces and hands out the same pointer for both. For others the
        // output stays null, as set above.
        if (!GuidsEqual(iid, IID_IUnknownId) && !GuidsEqual(iid, IID_IHXTEventSink))
            return E_FAIL;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return ::InterlockedIncrement(&m_refCount);
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Reaching zero does not delete the sink: Run keeps it on its stack, and the count starts
        // at 1 for that owner.
        return ::InterlockedDecrement(&m_refCount);
    }
    HX_RESULT STDMETHODCALLTYPE OnEvent(UINT32 type, const UINT32* value, void*, void*) override
    {
        // Events arrive on the library's thread, so the list is guarded while it grows. An event
        // without a value is recorded as 0.
        std::lock_guard<std::mutex> guard(m_lock);
        events.push_back({type, value ? *value : 0});
        return 0;
    }

    struct Event
    {
        UINT32 type;
        UINT32 value;
    };
    std::vector<Event> events;

  private:
    std::mutex m_lock;
    volatile LONG m_refCount = 1;
};

// The defaults describe an ordinary job, so a test sets the output and whatever it wants to
// differ. A rollSize of 0 means one unrolled file.
struct JobRequest
{
    std::string output; // Unix path
    const char* audience = "computer - 768";
    const char* pluginName = "tovrin-ffmpeg-helix-plugin";
    UINT32 rollSize = 0;
    bool cancelFirst = false;
};

// Both codes start as failures, so a step that was never reached cannot pass for a success. When
// setup fails, result keeps E_FAIL and the remaining fields stay empty.
struct JobOutcome
{
    HX_RESULT setup = E_FAIL; // first failing setup step, or 0
    HX_RESULT result = E_FAIL;
    std::string error;
    std::vector<EventLog::Event> events;
    std::vector<std::string> written; // the files the job says it put in place
    std::string unfinished;           // the file it says it was writing when it failed
};

class ProducerSdkTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_ERROR);
        std::string sdk = rwtest::ToWin32Path(rwtest::ProgramDir() + "/helixsdk") + "\\";
        std::string library = sdk + "tools\\encsession.dll";
        m_module = ::LoadLibraryA(library.c_str());
        ASSERT_NE(m_module, nullptr);
        // Pinning keeps the library loaded until the process ends, so the FreeLibrary in TearDown
        // gives back a reference without unloading the code.
        HMODULE pinned = nullptr;
        ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, library.c_str(), &pinned);
        auto setPaths = reinterpret_cast<SetDLLAccessPathFunc>(::GetProcAddress(m_module, "SetDLLAccessPath"));
        auto createFactory =
            reinterpret_cast<HXTCreateJobFactoryFunc>(::GetProcAddress(m_module, "HXTCreateJobFactory"));
        ASSERT_TRUE(setPaths && createFactory);
        // The paths go in as one block of entries, each ended by a zero character, with one more
        // zero closing the list. "DT_Plugins=plugins" is split after the equals sign and becomes
        // "DT_Plugins=", the sdk folder, then "plugins".
        std::string block;
        for (const char* entry : {"DT_Plugins=plugins", "DT_Codecs=codecs", "DT_EncSDK=tools", "DT_Common=common"})
        {
            std::string text = entry;
            size_t equals = text.find('=');
            block += text.substr(0, equals + 1) + sdk + text.substr(equals + 1);
            // Appended as a character, because the string literal "\0" would count as empty and
            // add nothing.
            block += '\0';
        }
        block += '\0';
        // The folders are set before the factory is made, and both calls must succeed before a
        // test body runs.
        ASSERT_EQ(setPaths(block.c_str()), 0);
        ASSERT_EQ(createFactory(m_factory.Out()), 0);
        m_audiences = sdk + "audiences";
    }

    void TearDown() override
    {
        // The factory's code lives in the library, so it is released before the library is.
        m_factory.Reset();
        if (m_module)
            ::FreeLibrary(m_module);
    }

    ComPtr<IHXTPropertyBag> Bag()
    {
        ComPtr<IHXTPropertyBag> bag;
        EXPECT_EQ(m_factory->CreateInstance(CLSID_HXTPropertyBag, bag.OutVoid()), 0);
        return ComPtr<IHXTPropertyBag>(bag.Detach());
    }

    // Builds and runs a job the way the program's RealMedia encoder does.
    JobOutcome Run(IPluginReader* reader, const JobRequest& request)
    {
        // Each step runs only if r holds no failure yet, so the first failing code passes through
        // the remaining steps untouched and ends up in outcome.setup.
        JobOutcome outcome;
        ComPtr<IHXTEncodingJob> job;
        ComPtr<IHXTEventManager> events;
        EventLog sink;
        HX_RESULT r = m_factory->CreateInstance(CLSID_HXTEncodingJob, job.OutVoid());
        if (r >= 0)
            r = job->GetEventManager(events.Out());
        if (r >= 0)
            r = events->Subscribe(&sink);

        ComPtr<IHXTInput> input;
        if (r >= 0)
        {
            ComPtr<IHXTPropertyBag> bag = Bag();
            char address[32];
            // The source is no file: the reader's address travels as decimal text in the filename
            // property, so the reader must outlive this call. Going through INT_PTR keeps the
            // sign, so in a 32-bit process the address 0x80001000 is written as -2147479552.
            snprintf(address, sizeof(address), "%lld", (long long)(INT_PTR)reader);
            bag->SetString("pluginName", request.pluginName);
            bag->SetString("pluginType", "avFileInput");
            bag->SetString("filename", address);
            r = m_factory->BuildInstance(CLSID_HXTInput, bag.Get(), input.OutVoid());
        }
        if (r >= 0)
            r = job->SetInput(input.Get());

        ComPtr<IHXTOutputProfile> profile;
        if (r >= 0)
            r = m_factory->CreateInstance(CLSID_HXTOutputProfile, profile.OutVoid());
        if (r >= 0)
            r = job->AddOutputProfile(profile.Get());
        ComPtr<IHXTDestination> destination;
        if (r >= 0)
        {
            ComPtr<IHXTPropertyBag> bag = Bag();
            bag->SetString("pluginType", "fileDestination");
            bag->SetString("pluginName", "rn-file-realmedia");
            bag->SetString("filename", rwtest::ToWin32Path(request.output).c_str());
            r = m_factory->BuildInstance(CLSID_HXTDestination, bag.Get(), destination.OutVoid());
        }
        // A size of 0 is not passed on, which leaves the destination at its own default.
        if (r >= 0 && request.rollSize)
            r = destination->SetUINT("destinationRollSize", request.rollSize);
        if (r >= 0)
            r = profile->AddDestination(destination.Get());
        ComPtr<IHXTMediaProfile> media;
        if (r >= 0)
            r = m_factory->CreateInstance(CLSID_HXTMediaProfile, media.OutVoid());
        if (r >= 0)
            r = profile->SetMediaProfile(media.Get());
        if (r >= 0)
            r = media->SetString("videoMode", "normal");

        ComPtr<IHXTAudienceList> audiences;
        if (r >= 0)
            r = m_factory->CreateInstance(CLSID_HXTAudienceList, audiences.OutVoid());
        if (r >= 0)
            r = audiences->LoadFolder(m_audiences.c_str());
        // Names are compared without regard to case. If none matches, r stays a success and the
        // job goes on without an audience, so that mistake shows up when encoding starts and not
        // in setup. A failing AddAudience ends the loop through r.
        for (UINT32 i = 0; r >= 0 && i < audiences->GetAudienceCount(); ++i)
        {
            ComPtr<IHXTAudience> audience;
            const char* name = nullptr;
            if (audiences->GetAudience(i, audience.Out()) >= 0 && audience->GetString("name", &name) >= 0 &&
                ::lstrcmpiA(name, request.audience) == 0)
                r = media->AddAudience(audience.Get());
        }
        if (r >= 0)
            r = job->SetBool("enableTwoPass", TRUE);
        outcome.setup = r;
        if (r < 0)
            return outcome;

        // Cancelling comes before the start, so the job must remember the request and
        // StartEncoding must report it.
        if (request.cancelFirst)
            job->CancelEncoding();
        // The error text, the file lists and the events are read straight after this call, so it
        // has to return only when the job is over.
        outcome.result = job->StartEncoding(TRUE);
        const char* error = nullptr;
        if (job->GetString("errorText", &error) >= 0)
            outcome.error = error;
        UINT32 count = 0;
        // The count is asked for again on each pass. A job without that property fails the
        // condition at once and leaves the list empty.
        for (UINT32 i = 0; job->GetUINT(kWrittenFileCountKey, &count) >= 0 && i < count; ++i)
        {
            const char* path = nullptr;
            if (job->GetString((kWrittenFileKey + std::to_string(i)).c_str(), &path) >= 0 && path)
                outcome.written.push_back(path);
        }
        const char* unfinished = nullptr;
        if (job->GetString(kUnfinishedFileKey, &unfinished) >= 0 && unfinished)
            outcome.unfinished = unfinished;
        // The sink is taken off before its events are copied, because the copy does not hold the
        // lock and the library must not add to the list meanwhile.
        events->Unsubscribe(&sink);
        outcome.events = sink.events;
        return outcome;
    }

    HMODULE m_module = nullptr;
    ComPtr<IHXTClassFactory> m_factory;
    std::string m_audiences;
};

// Progress of each phase runs to 100 without going back; the start event comes first.
void ExpectPhases(const std::vector<EventLog::Event>& events)
{
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().type, kHXTEventEncodingStarted);
    // Holds the latest progress by event type. Events other than the two progress types are
    // skipped before the lookup, so the index stays within the eight entries as long as those two
    // types are below 8.
    UINT32 last[8] = {};
    bool secondStarted = false;
    for (const EventLog::Event& e : events)
    {
        if (e.type != kHXTEventFirstPassProgress && e.type != kHXTEventSecondPassProgress)
            continue;
        // Equal values may repeat, but a phase must not fall back. The array starts at 0, so the
        // first value is accepted whatever it is.
        EXPECT_GE(e.value, last[e.type]);
        EXPECT_LE(e.value, 100u);
        last[e.type] = e.value;
        if (e.type == kHXTEventSecondPassProgress)
            secondStarted = true;
        else
            EXPECT_FALSE(secondStarted) << "first-phase event after the second phase began";
    }
    EXPECT_EQ(last[kHXTEventFirstPassProgress], 100u);
    EXPECT_EQ(last[kHXTEventSecondPassProgress], 100u);
}

TEST_F(ProducerSdkTest, WritesRealMediaFilesThatReadBack)
{
    std::string dir = rwtest::ScratchDir("ProducerSdk_ReadBack");
    // In kinds, 0 stands for a picture stream and 1 for a sound stream. The codecs list what the
    // file must hold, which can be less than the source offers: narrow.ra is given pictures and
    // sound but keeps the sound.
    const struct
    {
        const char* name;
        std::vector<int> kinds;
        int channels;
        int sampleRate;
        const char* audience;
        std::vector<AVCodecID> codecs;
    } cases[] = {
        {"computer.rmvb", {0, 1}, 2, 44100, "computer - 768", {AV_CODEC_ID_RV20, AV_CODEC_ID_AC3}},
        {"mobile.rm", {0, 1}, 1, 22050, "mobile - 192", {AV_CODEC_ID_RV10, AV_CODEC_ID_AC3}},
        {"video.rm", {0}, 2, 44100, "computer - 128", {AV_CODEC_ID_RV20}},
        {"narrow.ra", {0, 1}, 1, 8000, "computer - 128", {AV_CODEC_ID_RA_144}},
        {"stereo.ra", {1}, 2, 48000, "computer - 128", {AV_CODEC_ID_AC3}},
        // A song into a video audience: its sound alone.
        {"song.rm", {1}, 2, 44100, "computer - 768", {AV_CODEC_ID_AC3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rwtest::TestPluginReader* reader = rwtest::NewHighReader();
        ASSERT_NE(reader, nullptr);
        reader->kinds = c.kinds;
        // 150 is a multiple of neither 4 nor 16, so both encoders must adjust it. In steps of 4,
        // 148 and 152 are equally near and the larger is expected; in blocks of 16, 144 is 6 away
        // and 160 is 10, so 144 wins.
        reader->width = 150;
        reader->channels = c.channels;
        reader->sampleRate = c.sampleRate;
        JobRequest request;
        request.output = dir + "/" + c.name;
        request.audience = c.audience;
        JobOutcome outcome = Run(reader, request);
        EXPECT_EQ(outcome.setup, 0);
        EXPECT_EQ(outcome.result, 0) << outcome.error;
        // Read before the reader is freed: the job must have closed its source exactly once. This
        // reader goes back through FreeHighReader, the counterpart of the call that made it.
        EXPECT_EQ(reader->closes, 1);
        rwtest::FreeHighReader(reader);
        ExpectPhases(outcome.events);
        rwtest::ReadBack back = rwtest::ReadMediaFile(request.output);
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.codecs, c.codecs);
        // 150 pixels across become the nearest side the encoder takes: RealVideo 2.0 sides go in
        // steps of 4, 1.0 sides in whole 16-pixel blocks.
        if (!back.widths.empty() && c.codecs[0] != AV_CODEC_ID_RA_144 && c.codecs[0] != AV_CODEC_ID_AC3)
            EXPECT_EQ(back.widths[0], c.codecs[0] == AV_CODEC_ID_RV10 ? 144 : 152);
        // The folder check below expects this case's file and nothing else, which is why the file
        // is removed at the end of each pass.
        EXPECT_NEAR(back.seconds, 2.0, 0.5);
        // Neither the spool nor a file in the making is left beside it.
        EXPECT_EQ(rwtest::FolderEntries(dir), std::vector<std::string>{c.name});
        ::remove(request.output.c_str());
    }
}

TEST_F(ProducerSdkTest, StampsPicturesByCountWhereTheirTimesStandStill)
{
    std::string dir = rwtest::ScratchDir("ProducerSdk_Untimed");
    rwtest::TestPluginReader reader;
    reader.kinds = {0};
    reader.videoTimes = rwtest::TestPluginReader::kTimesStandStill;
    JobRequest request;
    request.output = dir + "/untimed.rm";
    JobOutcome outcome = Run(&reader, request);
    ASSERT_EQ(outcome.result, 0) << outcome.error;
    rwtest::ReadBack back = rwtest::ReadMediaFile(request.output);
    ASSERT_EQ(back.streams.size(), 1u);
    EXPECT_EQ(back.streams[0].packets, 50); // two seconds at 25 pictures a second
    // The margin is little more than the 0.04 seconds one picture lasts, so a single shared wrong
    // time for the pictures could not pass.
    EXPECT_NEAR(back.streams[0].end, 2.0, 0.05);
    EXPECT_NEAR(back.seconds, 2.0, 0.1);

    // Times that run back cannot be placed: the job says so and writes nothing.
    rwtest::TestPluginReader backwards;
    backwards.kinds = {0};
    backwards.videoTimes = rwtest::TestPluginReader::kTimesGoBack;
    request.output = dir + "/backwards.rm";
    outcome = Run(&backwards, request);
    // The failure comes from the run and not from setup, because the times are seen only once
    // pictures are read.
    EXPECT_LT(outcome.result, 0);
    EXPECT_NE(outcome.error.find("no usable time"), std::string::npos) << outcome.error;
    EXPECT_FALSE(rwtest::FileExists(request.output));
}

// A rolled output is the whole output cut at key frames: each part but the last reaches the roll
// size and overruns it by little (the part ends at the first key frame after it reached the size:
// with pictures the job forces one there, sound is all key frames, so there the size alone decides),
// and the parts together hold every packet of the output the same source makes unrolled, over as
// long a time.
TEST_F(ProducerSdkTest, RollsToNumberedFilesBySize)
{
    const UINT32 rollSize = 40000;
    const struct
    {
        const char* name;
        std::vector<int> kinds;
        std::vector<AVMediaType> streams;
    } cases[] = {
        {"pictures and sound", {0, 1}, {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}},
        {"sound alone", {1}, {AVMEDIA_TYPE_AUDIO}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both cases use the same folder name and count each entry in it as a part, so the folder
        // must start out empty for the second case.
        std::string dir = rwtest::ScratchDir("ProducerSdk_Roll");
        rwtest::TestPluginReader whole;
        whole.kinds = c.kinds;
        // Three seconds in microseconds, long enough for the output to pass the roll size at least
        // once.
        whole.duration = 3000000;
        JobRequest request;
        request.output = rwtest::ScratchDir("ProducerSdk_Unrolled") + "/whole.rm";
        ASSERT_EQ(Run(&whole, request).result, 0);
        const rwtest::ReadBack unrolled = rwtest::ReadMediaFile(request.output);
        ASSERT_TRUE(unrolled.opened);
        ASSERT_EQ(unrolled.streams.size(), c.streams.size());
        for (AVMediaType kind : c.streams)
            ASSERT_TRUE(unrolled.Find(kind)) << kind;
        if (unrolled.Find(AVMEDIA_TYPE_VIDEO))
            EXPECT_EQ(75, unrolled.Find(AVMEDIA_TYPE_VIDEO)->packets); // three seconds at 25 pictures a second

        // A new reader with the same settings, since the first one has already been read to its
        // end. The two outputs can be compared because their sources are alike.
        rwtest::TestPluginReader reader;
        reader.kinds = c.kinds;
        reader.duration = 3000000;
        request.output = dir + "/rolled.rm";
        request.rollSize = rollSize;
        JobOutcome outcome = Run(&reader, request);
        ASSERT_EQ(outcome.result, 0) << outcome.error;
        // The parts are numbered from the first, as the converter's are; the output's own name is not written.
        EXPECT_FALSE(rwtest::FileExists(request.output));
        // The entries are matched by position, so they must come sorted by name. The two-digit
        // numbers keep that order the same as the order of the parts.
        const std::vector<std::string> parts = rwtest::FolderEntries(dir);
        ASSERT_GE(parts.size(), 2u);
        std::vector<int> packets(c.streams.size(), 0);
        std::vector<double> seconds(c.streams.size(), 0);
        for (size_t i = 0; i < parts.size(); ++i)
        {
            char name[32];
            // The index starts at 0 and the names at 1, so the first part is "rolled - 01.rm".
            snprintf(name, sizeof name, "rolled - %02u.rm", unsigned(i + 1));
            ASSERT_EQ(name, parts[i]);
            SCOPED_TRACE(name);
            struct stat info = {};
            ASSERT_EQ(0, stat((dir + "/" + name).c_str(), &info));
            if (i + 1 < parts.size())
                EXPECT_GE(info.st_size, off_t(rollSize));
            // The upper limit is 40000 + 10000 = 50000 bytes and holds for the last part too,
            // which is exempt from the lower limit because it takes whatever remains.
            EXPECT_LT(info.st_size, off_t(rollSize + rollSize / 4));
            const rwtest::ReadBack part = rwtest::ReadMediaFile(dir + "/" + name);
            ASSERT_TRUE(part.opened);
            ASSERT_EQ(part.codecs, unrolled.codecs);
            for (size_t k = 0; k < c.streams.size(); ++k)
            {
                const rwtest::StreamReadBack* stream = part.Find(c.streams[k]);
                ASSERT_TRUE(stream);
                EXPECT_GT(stream->packets, 0);
                packets[k] += stream->packets;
                // Each part is measured from its own first time, so the sum is right whether times
                // start again in every part or run on.
                seconds[k] += stream->end - stream->first;
            }
        }
        for (size_t k = 0; k < c.streams.size(); ++k)
        {
            const rwtest::StreamReadBack* stream = unrolled.Find(c.streams[k]);
            // A packet lost or written twice at a cut would change this sum, even if each part
            // reads back well by itself.
            EXPECT_EQ(stream->packets, packets[k]) << k;
            EXPECT_NEAR(stream->end - stream->first, seconds[k], 0.01) << k;
        }
    }
}

TEST_F(ProducerSdkTest, FailsCleanlyOnWhatItCannotEncode)
{
    std::string dir = rwtest::ScratchDir("ProducerSdk_Fail");
    // failAfterReads says how many reads succeed before one fails: 0 fails on the first read, 10
    // partway through the job, and -1 leaves the reader working.
    const struct
    {
        const char* name;
        std::vector<int> kinds;
        int failAfterReads;
        const char* audience;
        bool cancel;
        const char* error; // part of the error text
    } cases[] = {
        {"noaudio.ra", {0}, -1, "computer - 768", false, "no audio"},
        {"unreadable.rm", {0, 1}, 0, "computer - 768", false, "reading the source failed"},
        {"brokenlater.rm", {0, 1}, 10, "computer - 768", false, "reading the source failed"},
        {"noaudience.rm", {0, 1}, -1, "computer - 451", false, "audience"},
        {"cancelled.rm", {0, 1}, -1, "computer - 768", true, "cancelled"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rwtest::TestPluginReader reader;
        reader.kinds = c.kinds;
        reader.failAfterReads = c.failAfterReads;
        JobRequest request;
        request.output = dir + "/" + c.name;
        request.audience = c.audience;
        request.cancelFirst = c.cancel;
        JobOutcome outcome = Run(&reader, request);
        // Setup succeeds in each case, the unknown audience included. The errors must come from
        // StartEncoding, together with a text that names the cause.
        EXPECT_EQ(outcome.setup, 0);
        EXPECT_LT(outcome.result, 0);
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        // The cases share one folder, so something left by an earlier case would also fail the
        // check here.
        EXPECT_EQ(rwtest::FolderEntries(dir), std::vector<std::string>{}); // no file, no spool
    }
}

TEST_F(ProducerSdkTest, UnknownPluginOrUnreadableSourceFailsTheInput)
{
    rwtest::TestPluginReader reader;
    JobRequest request;
    request.output = rwtest::ScratchDir("ProducerSdk_Input") + "/x.rm";
    request.pluginName = "no-such-plugin";
    // The input cannot be built without its plug-in, so this failure belongs to setup and no
    // encoding is tried.
    EXPECT_LT(Run(&reader, request).setup, 0);

    // Now the plug-in name is right again and the refused open is the only cause left for the
    // failure.
    reader.failOpen = true;
    request.pluginName = "tovrin-ffmpeg-helix-plugin";
    EXPECT_LT(Run(&reader, request).setup, 0);
    reader.failOpen = false;

    // A plug-ins folder holding only a library that is no plug-in and one that is no library.
    std::string plugins = rwtest::ScratchDir("ProducerSdk_BrokenPlugins");
    std::string probe = std::string(RW_BINARY_DIR) + "/tests/probe/rwprobe.dll";
    ASSERT_TRUE(
        ::CopyFileA(rwtest::ToWin32Path(probe).c_str(), rwtest::ToWin32Path(plugins + "/rwprobe.dll").c_str(), FALSE));
    // Plain text under a library's name: loading it fails, and the search for plug-ins has to go
    // on to a normal error.
    FILE* broken = fopen((plugins + "/broken.dll").c_str(), "wb");
    ASSERT_NE(broken, nullptr);
    fputs("not a library", broken);
    fclose(broken);
    // Names the plug-ins folder alone, with the same double zero at the end as the block in SetUp.
    std::string block = "DT_Plugins=" + rwtest::ToWin32Path(plugins);
    block += '\0';
    block += '\0';
    auto setPaths = reinterpret_cast<SetDLLAccessPathFunc>(::GetProcAddress(m_module, "SetDLLAccessPath"));
    // The factory made in SetUp is still in use, so the new folder must take effect for inputs
    // built from now on.
    ASSERT_EQ(setPaths(block.c_str()), 0);
    EXPECT_LT(Run(&reader, request).setup, 0);
    // Covers the three runs together: neither the unknown name, the refused open nor the folder
    // without plug-ins may count as an open.
    EXPECT_EQ(reader.opens, 0);
}
} // namespace

TEST_F(ProducerSdkTest, AFolderAtAnOutputNameFailsTheJobAndIsLeftAlone)
{
    std::string dir = rwtest::ScratchDir("ProducerSdk_FolderInPlace");
    // The second case takes the name of part two, so the job fails midway: part one is already in
    // place and must survive, while part two cannot be put there.
    const struct
    {
        const char* output;
        UINT32 rollSize;
        const char* taken;             // the name a folder holds before the job starts
        std::vector<std::string> kept; // whole parts put in place before the failure
    } cases[] = {
        {"whole.rm", 0, "whole.rm", {}},
        {"rolled.rm", 40000, "rolled - 02.rm", {"rolled - 01.rm"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.taken);
        const std::string taken = dir + "/" + c.taken;
        ASSERT_EQ(::mkdir(taken.c_str(), 0755), 0);
        rwtest::TestPluginReader reader;
        // Three seconds, so the rolled case is long enough to reach its second part and meet the
        // folder.
        reader.duration = 3000000;
        JobRequest request;
        request.output = dir + "/" + c.output;
        request.rollSize = c.rollSize;
        JobOutcome outcome = Run(&reader, request);
        EXPECT_LT(outcome.result, 0);
        EXPECT_NE(outcome.error.find("cannot be"), std::string::npos) << outcome.error;
        // The folder is not the job's: it stays, and nothing of the job's is left beside it but
        // the whole parts it put in place before, which it names for its owner to keep or remove,
        // with the file it was writing when it failed.
        std::vector<std::string> left = c.kept;
        // The kept parts go in before the folder's name, which gives the sorted order of the
        // listing: "rolled - 01.rm", then "rolled - 02.rm". In the first case the folder stands
        // alone.
        left.push_back(c.taken);
        EXPECT_EQ(rwtest::FolderEntries(dir), left);
        std::vector<std::string> written;
        for (const std::string& part : c.kept)
            written.push_back(dir + "/" + part);
        // The job was given a Win32 path but must report Unix paths here, as the comparison is
        // with names built from dir.
        EXPECT_EQ(outcome.written, written);
        // The unfinished file is reported under the name it was meant to get, which is the
        // folder's name, and not under a temporary one.
        EXPECT_EQ(outcome.unfinished, taken);
        struct stat info;
        // The listing compares names alone, so this makes sure that the entry is still a folder
        // and was not replaced by a file.
        EXPECT_TRUE(::stat(taken.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
        ::rmdir(taken.c_str());
        // Clears the folder for the next case, whose listing must show its own entries and nothing
        // more.
        for (const std::string& part : c.kept)
            ::remove((dir + "/" + part).c_str());
    }
}
