// Mends what FFmpeg's RealMedia muxer leaves wrong in a file it has finished: the packets and length
// of RealAudio 1.0 sound (written at time 0, with no length), the length of a stream that has no
// packet in the file (an hour), and the fraction of a frame rate (whole frames a second). Used by
// the encode session on each finished output file.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Stamps the packets of stream `stream` in the file's data chunk one after the other,
// `msPerPacket` apart from 0, and writes the stream's length into its header and, where longer,
// into the file's. False when the file cannot be read or is not laid out as expected.
bool StampRealMediaPackets(const std::string& path, int stream, int msPerPacket);

// What one stream of a finished file holds, by stream number.
struct RealMediaStreamFacts
{
    int64_t endMs;    // where its last packet ends; 0 when it has none
    double frameRate; // pictures a second of a video stream; 0 leaves the header's rate
};

// Makes the header claim no more than the file holds: each stream's length at most the end of its
// packets, the file's at most the longest of those; and gives each video stream its frame rate with
// the fraction (the header keeps 1/65536). False when the file cannot be read or is not laid out as
// expected.
bool MendRealMediaHeader(const std::string& path, const std::vector<RealMediaStreamFacts>& streams);
