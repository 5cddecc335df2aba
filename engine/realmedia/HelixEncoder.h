// The job for ".rm", ".rmvb" and ".ra" output: loads the RealMedia producer SDK from the program's
// "helixsdk" folder and runs an SDK encoding job whose input plug-in reads the source through this
// very object, which is the job's media reader and draws the job's decorations into each frame.
#pragma once

#include "engine/Encoder.h"
#include "engine/media/FFMpegReader.h"
#include "engine/realmedia/RealMediaSettings.h"
#include "engine/Thread.h"
#include "engine/WrittenOutput.h"
#include "common/ProducerSdk.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// Tests only: called on a RealMedia job's worker with the output's Unix path once the producer has
// written the job's files and before the job checks them, so that a test can take one away there.
typedef void (*RealMediaWrittenSeam)(const char* outputUnixPath);
extern std::atomic<RealMediaWrittenSeam> g_realMediaWrittenSeam;

class CSampleEventSink;
class TextWatermark;
class LogoSequence;
class SubtitleRenderer;

class CHelixEncoder : public FFMpegReader, public CEncoder, public CThread
{
  public:
    static const int kAccessPathCapacity = 2048;

    CHelixEncoder();
    ~CHelixEncoder() override;

    int Start(const JobSettings* settings) override;
    // Cancels the SDK job, or keeps it from starting, and waits for the worker.
    int Stop() override;
    void AskToStop() override;
    bool WorkerEnded() override
    {
        return HasEnded();
    }
    int OwnsLogContext(void* context) override;
    // Queued with the worker's lines, which the log gets with the next progress poll.
    int LogForUser(int level, const char* text) override;
    // Also hands the worker's pending log lines to the log (on the caller's thread).
    float GetProgress() override;
    int Run() override;
    int ReadVideo(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end) override;
    int ReadAudio(int stream, unsigned char* buffer, int size, int64_t* start, int64_t* end) override;
    // Asks, at most every few hundred milliseconds, for the room left on the output's disk; when it
    // is nearly full the SDK job is cancelled and the job fails, as a conversion does, before the
    // spool or the file fills the disk. Called on the SDK's threads (reads and progress events);
    // `now` asks at once (as the output file begins).
    void WatchDiskRoom(bool now = false);
    // What the reader says of the source (the share of a source cut short, a sound codec's
    // change) goes to the job's log, as a conversion's does.
    void OnSourceNote(const std::string& line) override;
    // False, with the reason logged, when the size or frame rate the user asked for is one the job
    // cannot keep as it is (it would otherwise be replaced by the nearest one it takes).
    bool AskedValuesEncodable();

    int ParseRealMediaOptions();
    int CreateOverlays();
    void ApplyOutputWishes();
    HX_RESULT SetupEncodingJob();
    HX_RESULT LoadProducerSdk();
    HX_RESULT CreateEncodingJob();
    HX_RESULT AddInputPlugin();
    HX_RESULT AddPrefilters();
    HX_RESULT AddFileDestination();
    HX_RESULT SetEncodingModes();
    HX_RESULT AddAudiences();
    HX_RESULT Encode();
    // After a successful encoding: every file the SDK says it wrote must be at its path with the
    // bytes written and read back, else the job fails with the reason, as a conversion does.
    HX_RESULT CheckWrittenFiles();
    // A failed job's files: the first finishedCount (whole parts of a split, each ended at its
    // limit) are kept when all are in place and read back, the others removed; the log's last
    // lines name the parts kept and each file removed. logReasons: log why a part is not kept.
    // removedName: a file the producer was writing and removed, named as the user gave it (and
    // saying that the file at its name was kept).
    void SettleFailedFiles(std::vector<WrittenOutput> written, size_t finishedCount, bool logReasons,
                           const std::string& removedName);
    // After a failed encoding: the whole parts the producer kept are settled so, and the file it
    // was writing is named.
    void SettleFailedSession();
    // After a cancelled encoding: the file the producer was writing, ended under a name of its own,
    // is put in place for a stop, or removed (the log says so) where the disk ran full, the stop
    // abandons the output or a file that holds data is at its name.
    void SettleCancelledFile();
    // The files the producer says it put in place; false when it does not say.
    bool ReadWrittenFiles(std::vector<WrittenOutput>* written);
    // Logs where the producer filled pauses of the source's sound with silence, as a conversion
    // does; the seconds of silence so put in.
    double LogPauseSilences();
    int ReleaseProducerSdk();

    // The audience the job asks for: "computer - N" or "mobile - N" with N the video kbit/s.
    std::string AudienceName() const;
    // The folder the "helixsdk" folder is looked for in: the program folder, ending in "\"; empty
    // when it cannot be found.
    virtual std::string ProgramFolder() const;
    // Takes the log lines the worker has noted so far (GetProgress hands them to the log).
    std::vector<std::string> TakePendingLog();

    IHXTClassFactory* m_jobFactory;
    IHXTEncodingJob* m_encodingJob;
    CSampleEventSink* m_eventSink;
    char m_accessPaths[kAccessPathCapacity];
    HMODULE m_sdkLibrary;
    UINT8 m_blackLevelPrefilter;
    UINT8 m_audioGainPrefilter;
    int m_videoMode;
    int m_audioMode;
    UINT8 m_twoPass;
    const char* m_destinationPlugin;
    RealMediaSettings m_realMedia;
    TextWatermark* m_textWatermark;
    LogoSequence* m_logo;
    SubtitleRenderer* m_subtitles;

  private:
    // Lines of the worker wait here until the job is known to the log routing.
    void Log(const std::string& line);
    HX_RESULT Fail(HX_RESULT result, const std::string& line);

    bool m_optionsRefused;            // the argument text did not parse: the worker fails the job at once
    bool m_emptySoundLeftOut = false; // the source's sound tracks hold no sound: the pictures go alone
    std::atomic<bool> m_stopFlag;
    std::atomic<bool> m_diskFull; // the job was cancelled for want of room on the output's disk
    // Microseconds from the source's start to its first sound handed to the producer (-1 until
    // then): the file holds as much silence before it, which the closing note of sound alone says.
    std::atomic<int64_t> m_firstSoundTime{-1};
    std::string m_outputUnix; // the output's Unix path, asked for its disk's room
    DWORD m_lastRoomCheck;    // GetTickCount of the last question
    int m_readFaultSeam;      // the tests' fault seam of the first picture read, looked at once per run
    std::mutex m_sdkLock;     // guards m_encodingJob between the worker and Stop
    std::mutex m_logLock;
    std::vector<std::string> m_pendingLog;
    std::vector<std::string> m_overlayLog;
};
