// Loomgate driven by a host of its own, the way the producer library drives it: loaded from the
// plug-ins folder, asked for its description and properties, given a reader and pulled to the end.
#include "RwTest.h"

#include "TestPluginReader.h"
#include "common/ComPtr.h"
#include "platform/producer/HostObjects.h"
#include "platform/producer/PropertyStore.h"

#include <stdio.h>

namespace
{
// Drives loomgate.dll through its COM interfaces and checks what it publishes, refuses and
// delivers. The fixture creates the plug-in, gives it a host factory and asks it for the filter,
// connection and property bag faces of one agent. A test reader reaches that agent as decimal
// address text under "filename"; once accepted, its streams appear as numbered outputs with their
// own bags, and samples are pulled per output through an allocator. OnInitialize needs an output
// target first and closes the agent to a new reader until the outputs are uninitialized. The
// constant is the result expected when a call comes in the wrong state.
const HX_RESULT kStateError = (HX_RESULT)0x80040258;

// The parameter type converts the argument to its IPluginReader base before the address is taken,
// so the text names that interface and not the start of the derived object. The address is written
// as signed decimal, for example 4294967296 for 0x100000000; a 64-bit value needs at most 20
// characters and a terminator, so 32 bytes are enough. The text carries no ownership: the reader
// must outlive its use.
std::string AddressText(IPluginReader* reader)
{
    char text[32];
    snprintf(text, sizeof(text), "%lld", (long long)(INT_PTR)reader);
    return text;
}

class LoomgateTest : public ::testing::Test
{
  protected:
    // A failed ASSERT here leaves SetUp at once and skips the test body, but googletest still runs
    // TearDown, which may therefore meet a fixture that is only partly filled.
    void SetUp() override
    {
        std::string path = rwtest::ToWin32Path(rwtest::ProgramDir() + "/helixsdk/plugins/loomgate.dll");
        m_module = ::LoadLibraryA(path.c_str());
        ASSERT_NE(m_module, nullptr) << path;
        // As the producer library does: a Winelib library cannot be loaded again once unloaded.
        HMODULE pinned = nullptr;
        ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, path.c_str(), &pinned);
        auto create = reinterpret_cast<RMACreateInstanceFunc>(::GetProcAddress(m_module, "RMACreateInstance"));
        ASSERT_NE(create, nullptr);
        ASSERT_EQ(create(m_plugin.Out()), 0);
        ASSERT_EQ(CreateObject<CCommonClassFactory>(m_host.Out()), 0);
        ComPtr<IHXPlugin> plugin;
        ASSERT_EQ(m_plugin->QueryInterface(IID_IHXPlugin, plugin.OutVoid()), 0);
        ASSERT_EQ(plugin->InitPlugin(m_host.Get()), 0);
        ASSERT_EQ(m_plugin->QueryInterface(IID_IHXTInputFilter, m_filter.OutVoid()), 0);
        ASSERT_EQ(m_plugin->QueryInterface(IID_IHXTConnectionAgent, m_connection.OutVoid()), 0);
        ASSERT_EQ(m_plugin->QueryInterface(IID_IHXTPropertyBag, m_bag.OutVoid()), 0);
        ASSERT_EQ(m_filter->AttachFactory(m_host.Get()), 0);
        m_reader = rwtest::NewHighReader();
        ASSERT_NE(m_reader, nullptr);
    }

    // The agent's faces and the plug-in are released before the reader is freed, since the agent
    // was given the reader's bare address, and before FreeLibrary, since Release runs code in the
    // library. m_stream and m_host go later still, with the fixture's destructor; the pin taken in
    // SetUp keeps the library mapped for that.
    void TearDown() override
    {
        m_bag.Reset();
        m_connection.Reset();
        m_filter.Reset();
        m_plugin.Reset();
        rwtest::FreeHighReader(m_reader);
        if (m_module)
            ::FreeLibrary(m_module);
    }

    // Returns the result instead of asserting it, so the same call serves the cases that expect a
    // refusal. It may be repeated on one agent as long as OnInitialize has not closed it.
    HX_RESULT GiveReader()
    {
        return m_bag->SetString("filename", AddressText(m_reader).c_str());
    }

