// The job for ".dpg" output: runs the converter once for the audio into a temporary MP2 file and
// once for the video into a temporary MPEG-1 stream, then writes the DPG file from the two.
#pragma once

#include "engine/converter/FFMpegEncoder.h"
#include "engine/dpg/DpgFile.h"
#include "engine/media/MediaInfo.h"

#include <atomic>
#include <string>

class CFFMpegDpgEncoder : public CFFMpegEncoder
{
  public:
    CFFMpegDpgEncoder();

    // The audio pass covers 0 to 44.55 percent, the video pass 45 to 98.955.
    float GetProgress() override;

    int PrepareSegment() override;
    bool ContinueAfterRun(double offsetBefore) override;
    bool OutputComplete() override;
    void OnOutputIncomplete() override;
    // A DPG file reads back as a bare MPEG audio stream: the summary describes it from the two
    // streams the job put into it.
    std::vector<std::string> FinishedSummary() override;

    int PreparePass();
    // With the reason in the log: a time or size limit (a DPG file is never split), or a frame rate
    // outside those of MPEG-1 video (text is the rate as the user gave it, asked false for the
    // source's own rate).
    bool RefuseSplit();
    bool RefuseRate(double rate, const char* text, bool asked);
    int WriteDpgFile();
    void DescribeWrittenFile(const DpgHeaderValues& values, int64_t bytes);
    void DeleteTempFiles();

    // The job's temporary files beside its output (beside the file a link at its name leads to),
    // named by the maker of every output's temporary name: their names are the job's own, so that
    // jobs started at once on one output path never read or remove each other's streams. False
    // where the output's name holds what no file can replace (a folder), which the log says.
    bool MakeTempPaths();
    const std::string& AudioTempPath() const
    {
        return m_audioTemp;
    }
    // Named as the MPEG-1 stream it is, so that it reads back as one when the job describes it.
    const std::string& VideoTempPath() const
    {
        return m_videoTemp;
    }
    const std::string& FileTempPath() const
    {
        return m_fileTemp;
    }

    std::atomic<int> m_pass; // 0 audio, 1 video
    bool m_dpgWritten;
    double m_videoRate; // frames per second of the video pass
    int m_audioRate;    // sample rate of the audio pass
    std::string m_audioTemp, m_videoTemp, m_fileTemp;
    MediaInfo m_written; // the DPG file as its streams describe it, once it is written
};
