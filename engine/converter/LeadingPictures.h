// Pictures that lead a key picture of a copied stream: stored after it, shown before it. An open
// group of pictures (x265's default, the HEVC that phones record) begins at a clean random access
// picture (CRA) whose leading pictures refer to the pictures before it as well (RASL pictures):
// a part of a split that began at that key picture could not decode them, and the part before,
// which ends before it, does not hold them. Such a key picture is no place to cut a copy.
#pragma once

#include <stdint.h>

struct AVPacket;
struct AVStream;

class LeadingPictures
{
  public:
    // Sees the stream's next packet in the order stored (after asking Skipped about it).
    void See(const AVStream* stream, const AVPacket* packet);

    // How many pictures lead the key picture in `packet` that only the pictures before it decode
    // (0: a part can begin at it): an HEVC CRA (or a BLA that may be followed by RASL pictures)
    // whose shown time lies that many frames past the pictures stored before it, all shown
    // already.
    int Skipped(const AVStream* stream, const AVPacket* packet) const;

  private:
    int64_t m_shownEnd = INT64_MIN; // stream time: where the pictures seen so far end, as shown
};