    // The stream bag of output index.
    ComPtr<IHXTPropertyBag>* StreamBag(UINT32 index)
    {
        // One member holds the current stream bag, so a raw pointer taken from it is good only
        // until the next call: finish with the bag of output 0 before asking for output 1.
        m_stream.Reset();
        EXPECT_EQ(m_connection->GetOutputProperties(index, m_stream.Out()), 0);
        return &m_stream;
    }

    UINT32 Number(IHXTPropertyBag* bag, const char* key)
    {
        // The odd starting value keeps a failed read from passing as an expected number; the
        // failure is recorded with its key and the test goes on.
        UINT32 value = 0xDEAD;
        EXPECT_EQ(bag->GetUINT(key, &value), 0) << key;
        return value;
    }

    std::string Text(IHXTPropertyBag* bag, const char* key)
    {
        const char* value = nullptr;
        // A missing key gives "(none)", because building a std::string from a null pointer is
        // undefined. On success the text is copied, so the result does not depend on the bag's
        // lifetime.
        return bag->GetString(key, &value) >= 0 ? value : "(none)";
    }

    HMODULE m_module = nullptr;
    ComPtr<IUnknown> m_plugin;
    ComPtr<IHXCommonClassFactory> m_host;
    ComPtr<IHXTInputFilter> m_filter;
    ComPtr<IHXTConnectionAgent> m_connection;
    ComPtr<IHXTPropertyBag> m_bag;
    ComPtr<IHXTPropertyBag> m_stream;
    // Owned by the fixture as a bare pointer; tests set its fields before GiveReader to shape the
    // streams the plug-in will find.
    rwtest::TestPluginReader* m_reader = nullptr;
};

TEST_F(LoomgateTest, ListsItsSevenPropertiesInTableOrder)
{
    ComPtr<IHXPluginProperties> properties;
    ASSERT_EQ(m_plugin->QueryInterface(IID_IHXPluginProperties, properties.OutVoid()), 0);
    ComPtr<IHXValues> values;
    ASSERT_EQ(properties->GetProperties(values.Out()), 0);
    struct Row
    {
        const char* key;
        UINT32 kind;
        const char* text;
    };
    // The order of the rows is part of the expectation, as each is compared with the property at
    // the same index. A null text marks the one property read as a buffer.
    const Row rows[] = {{"ComponentName", kHXValueCString, "rn-avfile-wavuncompressed"},
                        {"pluginName", kHXValueCString, "tovrin-ffmpeg-helix-plugin"},
                        {"pluginType", kHXValueCString, "avFileInput"},
                        {"pluginCategory", kHXValueCString, "categoryInputAVFile"},
                        {"pluginLongName", kHXValueCString, "tovrin-ffmpeg-helix-plugin"},
                        {"FileExtensions", kHXValueCString, ".avi"},
                        {"ComponentCLSID", kHXValueBuffer, nullptr}};
    ASSERT_EQ(values->GetPropertyCount(), 7u);
    for (UINT32 i = 0; i < 7; ++i)
    {
        const char* key = nullptr;
        UINT32 kind = 0;
        ASSERT_EQ(values->GetPropertyAt(i, &key, &kind), 0);
        EXPECT_STREQ(key, rows[i].key);
        EXPECT_EQ(kind, rows[i].kind) << key;
        ComPtr<IHXBuffer> buffer;
        if (rows[i].text)
        {
            ASSERT_EQ(values->GetPropertyCString(key, buffer.Out()), 0);
            // The stored size counts the terminator: ".avi" must give 5.
            EXPECT_EQ(buffer->GetSize(), strlen(rows[i].text) + 1) << key;
            EXPECT_STREQ(reinterpret_cast<const char*>(buffer->GetBuffer()), rows[i].text);
        }
        else
        {
            const unsigned char id[16] = {0x0D, 0xFF, 0x23, 0x15, 0x22, 0xF7, 0x33, 0x44,
                                          0xBC, 0xEB, 0xA8, 0x84, 0xF4, 0xA0, 0x12, 0xF7};
            ASSERT_EQ(values->GetPropertyBuffer(key, buffer.Out()), 0);
            ASSERT_EQ(buffer->GetSize(), 16u);
            EXPECT_EQ(memcmp(buffer->GetBuffer(), id, 16), 0);
        }
    }

    ComPtr<IHXPlugin> plugin;
    ASSERT_EQ(m_plugin->QueryInterface(IID_IHXPlugin, plugin.OutVoid()), 0);
    // The flag and the version start at values the plug-in must not return, so a call that left
    // them untouched would fail the checks below.
    BOOL multiple = TRUE;
    const char* description = nullptr;
    const char* notice = nullptr;
    const char* address = nullptr;
    UINT32 version = 99;
    ASSERT_EQ(plugin->GetPluginInfo(&multiple, &description, &notice, &address, &version), 0);
    EXPECT_FALSE(multiple);
    EXPECT_STREQ(description, "Read FFMpeg Support Media Files");
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(plugin->InitPlugin(nullptr), E_POINTER);
    EXPECT_EQ(plugin->GetPluginExtension(nullptr), E_FAIL);
    // Called while the fixture still holds the plug-in and its agent: shutdown must report success
    // with objects alive, and TearDown releases them afterwards.
    auto shutdown = reinterpret_cast<RMAShutdownFunc>(::GetProcAddress(m_module, "RMAShutdown"));
    ASSERT_NE(shutdown, nullptr);
    EXPECT_EQ(shutdown(), 0);
}

