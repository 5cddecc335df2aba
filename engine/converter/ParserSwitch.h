// A transport or program stream whose sound changes codec on its stream (MP2, then AC-3, as a
// channel's programme after an advert) keeps the demuxer's parser for the first codec, which finds
// no frame in the new codec's data and holds all of it until the source ends. The transcode loop's
// reader gives such a stream a parser for its new codec and reads on from where the held sound
// began, skipping the other streams' packets it had already.
#pragma once

#include <stdint.h>

#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
}

struct AVFormatContext;

// The codec whose frame sound data starts with, by its sync word: AC-3 (E-AC-3 by its stream id),
// MPEG audio by its layer, AAC in ADTS, AAC in LATM (LOAS frames); AV_CODEC_ID_NONE for anything
// else.
AVCodecID SoundCodecOfData(const uint8_t* data, int size);

// The bytes of the sound frame that `data` starts with (AC-3, E-AC-3, MPEG audio, AAC in ADTS or LATM, as
// SoundCodecOfData knows them), by its header; 0 when the header gives none.
int SoundFrameBytes(const uint8_t* data, int size);

// What the header of the MPEG audio frame that `data` starts with says: its layer (as the codec
// MP1, MP2 or MP3), sample rate, channels, bit rate (bits per second) and length in bytes.
struct MpegAudioHeader
{
    AVCodecID codec = AV_CODEC_ID_NONE;
    int sampleRate = 0, channels = 0, bitRate = 0, bytes = 0;
};
// False where `data` starts no MPEG audio frame whose header holds (sync word, layer, bit rate and
// rate indexes; a free-format frame gives no length and counts as none).
bool ReadMpegAudioHeader(const uint8_t* data, int size, MpegAudioHeader* header);

// Where the frames that `data` holds, one after the other, first start a frame of another codec
// family than the first's: a parser of the first codec hands the first frame of the codec that
// follows it on with its own last one. `size` when they do not.
int SoundFamilyEnd(const uint8_t* data, int size);

// True when `now` is a codec of another family than `was` (MPEG audio, AC-3, AAC in ADTS, AAC in
// LATM), both known: a
// decoder or parser of one family cannot read the other's frames.
bool SoundFamilyChanges(AVCodecID was, AVCodecID now);

// Seconds after the file's start `fileStart` (microseconds, as the first reading has it) of the
// first packet of sound stream `pid` at `from` seconds or after that holds frames of `family`'s
// codec family, reading the file `unixName` (format `formatName`) again without parsers: where sound
// whose codec changed on its stream comes back in its first codec. -1 where none comes before the
// file's end.
double SoundFamilyFrom(const char* unixName, const char* formatName, int pid, int64_t fileStart, AVCodecID family,
                       double from);

// Where a sound stream's new codec begins in the file: its packet's place and times.
struct ChangePlace
{
    int64_t pos = -1;
    int64_t pts = AV_NOPTS_VALUE, dts = AV_NOPTS_VALUE;
};

class ParserSwitch
{
  public:
    // A packet just read from `input`: false when it was handed on already, before the file was
    // read again from an earlier place.
    // The stream keeps the codec it was switched to, which the demuxer may name anew.
    // After a switch, the new codec's first frame that its parser hands on with the old codec's
    // last ones is cut from them.
    bool Fresh(AVFormatContext* input, AVPacket* packet);

    // After a read of `packet` (handed on by Fresh): a sound stream whose parser holds more than a
    // frame of any codec can be, or handed on a packet that starts no frame of its codec, whose data
    // there starts several whole frames of another codec family that decode (SoundChangeProof), is
    // given that codec, and the file reads on from where the held data began, or from the new
    // codec's first frame where its frames began before that (the old codec's parser found false
    // frames in them and handed those on). True when `packet` is one of those, read again in the
    // new codec: the caller drops it, or the new codec's decoder would take it at its place in the
    // stretch and put the stretch's frames after it.
    bool Follow(AVFormatContext* input, const AVPacket* packet);

  private:
    // Whether a picture stream beside sound stream `s` has handed on no packet yet in this reading
    // (a part's reading starts at its key picture, which is handed on only once the picture after
    // it begins): the file read again from the sound's change would lose that picture.
    bool PicturesAwaited(const AVFormatContext* input, size_t s) const;

    struct Place
    {
        int64_t pos = -1;
        int64_t dts = INT64_MIN;
    };

    std::vector<Place> m_last;         // per stream: the last packet handed on
    std::vector<Place> m_readUpTo;     // per stream: after a switch, packets up to here were handed on
    std::vector<int64_t> m_looked;     // per stream: where held data began that was looked at
    std::vector<int> m_odd;            // per stream: packets handed on in a row that started no frame of its codec
    std::vector<Place> m_own;          // per stream: the last packet handed on that started one
    int m_handed = 0;                  // packets handed on in this reading
    std::vector<int64_t> m_first;      // per stream: the first packet handed on
    std::vector<ChangePlace> m_joined; // per stream: after a switch, where its new codec begins
    std::vector<AVCodecID> m_followed; // per stream: the codec it was switched to (none: not switched)
    std::vector<int64_t> m_longest;    // per stream: the longest packet handed on (bytes)
};
