/*
 * Runs an encode from start to finish. The job collects an input, output profiles and event
 * subscribers; starting it turns their settings into an encode session on a new thread and waits
 * until that thread ends. The outcome and the file lists travel through job fields which the
 * session thread writes and the starting thread reads after the wait. From them the starting
 * thread removes the leftovers of a failed run and publishes the kept files in the job's property
 * bag. Cancelling only raises an atomic flag that the session is given, and events go out to a
 * snapshot of the subscribers.
 */
#include "platform/producer/EncodingJob.h"

#include "common/FaultGuard.h"
#include "platform/producer/EncodeSession.h"
#include "platform/producer/JobObjects.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace
{
// Closes the handle on every way out of the scope. The test is for null because CreateThread
// reports failure with null, not with INVALID_HANDLE_VALUE.
struct HandleOwner
{
    HANDLE handle;
    explicit HandleOwner(HANDLE h) : handle(h)
    {
    }
    ~HandleOwner()
    {
        if (handle)
            ::CloseHandle(handle);
    }
};

// The size test keeps the start offset from wrapping below zero. With "song.RA" and ".ra" the
// offset is 7 - 3 = 4, and ".RA" matches since case is ignored.
bool EndsWithNoCase(const std::string& text, const char* tail)
{
    size_t length = strlen(tail);
    return text.size() >= length && ::lstrcmpiA(text.c_str() + text.size() - length, tail) == 0;
}

// Finds the first stream of the audience with the given "pluginType".
IHXTStreamConfig* FindStream(IHXTAudience* audience, const char* type)
{
    for (UINT32 i = 0; i < audience->GetStreamCount(); ++i)
    {
        // This reference is dropped on return, so the pointer handed back is borrowed: it is good
        // only while the audience itself keeps the stream.
        ComPtr<IHXTStreamConfig> stream;
        const char* text = nullptr;
        if (audience->GetStream(i, stream.Out()) >= 0 && stream->GetString("pluginType", &text) >= 0 &&
            strcmp(text, type) == 0)
            return stream.Get();
    }
    return nullptr;
}
} // namespace

CEventManager::~CEventManager()
{
    for (IHXTEventSink* sink : m_sinks)
        sink->Release();
}

// A sink subscribed twice is listed twice: it gets each event twice and needs two calls of
// Unsubscribe, which takes out the first match only.
HX_RESULT CEventManager::Subscribe(IHXTEventSink* sink)
{
    if (!sink)
        return E_POINTER;
    std::lock_guard<std::mutex> guard(m_lock);
    sink->AddRef();
    m_sinks.push_back(sink);
    return HXR_OK;
}

HX_RESULT CEventManager::Unsubscribe(IHXTEventSink* sink)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = std::find(m_sinks.begin(), m_sinks.end(), sink);
    if (found == m_sinks.end())
        return E_FAIL;
    (*found)->Release();
    m_sinks.erase(found);
    return HXR_OK;
}

void CEventManager::Fire(UINT32 type, UINT32 value)
{
    // Each sink is called with the lock free, so that its OnEvent may subscribe or unsubscribe
    // without deadlocking on the mutex. The extra reference keeps a sink alive if it is
    // unsubscribed meanwhile; such a sink still gets this event.
    std::vector<IHXTEventSink*> sinks;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (IHXTEventSink* sink : m_sinks)
        {
            sink->AddRef();
            sinks.push_back(sink);
        }
    }
    for (IHXTEventSink* sink : sinks)
    {
        sink->OnEvent(type, &value, nullptr, nullptr);
        sink->Release();
    }
}

CEncodingJob::CEncodingJob()
    : CBagObject<IHXTEncodingJob>(CLSID_HXTEncodingJob), m_cancel(false), m_sessionResult(E_FAIL),
      m_sessionGaveResult(false)
{
    // A failed allocation leaves m_events null, which GetEventManager reports as E_OUTOFMEMORY.
    CreateObject<CEventManager>(m_events.Out());
}

