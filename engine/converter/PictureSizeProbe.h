// What the first pictures of a size split take once encoded, learnt before the encoder gives them
// out (PictureSizeProbe.cpp).
#pragma once

#include <stdint.h>

#include <vector>

struct AVCodecContext;
struct AVFrame;
struct OutputStreamRecord;
struct TranscodeRun;

// An encoder that looks ahead and keeps a quality (libx264 at its crf) gives out its first packet
// some 40 pictures after the first picture, and before that nothing tells what its pictures take:
// a size split counted each held picture at a guess (SegmentSize.cpp), and the job's first part
// was cut on it after a few pictures where its limit held a hundred (a full-HD part of 8 KB and 4
// pictures where 93 KB were allowed, the later parts 111 KB each). A copy of the encoder, opened
// alike on one thread, encodes the part's first pictures alone and gives them out at once: their
// sizes stand for the pictures held until the encoder's own packets are known. Only the job's first
// part asks: a later one counts the packets of the parts before it.
class PictureSizeProbe
{
  public:
    PictureSizeProbe() = default;
    PictureSizeProbe(const PictureSizeProbe&) = delete;
    PictureSizeProbe& operator=(const PictureSizeProbe&) = delete;
    ~PictureSizeProbe();

    // A picture handed to the stream's encoder (its stage's thread), before it is counted as sent:
    // kept while the probe gathers the first pictures, and with the last of them the copy encodes
    // them and the sizes are known.
    void See(TranscodeRun* run, OutputStreamRecord* ost, const AVFrame* frame);

    // Whether the probe is gathering pictures: those handed on meanwhile are not counted yet (a
    // few at most).
    bool Gathering() const;

    // The bytes of the probe's key picture and the mean of its others (0: not known).
    int64_t KeyBytes() const;
    int64_t OtherBytes() const;

  private:
    // Whether the stream's pictures are probed: a size split's encoder that holds pictures and keeps
    // a quality, before the job knows what any of its pictures take.
    static bool Wanted(const TranscodeRun* run, const OutputStreamRecord* ost);

    // Encodes the pictures kept with a copy of the encoder and stores their sizes.
    void Encode(const AVCodecContext* encoder);

    void Release();

    std::vector<AVFrame*> m_frames;
    bool m_decided = false;
    // Read by the cut on the job's thread: atomic access.
    int m_gathering = 0;
    int64_t m_keyBytes = 0, m_otherBytes = 0;
};
