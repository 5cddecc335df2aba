// The conversion job of the built-in converter: builds a command line from its job settings,
// parses it into its own transcode context under the option lock and runs the transcode loop on
// its worker thread, once per output segment when the arguments limit time or size.
#pragma once

#include "engine/Encoder.h"
#include "engine/Thread.h"
#include "engine/WrittenOutput.h"
#include "engine/converter/JobRecord.h"
#include "engine/converter/TranscodeContext.h"

#include <stdint.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

extern "C"
{
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

class TextWatermark;
class LogoSequence;
class SubtitleRenderer;
class CFFMpegEncoder;

// The object a job's lines are logged with: FFmpeg reads an AVClass pointer first.
struct JobLogContext
{
    const AVClass* avClass;
    CFFMpegEncoder* job;
};

class CFFMpegEncoder : public CEncoder, public CThread
{
  public:
    CFFMpegEncoder();
    ~CFFMpegEncoder() override;

    int Start(const JobSettings* settings) override;
    int Stop() override;
    void AskToStop() override;
    int Pause() override;
    int Resume() override;
    int OwnsLogContext(void* context) override;
    int LogForUser(int level, const char* text) override;
    float GetProgress() override;
    bool WorkerEnded() override
    {
        return HasEnded();
    }
    int Run() override;
    void OnFault(DWORD code) override;

    // A processor fault on one of the job's threads (the worker or a stage of its transcode
    // loop): logged with the fault's name and where it happened; the job ends as failed.
    void NoteFault(DWORD code, const char* where);

    // The steps of the worker that the DPG job changes. PrepareSegment parses the command line of
    // the next converter run (0, or -1 to end); ContinueAfterRun decides after a run that did not
    // fail; OutputComplete tells success at the end; OnOutputIncomplete cleans up after failure.
    virtual int PrepareSegment();
    virtual bool ContinueAfterRun(double offsetBefore);
    virtual bool OutputComplete();
    virtual void OnOutputIncomplete()
    {
    }
    // The lines that end the log of a job that ended done: what it wrote and changed.
    virtual std::vector<std::string> FinishedSummary();
    // Parses "label -y -i source arguments outputPart" under the option lock into the context and
    // seeks to the segment start: 0, or -1 when the parse failed.
    // outputUnix and shownOutput: the output file on the line and its name as the user gave it.
    // outputTemp: the name the output is written under until it is finished (empty: its own).
    int ParseRun(const std::string& arguments, const std::string& outputPart, const std::string& outputUnix = "",
                 const std::string& shownOutput = "", const std::string& outputTemp = "");
    // Tells of the part just parsed that it leaves its sound track out for the copied sound's change
    // of codec: the change where no part told it yet, and the leaving out once.
    void NoteSoundLeftOut();
    // The part this run writes, named as the user gave the output (a Win32 path), as the summary
    // names it: a line about one part of a split says which, as the job's log marks no part's start.
    std::string PartName() const;
    void SeekToSegmentStart();
    int CreateOverlays();
    void CreateSubtitles();
    void DestroyOverlays();
    bool HasOverlays() const
    {
        return m_textWatermark || m_logo || m_subtitles;
    }
    // Frames go through ApplyFrameOverlays while there is a decoration, or a line saying why one
    // was left out (logged with the first frame, once the job has its id).
    bool OverlaysNeeded() const
    {
        return HasOverlays() || !m_overlayLog.empty();
    }

    // The log context for lines that belong to this job: av_log(job->LogContext(), level, ...)
    // reaches the application's log with this job's id while the job runs.
    void* LogContext()
    {
        return &m_logContext;
    }

    // Called by the transcode loop once per turn: stores (segment start offset + output time)
    // in percent of the input's duration, kept within [0, 99] and never going back; an unknown
    // or zero duration reports 0.
    void UpdateProgress(double outputSeconds, int64_t inputDurationMicroseconds);

    // Guards the state change and the release of the transcode context against OwnsLogContext.
    // Recursive: FFmpeg may log from inside a release that holds it.
    std::recursive_mutex m_jobLock;
    TranscodeContext m_context;
    std::atomic<int> m_inputFinished;
    // What the job's runs carry from one part to the next and count over all of them: the paths
    // of the transcode loop read and write it through their run (TranscodeRun::record).
    JobRecord m_record;
    std::atomic<int> m_stopFlag;
    // Turns the transcode loop has spent paused, each after handing on the work it held: what
    // happened before the pause has left the loop once this moves (tests wait on it).
    std::atomic<unsigned> m_pausedTurns{0};
    // Paused turns that found all that work written: from the first, the output holds still.
    std::atomic<unsigned> m_restingTurns{0};
    // Turns the transcode loop has taken, over every segment, and turns it has waited at the
    // tests' turn limit (g_transcodeTurnLimit) instead.
    std::atomic<unsigned> m_turns{0};
    std::atomic<unsigned> m_heldTurns{0};
    int m_overlaysNeeded; // call ApplyFrameOverlays for each decoded video frame
    TextWatermark* m_textWatermark;
    LogoSequence* m_logo;
    SubtitleRenderer* m_subtitles;
    // Why a decoration was left out, noted when the job starts (before it has an id) and logged
    // with the first frame.
    std::vector<std::string> m_overlayLog;

    // Frame-conversion cache of ConvertFrameToBGRA.
    uint8_t* m_bgraData[4];
    int m_bgraLinesize[4];
    int m_cacheFormat;
    int m_cacheWidth;
    int m_cacheHeight;
    SwsContext* m_toBgra;
    SwsContext* m_fromBgra;

    // The source declares sound that holds none, and the pictures were written alone (the closing
    // note says why the output has no sound).
    bool m_emptySoundLeftOut = false;
    // The source's sound tracks, and which of them (from 1) the sound was taken from: 0, 0 without sound.
    int m_soundTracks = 0;
    int m_soundTrackTaken = 0;

    int m_framesWritten;           // frames of the first output stream when the last run ended
    int m_emptyStreams;            // output streams of the last run that received no data
    bool m_runWroteNothing = true; // the last run's file holds no packet (as yet)
    bool m_runAbandoned = false;   // the last run left its file unfinished for an abandoning stop
    // The rates the last run wrote its first video and audio stream with (0 without such a stream).
    double m_videoFrameRate;
    int m_audioSampleRate;

    // The job settings' paths as Unix paths, made on the worker before the first run.
    std::string m_sourceUnixPath;
    std::string m_outputUnixPath;

    // Frees the frame-conversion cache.
    void FreeFrameCache();

    // Called on the worker as each run starts, after it read the pause request and before it
    // set the run's state from it: tests pause or resume the job there, as a command that comes
    // at that moment would (nothing else sets it).
    typedef void (*RunStartHook)(CFFMpegEncoder* job);
    static RunStartHook s_beforeRunState;

    // Files the job's runs created, with the bytes written into each. Each is written under a
    // name of its own and put in place once its run has finished it (a part at its limit, the last
    // file once the job is done; a part over a file that holds data once the job is done). A failed
    // job removes the one its failure cut short and keeps the parts before it that are in place; a
    // stopped one puts its last file in place, but not one without a packet nor over a file that
    // holds data.
    std::vector<WrittenOutput> m_writtenOutputs;
    size_t m_finishedParts = 0; // the first written files whose runs ended at their limit
    // A failed job's files: keeps the finished parts that are in place and read back, removes the
    // rest, and says in the log which it kept and which it removed.
    void SettleFailedOutputs();
    // A stopped job's last file: in place, or removed where it holds no packet, its run was
    // abandoned or a file holding data is at its name (the log says the last).
    void SettleStoppedOutput();
    // Puts the last written file in place (true), or says why it cannot be (false).
    bool PutRunOutputInPlace();
    // A finished part whose name held a file that holds data stays under its own name until the
    // job ends. Puts those parts in place once the job is done (true), or says why one cannot be.
    bool PutHeldPartsInPlace();
    // Puts a file written under a name of its own in place (true), or says why it cannot be.
    bool PutInPlace(WrittenOutput* output);
    // Removes the finished parts held under their own names (a failed or stopped job leaves the
    // file at their names as it was), each with a line in the log.
    void RemoveHeldParts();
    // Logs each line given as an error of the job's.
    std::function<void(const std::string&)> ErrorLines();
    // "Removed the unfinished output (part) NAME", and that the file at its name stays.
    void NoteRemovedOutput(const WrittenOutput& output);
    int64_t m_runOutputBytes = -1; // the size the last run's output file had when it was closed
    // True when every written file is where it was written with the bytes written into it; else
    // false with the reason in the job's log (such a file is not removed: it is not the job's).
    bool WrittenOutputsInPlace();
    // True when each written file opens as media again (logs each that does not).
    bool WrittenOutputsReadBack();
    // Gives the run's output file (the last one written) the size its run left it with.
    void NoteRunOutputBytes();
    void RemoveOutput(const std::string& name);
    // True (with a line in the log) when writing the path would destroy the source.
    bool OutputOverwritesSource(const std::string& outputUnixPath);

  private:
    bool ResolvePaths();
    // Sets the state a run starts in: paused when a pause is asked, else running.
    void EnterRunState();
    // Publishes the job's end (after its last line has been delivered).
    void EndRun(EncoderState state);
    // Counts the job among the running conversions from its start to its end (once).
    void CountRunning(bool running);

    JobLogContext m_logContext;
    std::atomic<bool> m_pauseRequested; // survives the idle state between two runs
    std::atomic<bool> m_faulted{false}; // a thread of the job faulted
    std::atomic<bool> m_counted{false}; // counted among the running conversions
};

// BGRA pixels of the frame (the frame's own plane when it is BGRA already and no cache exists),
// or null when the conversion cannot be set up.
uint8_t* ConvertFrameToBGRA(CFFMpegEncoder* job, AVFrame* picture, int pixelFormat, int width, int height);

// Draws the job's decorations (logo, text watermark, subtitles, in this order) into the frame.
// frameTime in microseconds. 0, or -1 when the frame cannot be converted.
int ApplyFrameOverlays(CFFMpegEncoder* job, AVFrame* picture, int pixelFormat, int width, int height,
                       int64_t frameTime);