CEncodingJob::~CEncodingJob()
{
    ReleaseAll(m_profiles);
}

HX_RESULT CEncodingJob::GetEventManager(IHXTEventManager** manager)
{
    if (!manager)
        return E_POINTER;
    *manager = m_events.Get();
    if (!*manager)
        return E_OUTOFMEMORY;
    (*manager)->AddRef();
    return HXR_OK;
}

HX_RESULT CEncodingJob::SetInput(IHXTInput* input)
{
    if (!input)
        return E_POINTER;
    // RunSession needs Connection and Filter of CInput itself, so any other implementation of the
    // interface is refused here and not only when the encoding starts.
    if (!dynamic_cast<CInput*>(input))
        return E_INVALIDARG;
    input->AddRef();
    *m_input.Out() = input;
    return HXR_OK;
}

HX_RESULT CEncodingJob::GetInput(IHXTInput** input)
{
    if (!input)
        return E_POINTER;
    *input = m_input.Get();
    if (!*input)
        return E_FAIL;
    (*input)->AddRef();
    return HXR_OK;
}

HX_RESULT CEncodingJob::AddOutputProfile(IHXTOutputProfile* profile)
{
    if (!profile)
        return E_POINTER;
    // RunSession relies on COutputProfile in the same way. Several profiles may be added, but it
    // encodes the first one only.
    if (!dynamic_cast<COutputProfile*>(profile))
        return E_INVALIDARG;
    profile->AddRef();
    m_profiles.push_back(profile);
    return HXR_OK;
}

HX_RESULT CEncodingJob::GetOutputProfile(UINT32 index, IHXTOutputProfile** profile)
{
    return GetListItem(m_profiles, index, profile);
}

// Returns at once, without waiting for the session to stop. This class clears the flag only in its
// constructor, so a job cancelled once also refuses later starts.
HX_RESULT CEncodingJob::CancelEncoding()
{
    m_cancel = true;
    return HXR_OK;
}

// Leaves the reason in the job's bag and passes the code through unchanged, so that a caller can
// record and return a failure in one statement.
HX_RESULT CEncodingJob::Fail(HX_RESULT code, const char* text)
{
    SetString("errorText", text);
    return code;
}

DWORD WINAPI CEncodingJob::SessionThread(LPVOID param)
{
    // The pointer stays good for the whole thread because StartEncoding, running on the same job,
    // waits for the thread to end.
    static_cast<CEncodingJob*>(param)->RunSessionThread();
    return 0;
}

void CEncodingJob::RunSessionThread()
{
    HX_RESULT result = E_FAIL;
    // An exception that left the thread function would end the whole process, so C++ exceptions
    // are caught here, while a fault comes back as false from FaultGuarded.
    try
    {
        DWORD fault = 0;
        auto run = [this, &result] { result = RunSession(); };
        if (!FaultGuarded(run, &fault))
        {
            // The session's own clean-up was skipped with the frames the fault left: the job
            // removes its files.
            char text[128];
            snprintf(text, sizeof(text), "%s (exception %08lx) in the encoding session", FaultName(fault),
                     static_cast<unsigned long>(fault));
            result = Fail(E_FAIL, text);
        }
    }
    catch (...)
    {
        result = Fail(E_FAIL, "the encoder failed unexpectedly");
    }
    // The flag is raised last: a thread that ends before this point leaves it false, and
    // StartEncoding then reports a missing result.
    m_sessionResult = result;
    m_sessionGaveResult = true;
}

