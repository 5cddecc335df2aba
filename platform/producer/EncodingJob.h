// One encoding job of the SDK library: its input, output profiles and event subscribers. Starting
// it runs an encode session on a thread of its own and waits for it; Cancel may come from any thread.
// A session that faults, or whose thread ends without a result, fails the job with a reason and
// leaves none of its files behind.
#pragma once

#include "common/ComPtr.h"
#include "platform/producer/EncodeSession.h"
#include "platform/producer/HostObjects.h"
#include "platform/producer/PropertyStore.h"

#include <atomic>
#include <mutex>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

class CEventManager : public CUnknownImpl<IHXTEventManager>
{
  public:
    CEventManager() : CUnknownImpl<IHXTEventManager>(IID_IUnknownId)
    {
    }
    ~CEventManager() override;
    HX_RESULT STDMETHODCALLTYPE Subscribe(IHXTEventSink* sink) override;
    HX_RESULT STDMETHODCALLTYPE Unsubscribe(IHXTEventSink* sink) override;
    void Fire(UINT32 type, UINT32 value);

  private:
    std::mutex m_lock;
    std::vector<IHXTEventSink*> m_sinks; // one reference each
};

class CEncodingJob : public CBagObject<IHXTEncodingJob>
{
  public:
    CEncodingJob();
    ~CEncodingJob() override;

    HX_RESULT STDMETHODCALLTYPE GetEventManager(IHXTEventManager** manager) override;
    HX_RESULT STDMETHODCALLTYPE SetInput(IHXTInput* input) override;
    HX_RESULT STDMETHODCALLTYPE GetInput(IHXTInput** input) override;
    HX_RESULT STDMETHODCALLTYPE AddOutputProfile(IHXTOutputProfile* profile) override;
    HX_RESULT STDMETHODCALLTYPE GetOutputProfile(UINT32 index, IHXTOutputProfile** profile) override;
    HX_RESULT STDMETHODCALLTYPE StartEncoding(BOOL wait) override;
    HX_RESULT STDMETHODCALLTYPE CancelEncoding() override;

  private:
    static DWORD WINAPI SessionThread(LPVOID param);
    // The session thread's body; its result in m_sessionResult.
    void RunSessionThread();
    HX_RESULT RunSession();
    HX_RESULT Fail(HX_RESULT code, const char* text);
    // Removes the files the session made but those it put in place.
    void RemoveMadeFiles();
    // The files the session put in place, in the job's bag for its owner to check, and where it
    // filled pauses of the sound with silence.
    void NoteWrittenFiles();

    ComPtr<CEventManager> m_events;
    ComPtr<IHXTInput> m_input;
    std::vector<IHXTOutputProfile*> m_profiles; // one reference each
    std::atomic<bool> m_cancel;
    // Written by the session thread, read once it has ended.
    HX_RESULT m_sessionResult;
    bool m_sessionGaveResult;
    std::vector<std::string> m_madeFiles;                        // Unix paths of the files the session created
    std::vector<std::pair<std::string, int64_t>> m_writtenFiles; // and of those it put in place, with their bytes
    std::pair<std::string, std::string> m_beingWritten;          // the output file not yet put in place
    std::vector<PauseSilence> m_pauseSilences;                   // seconds of the output filled with silence
};
