// The names of the generated test media in build/media (rwtest::Media(name) gives the path) and
// the properties they were made with. Pictures: colour bars, a moving white box and the frame
// number in binary as blocks along the bottom edge. Sound: a 440 Hz tone with a louder beep for
// the first 100 ms of each second.
#pragma once

#include <cstdint>

namespace rwtest
{
// The standard clip: every clip_* file and the audio.* files are made with these properties.
constexpr int kClipWidth = 320;
constexpr int kClipHeight = 240;
constexpr int kClipFps = 25;
constexpr double kClipSeconds = 3.0;
constexpr int kClipFrames = 75;
constexpr int kClipSampleRate = 44100;
constexpr int kClipChannels = 2;
constexpr double kToneHz = 440.0;
constexpr double kToneLevel = 0.2;   // peak, of full scale, between beeps
constexpr double kBeepLevel = 0.6;   // peak, of full scale, during a beep
constexpr double kBeepSeconds = 0.1; // each beep starts on a whole second

// The frame number drawn into each picture: kCounterBits blocks along the bottom edge, each as
// wide as a tenth of the picture and a twelfth of its height tall, lowest bit at the left, white
// for 1 and black for 0. Reads it back from a decoded luma plane.
constexpr int kCounterBits = 10;
inline int ReadFrameCounter(const uint8_t* luma, int stride, int width, int height)
{
    const int strip = height / 12;
    const int row = height - strip / 2;
    int value = 0;
    for (int bit = 0; bit < kCounterBits; ++bit)
    {
        int x = (width * bit / kCounterBits + width * (bit + 1) / kCounterBits) / 2;
        if (luma[row * stride + x] > 128)
            value |= 1 << bit;
    }
    return value;
}

// Clips in the families the converter meets.
constexpr const char* kClipMp4 = "clip_h264_aac.mp4";  // H.264 + AAC
constexpr const char* kClipAvi = "clip_mpeg4_mp3.avi"; // MPEG-4 (DIVX tag) + MP3
constexpr const char* kClipWmv = "clip_wmv2_wma.wmv";  // WMV2 + WMAv2
constexpr const char* kClipFlv = "clip_flv.flv";       // FLV1 + MP3
constexpr const char* kClipMpg = "clip_mpeg2.mpg";     // MPEG-2 video + MP2, program stream
// MPEG-2 with two pictures between anchors in open groups (as DVDs hold them) + MP2, program stream:
// its key pictures after the first are known by their decoding time alone.
constexpr const char* kClipMpgBFrames = "clip_mpeg2_b.mpg";
// MPEG-TS (H.264 at 10 pictures a second + MP2, 36 s) whose only key picture is its first.
constexpr const char* kOneKeyTs = "one_key.ts";
constexpr const char* kClipMkv = "clip_vorbis.mkv"; // MPEG-4 + Vorbis
constexpr const char* kClipMov = "clip_mov.mov";    // MPEG-4 + AAC
constexpr const char* kAudioMp3 = "audio.mp3";
constexpr const char* kAudioWav = "audio.wav"; // PCM 16-bit
constexpr const char* kAudioAac = "audio.aac"; // ADTS

// Awkward ones.
constexpr const char* kWide302 = "wide302.mp4"; // 302x240 H.264 + AAC
constexpr int kWide302Width = 302;
constexpr const char* kSurround51 = "surround51.mkv"; // MPEG-4 + 5.1 AC-3 at 48000 Hz
constexpr int kSurroundChannels = 6;
constexpr int kSurroundSampleRate = 48000;
constexpr const char* kMono8k = "mono8k.wav"; // mono 8000 Hz PCM 16-bit
constexpr int kMono8kSampleRate = 8000;
// MPEG-4 + 21 MP2 streams; audio stream k (from 0) carries the tone at 440 Hz * (1 + k / 4).
constexpr const char* kManyStreams = "many_streams.mkv";
constexpr int kManyStreamsAudio = 21;
constexpr const char* kWithData = "with_data.ts";          // MPEG-TS: H.264, MP2 and a KLV data stream
constexpr const char* kTimecodeMov = "timecode.mov";       // H.264 + AAC 48 kHz and a timecode track, 2 s
constexpr const char* kAttachedFont = "attached_font.mkv"; // MPEG-4, subtitles, AAC 48 kHz and a font, 2 s
constexpr const char* kTimeLapse = "timelapse.mp4";        // 320x240 H.264, a picture each 0.5 s for 3 s, AAC 48 kHz
constexpr double kTimeLapseSeconds = 3.0;
constexpr const char* kPhoto = "photo.jpg";             // one 160x120 JPEG picture
constexpr const char* kNoDuration = "no_duration.h264"; // raw H.264, the container gives no duration
constexpr const char* kLong25s = "long25s.mp4";         // 160x120 H.264 + AAC
constexpr double kLong25sSeconds = 25.0;
constexpr int kLong25sWidth = 160;
constexpr int kLong25sHeight = 120;
constexpr const char* kLong62sMkv = "long62s_aac51.mkv";     // 320x240 H.264 + 5.1 AAC 48 kHz, 62 s
constexpr const char* kLong62sMp4 = "long62s_aac51.mp4";     // the same in MP4
constexpr const char* kLong62sHdMkv = "long62s_hd_ac3.mkv";  // 1280x720 H.264 + 5.1 AC-3 44.1 kHz, 62 s
constexpr const char* kPortrait30s = "shown_turn90_30s.mp4"; // 320x176 stored, shown turned 90 degrees, 30 s
constexpr const char* kHd720 = "hd720.mp4";                  // 1280x720 H.264 + AAC
constexpr double kHd720Seconds = 1.0;
constexpr int kHd720Width = 1280;
constexpr int kHd720Height = 720;
// 640x360 stored, shown turned 90 degrees (360 pixels wide): 2 s, 30 s.
constexpr const char* kPortraitWide = "shown_turn90_640x360.mp4";
constexpr const char* kPortraitWide30s = "shown_turn90_640x360_30s.mp4";

// Two seconds of 160x120 MPEG-4 at 25 fps beside stereo PCM at each rate sources come in.
struct RateClip
{
    const char* name;
    int sampleRate;
};
constexpr RateClip kRateClips[] = {{"rate8k.mkv", 8000},    {"rate11k.mkv", 11025}, {"rate22k.mkv", 22050},
                                   {"rate44k.mkv", 44100},  {"rate48k.mkv", 48000}, {"rate96k.mkv", 96000},
                                   {"rate192k.mkv", 192000}};

// Pictures shown otherwise than stored, two seconds at 25 fps, each with a white mark in the top
// left corner of the shown picture (MarkedCorner.h reads it back). H.264 + AAC in MP4 unless named.
struct ShownClip
{
    const char* name;
    int shownWidth, shownHeight; // the size a player shows
};
constexpr ShownClip kShownSquare = {"shown_square.mp4", 320, 176};             // square pixels, no matrix
constexpr ShownClip kShownTurn90 = {"shown_turn90.mp4", 176, 320};             // 320x176 stored, a 90 degree matrix
constexpr ShownClip kShownTurn180 = {"shown_turn180.mp4", 320, 176};           // upside down
constexpr ShownClip kShownTurn270 = {"shown_turn270.mp4", 176, 320};           // 320x176, a 270 degree matrix
constexpr ShownClip kShownTurn270Deep = {"shown_turn270_10bit.mp4", 176, 320}; // the same in 10-bit 4:2:0
constexpr ShownClip kShownTallPixels = {"shown_pixels1x2.mp4", 160, 240};      // 320x240 with 1:2 pixels
constexpr ShownClip kShownWidePixels = {"shown_pixels16x11.mp4", 256, 144};    // 176x144 with 16:11 pixels
constexpr ShownClip kShownInterlaced = {"shown_interlaced.mpg", 320, 240};     // MPEG-2 + MP2, top field first

// Screen recordings as recorders and browsers write them: 40 pictures over 3 s at a variable rate
// (still stretches, a burst 5 ms apart that claims 200 pictures a second), 320x240, stereo sound at
// 48 kHz. WebM holds VP9 (else VP8) with Opus (else Vorbis), Matroska H.264 with AAC; each is written
// live with no duration and no index, and again with both. None gives an average rate.
struct RecorderClip
{
    const char* name;
    bool live; // no duration in the file
};
constexpr RecorderClip kRecorderClips[] = {
    {"recorder_live.webm", true},
    {"recorder_timed.webm", false},
    {"recorder_live.mkv", true},
    {"recorder_timed.mkv", false},
};
constexpr int kRecorderPictures = 40;
constexpr double kRecorderSeconds = 3.0;
constexpr double kRecorderPictureSpan = 2.94; // seconds from the first picture to the last
constexpr double kRecorderBurstRate = 200;    // the rate of the pictures 5 ms apart
constexpr int kRecorderBeforeStill = 29;      // the picture at 2.0 s, still until the next
constexpr int kRecorderAfterStill = 30;       // the picture at 2.4 s
constexpr double kRecorderAverageRate = kRecorderPictures / kRecorderSeconds;
// A Matroska recording (H.264 + AAC, 3 s) whose pictures stop at 1.0 s: the screen stays still to
// its end while the sound goes on.
constexpr const char* kRecorderStillToEnd = "recorder_still_end.mkv";
// A Matroska recording (H.264 + AAC, 14 s) idle for 11 s: pictures each 100 ms from 0 to 1.0 s
// (numbered 0 to 10) and from 12.0 s to 13.0 s (numbered 11 to 21).
// A Matroska recording (H.264 + AAC, 5 s) whose pictures, each 40 ms, stop at 3.0 s.
constexpr const char* kRecorderStopAtCut = "recorder_stop_cut.mkv";
constexpr const char* kRecorderLongStill = "recorder_long_still.mkv";
constexpr int kLongStillAfter = 11; // the picture at 12.0 s
constexpr double kLongStillAfterSeconds = 12.0;

// A live WebM recording (96x64) that starts on a still screen: a picture each 200 ms for 30 s
// (numbered 0 to 149), then 30 a second for 60 s: 1,950 pictures, 21.7 a second on average.
constexpr const char* kRecorderIdleFirst = "recorder_idle_first.webm";
constexpr int kIdleFirstPictures = 1950;
constexpr double kIdleFirstSeconds = 90.0;
constexpr int kIdleFirstBusy = 150; // the first picture after the still start, at 30.0 s

// A transport stream (MPEG-2 + MP2, 160x120 at 25 fps) whose clock goes 2 s back after 3 s, as two
// captures spliced or a recorder restarted write it: 150 pictures; those after the splice count
// from 0 again, and the last 25 (numbered 50 to 74, the source's 3.0 to 4.0 s) come in no other
// place: they show from 5.0 s on in an output that keeps every picture.
constexpr const char* kClockBackTs = "clock_back.ts";
constexpr int kClockBackPictures = 150;
constexpr int kClockBackMark = 60; // shows at 5.4 s
constexpr double kClockBackMarkSeconds = 5.4;
// Transport streams (MPEG-2 + MP2, 160x120 at 25 fps) whose clock goes back within one recording:
// 6 s whose clock goes 2 s back at 3 s with the sound stored a second ahead of the pictures (the
// sound crosses the step first); 6 s with one picture's time 3 s back at 2 s; and 4 s of sound
// whose clock goes 1.5 s back at 0.5 s, its pictures starting at 1 s (numbered from 0, 4 s of
// them), so that their times after the step fall below zero and wrap to the 33-bit clock's top.
// Every picture number shows once, at its own time.
constexpr const char* kClockBackAheadTs = "clock_back_ahead.ts";
constexpr const char* kClockDamagedTs = "clock_damaged.ts";
constexpr const char* kClockWrapTs = "clock_wrap.ts";
constexpr double kClockWrapSeconds = 5.0;

// Recordings whose sound track holds no packet (a muted camera): MPEG-4 in Matroska and H.264 in a
// fragmented MP4, 2 s of 25 pictures a second.
constexpr const char* kEmptySoundMkv = "empty_sound.mkv";
constexpr const char* kEmptySoundMp4 = "empty_sound.mp4";

// A 2 s recording (MPEG-4 + AAC in Matroska) with two sound tracks: the first silent, the second
// carrying the tone.
constexpr const char* kSilentFirstSound = "silent_first.mkv";

// Broken ones.
constexpr const char* kTruncatedMp4 = "truncated.mp4"; // kClipMp4 cut in half: the index at its end is lost
constexpr const char* kTruncatedAvi = "truncated.avi"; // kClipAvi cut at 60 % of its bytes
constexpr const char* kGarbageAvi = "garbage.avi";     // 4 KiB of pseudo-random bytes
constexpr const char* kEmptyMp4 = "empty.mp4";         // zero bytes
} // namespace rwtest