// The argument is ignored: the call blocks until the session thread has ended, so a cancel during
// the run has to come from another thread.
HX_RESULT CEncodingJob::StartEncoding(BOOL)
{
    if (m_cancel)
        return Fail(HXR_CANCELLED, "the encoding was cancelled");
    // Clears what an earlier run left. In the bag only the counts and the unfinished names are
    // reset, so numbered entries of a longer earlier run can remain, and a reader must stop at the
    // count.
    m_sessionResult = E_FAIL;
    m_sessionGaveResult = false;
    m_madeFiles.clear();
    m_writtenFiles.clear();
    m_beingWritten = {};
    m_pauseSilences.clear();
    SetUINT(kWrittenFileCountKey, 0);
    SetString(kUnfinishedFileKey, "");
    SetString(kUnfinishedTempKey, "");
    SetUINT(kPauseSilenceCountKey, 0);
    // The input plug-in and the reader behind it are called on this Win32 thread only.
    HandleOwner thread(::CreateThread(nullptr, 0, SessionThread, this, 0, nullptr));
    if (!thread.handle)
        return Fail(E_FAIL, "the encoding thread cannot be started");
    ::WaitForSingleObject(thread.handle, INFINITE);
    // The finished wait orders the session thread's writes before these reads, which is why the
    // plain fields need no lock.
    if (!m_sessionGaveResult)
        m_sessionResult = Fail(E_FAIL, "the encoding thread ended without a result");
    // A cancelled session keeps what it wrote: the file it was writing, ended, under its own name,
    // named for its owner to put in place or remove. A failed one leaves nothing that could pass for
    // its output, nor its temporary files, but the whole parts of a split it put in place (each
    // ended at its limit), which it names for its owner to check and keep or remove, with the part
    // it was writing and removed.
    struct stat info;
    // The first path is the temporary file on disk, the second the name its output is meant to
    // get. The file is looked for before RemoveMadeFiles, which could delete it.
    const bool unfinished = !m_beingWritten.first.empty() && ::stat(m_beingWritten.first.c_str(), &info) == 0;
    if (m_sessionResult < 0 && unfinished)
        SetString(kUnfinishedFileKey, m_beingWritten.second.c_str());
    if (m_sessionResult == HXR_CANCELLED && unfinished)
        SetString(kUnfinishedTempKey, m_beingWritten.first.c_str());
    if (m_sessionResult < 0 && m_sessionResult != HXR_CANCELLED)
        RemoveMadeFiles();
    NoteWrittenFiles();
    return m_sessionResult;
}

void CEncodingJob::NoteWrittenFiles()
{
    // The keys of one entry share its index: the path and the byte count of the first file are
    // both stored under keys ending in 0.
    for (size_t i = 0; i < m_writtenFiles.size(); ++i)
    {
        const std::string number = std::to_string(i);
        SetString((kWrittenFileKey + number).c_str(), m_writtenFiles[i].first.c_str());
        SetInt64((kWrittenBytesKey + number).c_str(), m_writtenFiles[i].second);
    }
    SetUINT(kWrittenFileCountKey, static_cast<UINT32>(m_writtenFiles.size()));
    for (size_t i = 0; i < m_pauseSilences.size(); ++i)
    {
        const std::string number = std::to_string(i);
        SetDouble((kPauseSilenceFromKey + number).c_str(), m_pauseSilences[i].from);
        SetDouble((kPauseSilenceToKey + number).c_str(), m_pauseSilences[i].to);
        SetUINT((kPauseSilencePartKey + number).c_str(), static_cast<UINT32>(m_pauseSilences[i].part));
    }
    SetUINT(kPauseSilenceCountKey, static_cast<UINT32>(m_pauseSilences.size()));
}

// Paths are compared as exact text. If the session made a, b and c and put only a in place, b and
// c are deleted and a stays.
void CEncodingJob::RemoveMadeFiles()
{
    for (const std::string& path : m_madeFiles)
    {
        const bool put =
            std::any_of(m_writtenFiles.begin(), m_writtenFiles.end(),
                        [&path](const std::pair<std::string, int64_t>& file) { return file.first == path; });
        if (!put)
            ::remove(path.c_str());
    }
    m_madeFiles.clear();
}