TEST_F(LoomgateTest, FacesShareOneCountAndOneAgent)
{
    ComPtr<IHXPluginProperties> properties;
    ASSERT_EQ(m_plugin->QueryInterface(IID_IHXPluginProperties, properties.OutVoid()), 0);
    // AddRef returns the new count, so if the first face gives n, the second gives n + 1 only when
    // both use one counter. The two Release calls restore the fixture's own references.
    ULONG viaFirst = m_plugin->AddRef();
    ULONG viaSecond = properties->AddRef();
    EXPECT_EQ(viaSecond, viaFirst + 1);
    properties->Release();
    m_plugin->Release();

    // Every agent face, asked of the plug-in object twice, is the one agent.
    ComPtr<IHXTInputFilter> filter;
    ASSERT_EQ(m_plugin->QueryInterface(IID_IHXTFilter, filter.OutVoid()), 0);
    EXPECT_EQ(filter.Get(), m_filter.Get());
    ComPtr<IUnknown> agentUnknown;
    ASSERT_EQ(m_filter->QueryInterface(IID_IUnknownId, agentUnknown.OutVoid()), 0);
    // By COM's identity rule an object answers IUnknown with one fixed pointer whichever face is
    // asked. Here that pointer is the property bag face, and the casts to void* let the two types
    // be compared.
    EXPECT_EQ(static_cast<void*>(agentUnknown.Get()), static_cast<void*>(m_bag.Get()));
    ULONG count = m_bag->AddRef();
    EXPECT_EQ(m_connection->AddRef(), count + 1);
    m_connection->Release();
    m_bag->Release();

    ComPtr<IUnknown> none;
    GUID unknownId = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(m_plugin->QueryInterface(unknownId, none.OutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(none);
}

TEST_F(LoomgateTest, AcceptsReaderAboveFourGigabytesAndDescribesItsStreams)
{
    // Checked first because the case means nothing with a low address: only one that needs more
    // than 32 bits shows that the text is read back at full width.
    ASSERT_GT((UINT_PTR) static_cast<IPluginReader*>(m_reader), 0xFFFFFFFFull);
    // The reader counts in microseconds and the plug-in reports milliseconds, dropping the
    // remainder: 1999999 must give 1999, where rounding would give 2000.
    m_reader->duration = 1999999;
    m_reader->channels = 1;
    ASSERT_EQ(GiveReader(), 0);
    EXPECT_EQ(m_reader->opens, 1);
    ASSERT_EQ(m_connection->GetOutputCount(), 2u);

    IHXTPropertyBag* video = StreamBag(0)->Get();
    EXPECT_EQ(Text(video, "MediaFormat"), "UncompressedVideo");
    EXPECT_EQ(Number(video, "videoColorFormat"), 3u);
    EXPECT_EQ(Number(video, "videoFrameWidth"), 160u);
    EXPECT_EQ(Number(video, "videoFrameHeight"), 120u);
    double rate = 0;
    EXPECT_EQ(video->GetDouble("videoFrameRate", &rate), 0);
    EXPECT_EQ(rate, 25.0);

    IHXTPropertyBag* audio = StreamBag(1)->Get();
    EXPECT_EQ(Text(audio, "MediaFormat"), "UncompressedAudio");
    EXPECT_EQ(Number(audio, "audioChannelFormat"), 0x1u);
    EXPECT_EQ(Number(audio, "audioSampleFormat"), 0x408u);
    EXPECT_EQ(Number(audio, "audioSampleRate"), 44100u);

    EXPECT_EQ(Number(m_bag.Get(), "numTracks"), 2u);
    EXPECT_EQ(Text(m_bag.Get(), "pluginName"), "tovrin-ffmpeg-helix-plugin");
    EXPECT_EQ(Text(m_bag.Get(), "filename"), AddressText(m_reader));
    EXPECT_EQ(Text(m_bag.Get(), "Status"), "Okay");
    BOOL flag = TRUE;
    EXPECT_EQ(m_bag->GetBool("isRealTime", &flag), 0);
    EXPECT_FALSE(flag);
    ComPtr<IUnknown> durationObject;
    ComPtr<IHXTTime> duration;
    ASSERT_EQ(m_bag->GetObjectValue("duration", durationObject.Out()), 0);
    ASSERT_EQ(durationObject->QueryInterface(IID_IHXTTime, duration.OutVoid()), 0);
    INT64 milliseconds = 0;
    duration->GetTime(&milliseconds);
    EXPECT_EQ(milliseconds, 1999);
}

TEST_F(LoomgateTest, DescribesChannelAndSampleFormats)
{
    // Channels and bits per sample of the reader against the audio bag's values.
    const struct
    {
        int channels;
        int bits;
        UINT32 channelFormat;
        UINT32 sampleFormat;
    } cases[] = {{1, 16, 0x1, 0x408},   {2, 8, 0x6, 0x204},    {3, 16, 0x7, 0x408},
                 {4, 16, 0x17, 0x408},  {5, 16, 0x67, 0x408},  {6, 16, 0x6F, 0x408},
                 {7, 16, 0x13F, 0x408}, {8, 16, 0x63F, 0x408}, {9, 16, 0x0, 0x408}};
    // With sound as the only stream, output 0 is the audio bag. Each pass gives the same reader
    // again with new settings, so the description must be rebuilt every time. Nine channels have
    // no layout value and give 0, yet the reader is still accepted.
    m_reader->kinds = {1};
    for (const auto& c : cases)
    {
        m_reader->channels = c.channels;
        m_reader->bitsPerSample = c.bits;
        ASSERT_EQ(GiveReader(), 0);
        IHXTPropertyBag* audio = StreamBag(0)->Get();
        EXPECT_EQ(Number(audio, "audioChannelFormat"), c.channelFormat) << c.channels << " channels";
        EXPECT_EQ(Number(audio, "audioSampleFormat"), c.sampleFormat) << c.bits << " bits";
    }
}

TEST_F(LoomgateTest, PublishesAtMostTwentyStreamsAndPassesOverOtherKinds)
{
    // Streams past the limit are dropped without an error: 25 sound streams give 20 outputs, and
    // numTracks agrees.
    m_reader->kinds.assign(25, 1);
    ASSERT_EQ(GiveReader(), 0);
    EXPECT_EQ(m_connection->GetOutputCount(), 20u);
    EXPECT_EQ(Number(m_bag.Get(), "numTracks"), 20u);

    // A subtitle (3) or data (2) stream before the sound: the sound is still published, and its
    // output reads the reader's own stream.
    m_reader->kinds = {0, 3, 2, 1};
    ASSERT_EQ(GiveReader(), 0);
    ASSERT_EQ(m_connection->GetOutputCount(), 2u);
    EXPECT_EQ(Text(StreamBag(0)->Get(), "MediaFormat"), "UncompressedVideo");
    EXPECT_EQ(Text(StreamBag(1)->Get(), "MediaFormat"), "UncompressedAudio");
    ComPtr<IHXTSampleAllocator> allocator;
    ASSERT_EQ(CreateObject<CSampleAllocator>(allocator.Out()), 0);
    ASSERT_EQ(m_filter->SetSampleAllocator(1, allocator.Get()), 0);
    ComPtr<IHXTMediaSample> sample;
    ASSERT_EQ(m_filter->PullSample(1, sample.Out()), 0);
    ASSERT_TRUE(sample);
    EXPECT_GT(sample->GetDataSize(), 0u);
    // Output numbers and reader stream numbers differ once a stream is passed over: with kinds 0,
    // 3, 2, 1 the sound is output 1 but stream 3 of the reader.
    EXPECT_EQ(m_reader->lastAudioStream, 3);
}

TEST_F(LoomgateTest, RefusesWhatItDoesNotTake)
{
    // These refusals are checked before any reader is given, which is also why pluginName has no
    // stored value further down.
    EXPECT_EQ(m_bag->SetString("pluginName", "x"), E_FAIL);
    EXPECT_EQ(m_bag->SetString("filename", ""), E_FAIL);
    EXPECT_EQ(m_bag->SetString("filename", "0"), E_FAIL);
    EXPECT_EQ(m_bag->SetString("filename", "abc"), E_FAIL);
    EXPECT_EQ(m_bag->SetString(nullptr, "1"), E_POINTER);
    EXPECT_EQ(m_bag->SetUINT("numTracks", 1), E_FAIL);
    EXPECT_EQ(m_bag->SetBool("isRealTime", TRUE), E_FAIL);
    EXPECT_EQ(m_bag->SetDouble("gain", 6.0), E_FAIL);
    EXPECT_EQ(m_bag->SetInt64("start", 1), E_FAIL);
    EXPECT_EQ(m_bag->SetFloat("level", 1.0f), E_FAIL);
    const char* text = nullptr;
    EXPECT_EQ(m_bag->GetString("pluginName", &text), E_FAIL); // nothing stored
    m_reader->failOpen = true;
    EXPECT_EQ(GiveReader(), E_FAIL);
    m_reader->failOpen = false;

    ASSERT_EQ(GiveReader(), 0);
    ComPtr<IHXTPropertyBag> bag;
    // The reader has two streams, so index 2 is the first one out of range.
    EXPECT_EQ(m_connection->GetOutputProperties(2, bag.Out()), E_INVALIDARG);
    EXPECT_EQ(m_connection->GetOutputProperties(0, nullptr), E_POINTER);
    EXPECT_EQ(m_connection->SetOutputTarget(2, m_host.Get()), E_INVALIDARG);
    EXPECT_EQ(m_connection->SetOutputTarget(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(m_filter->SetSampleAllocator(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(m_filter->AttachFactory(nullptr), E_POINTER);
    EXPECT_EQ(m_filter->OnInitialize(nullptr), kStateError);
    // A target on one of the two outputs is enough for OnInitialize to succeed.
    ASSERT_EQ(m_connection->SetOutputTarget(0, m_host.Get()), 0);
    EXPECT_EQ(m_filter->OnInitialize(nullptr), 0);
    // Closed for changes while samples are pulled.
    EXPECT_EQ(GiveReader(), kStateError);
}

TEST_F(LoomgateTest, DeliversEverySampleUpToTheEndAndClosesTheReaderOnce)
{
    // One second at 25 frames a second: 25 frames of 40 ms, the last running from 960 to 1000.
    m_reader->duration = 1000000;
    m_reader->audioChunkBytes = 10000; // shorter than a sample: data, not the end
    ASSERT_EQ(GiveReader(), 0);
    ComPtr<IHXTSampleAllocator> allocator;
    ASSERT_EQ(CreateObject<CSampleAllocator>(allocator.Out()), 0);
    // Both outputs get a target, so both take part in the closing checked at the end.
    for (UINT32 i = 0; i < 2; ++i)
    {
        ASSERT_EQ(m_connection->SetOutputTarget(i, m_host.Get()), 0);
        ASSERT_EQ(m_filter->SetSampleAllocator(i, allocator.Get()), 0);
    }
    ASSERT_EQ(m_filter->OnInitialize(nullptr), 0);

    int frames = 0;
    INT64 lastVideoEnd = 0;
    for (;;)
    {
        ComPtr<IHXTMediaSample> sample;
        ASSERT_EQ(m_filter->PullSample(0, sample.Out()), 0);
        ASSERT_TRUE(sample);
        if (sample->GetSampleFlags() & kHXTSampleEndOfStream)
        {
            // The end comes as a sample of its own, with no other flag and no data, never attached
            // to the last frame.
            EXPECT_EQ(sample->GetSampleFlags(), kHXTSampleEndOfStream);
            EXPECT_EQ(sample->GetDataSize(), 0u);
            break;
        }
        EXPECT_EQ(sample->GetDataSize(), 160u * 120u * 4u);
        INT64 start = 0;
        sample->GetTime(&start, &lastVideoEnd);
        EXPECT_EQ(start, frames * 40);
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(lastVideoEnd, 1000);

    UINT64 audioBytes = 0;
    INT64 audioEnd = 0;
    for (;;)
    {
        ComPtr<IHXTMediaSample> sample;
        ASSERT_EQ(m_filter->PullSample(1, sample.Out()), 0);
        if (sample->GetSampleFlags() & kHXTSampleEndOfStream)
            break;
        EXPECT_EQ(sample->GetDataSize(), 10000u);
        // The buffer keeps its full 32768 bytes while the data size tells how much of it was
        // filled.
        EXPECT_EQ(sample->GetAllocatedSize(), 0x8000u);
        audioBytes += sample->GetDataSize();
        INT64 start = 0;
        sample->GetTime(&start, &audioEnd);
    }
    // One second of sound is 176400 bytes, but it arrives in whole chunks of 10000, so the total
    // may miss by up to one chunk.
    EXPECT_NEAR((double)audioBytes, 44100.0 * 4, 10000);
    EXPECT_NEAR((double)audioEnd, 1000.0, 200.0);

    // The reader stays open while one output is still initialized; only the last OnUnInitialize
    // closes it, whatever the order of the indexes.
    EXPECT_EQ(m_filter->OnUnInitialize(1), 0);
    EXPECT_EQ(m_reader->closes, 0);
    EXPECT_EQ(m_filter->OnUnInitialize(0), 0);
    EXPECT_EQ(m_reader->closes, 1);
    // Open for changes again: a new source may be given.
    EXPECT_EQ(GiveReader(), 0);
    EXPECT_EQ(m_reader->opens, 2);
}

TEST_F(LoomgateTest, ReadFailureEndsTheStream)
{
    // Two reads succeed and the third fails. PullSample still returns 0, and the failure shows
    // only as an extra flag on the end sample.
    m_reader->failAfterReads = 2;
    ASSERT_EQ(GiveReader(), 0);
    ComPtr<IHXTSampleAllocator> allocator;
    ASSERT_EQ(CreateObject<CSampleAllocator>(allocator.Out()), 0);
    ASSERT_EQ(m_filter->SetSampleAllocator(0, allocator.Get()), 0);
    int samples = 0;
    // The bound stops the loop if no end sample ever comes; the count would then be 10 and the
    // check below fails.
    for (; samples < 10; ++samples)
    {
        ComPtr<IHXTMediaSample> sample;
        ASSERT_EQ(m_filter->PullSample(0, sample.Out()), 0);
        if (sample->GetSampleFlags() & kHXTSampleEndOfStream)
        {
            EXPECT_EQ(sample->GetSampleFlags(), kHXTSampleEndOfStream | kHXTSampleReadFailed);
            break;
        }
    }
    EXPECT_EQ(samples, 2);
}

TEST_F(LoomgateTest, AppliesAConfigurationOnce)
{
    ComPtr<IHXTConfigurationAgent> agent;
    ASSERT_EQ(m_plugin->QueryInterface(IID_IHXTConfigurationAgent, agent.OutVoid()), 0);
    ComPtr<IHXTPropertyBag> input;
    ASSERT_EQ(m_host->CreateInstance(CLSID_HXTPropertyBag, input.OutVoid()), 0);
    // A key the agent refuses to have set, so the whole call fails and the refused entry comes
    // back in the second bag.
    input->SetString("pluginName", "other");
    ComPtr<IHXTPropertyBag> rejected;
    EXPECT_EQ(agent->ApplyConfiguration(input.Get(), rejected.Out()), E_FAIL);
    ASSERT_TRUE(rejected);
    UINT32 count = 0;
    rejected->GetPropertyCount(&count);
    EXPECT_EQ(count, 1u);
    const char* text = nullptr;
    EXPECT_EQ(rejected->GetString("pluginName", &text), 0);

    ComPtr<IHXTPropertyBag> empty;
    ASSERT_EQ(m_host->CreateInstance(CLSID_HXTPropertyBag, empty.OutVoid()), 0);
    // The failed attempt above did not use up the single configuration: an empty bag is still
    // accepted, and only the call after that success meets the state error. The bag for refused
    // entries may be null.
    EXPECT_EQ(agent->ApplyConfiguration(empty.Get(), nullptr), 0);
    EXPECT_EQ(agent->ApplyConfiguration(empty.Get(), nullptr), kStateError);
}
} // namespace