// Runs on the session thread and uses only the first profile, its first destination and its first
// audience. A failure before the session is built leaves the file lists empty, so there is nothing
// to remove.
HX_RESULT CEncodingJob::RunSession()
{
    CInput* input = dynamic_cast<CInput*>(m_input.Get());
    if (!input || !input->Connection() || !input->Filter())
        return Fail(E_FAIL, "the job has no input");
    COutputProfile* profile = m_profiles.empty() ? nullptr : dynamic_cast<COutputProfile*>(m_profiles[0]);
    IHXTDestination* destination = profile ? profile->Destination(0) : nullptr;
    IHXTMediaProfile* media = profile ? profile->MediaProfile() : nullptr;
    if (!destination || !media)
        return Fail(E_FAIL, "the job has no destination");
    ComPtr<IHXTAudience> audience;
    if (media->GetAudience(0, audience.Out()) < 0)
        return Fail(E_FAIL, "no audience of the wanted name was found");

    EncodeSettings settings;
    // The lists belong to the job and not to the session, so they are still there for the clean-up
    // when a fault abandons the session's frames.
    settings.madeFiles = &m_madeFiles;
    settings.writtenFiles = &m_writtenFiles;
    settings.beingWritten = &m_beingWritten;
    settings.pauseSilences = &m_pauseSilences;
    settings.input = input;
    settings.outputTarget = static_cast<IHXTEncodingJob*>(this);
    const char* text = nullptr;
    if (destination->GetString("filename", &text) < 0)
        return Fail(E_FAIL, "the destination has no file name");
    settings.outputPath = text;
    UINT32 rollSize = 0;
    // The roll limits are optional: a size or time that the destination lacks, or that cannot be
    // read, leaves 0.
    settings.rollSize = destination->GetUINT("destinationRollSize", &rollSize) >= 0 ? rollSize : 0;
    settings.rollTimeMs = 0;
    ComPtr<IUnknown> rollObject;
    ComPtr<IHXTTime> rollTime;
    if (destination->GetObjectValue("destinationRollTime", rollObject.Out()) >= 0 && rollObject &&
        rollObject->QueryInterface(IID_IHXTTime, rollTime.OutVoid()) >= 0)
        rollTime->GetTime(&settings.rollTimeMs);
    settings.audioOnly = EndsWithNoCase(settings.outputPath, ".ra");
    const char* videoMode = nullptr;
    settings.withoutAudio = media->GetString("videoMode", &videoMode) >= 0 && strcmp(videoMode, "disableAudio") == 0;

    // Either stream may be missing. Both pointers are borrowed from the audience, which the ComPtr
    // above keeps alive until the function returns.
    IHXTStreamConfig* videoStream = FindStream(audience.Get(), "videoStream");
    IHXTStreamConfig* audioStream = FindStream(audience.Get(), "audioStream");
    UINT32 number = 0;
    double seconds = 0;
    // Each getter is tested before its variable is read, so a missing stream or property gives 0
    // or an empty codec, and never a value left over from the previous read.
    settings.videoBitRate = videoStream && videoStream->GetUINT("bitrate", &number) >= 0 ? (int)number : 0;
    settings.keyFrameSeconds =
        videoStream && videoStream->GetDouble("maxKeyFrameInterval", &seconds) >= 0 ? seconds : 0;
    settings.videoCodec = videoStream && videoStream->GetString("codec", &text) >= 0 ? text : "";
    settings.audioBitRate = audioStream && audioStream->GetUINT("bitrate", &number) >= 0 ? (int)number : 0;
    settings.audioCodec = audioStream && audioStream->GetString("codec", &text) >= 0 ? text : "";

    // Events reach the subscribers on whichever thread the session raises them, not on the one
    // that called StartEncoding.
    CEncodeSession session(settings, &m_cancel, [this](UINT32 type, UINT32 value) { m_events->Fire(type, value); });
    HX_RESULT result = session.Run();
    if (result < 0)
        Fail(result, session.Error().c_str());
    return result;
}
