// mkmedia: writes the deterministic test media (clips in the families the converter meets, awkward
// and broken files) into one folder at build time. Usage: mkmedia OUTDIR [NAME...]
#include "ClipWriter.h"
#include "ColourClips.h"
#include "HdrClips.h"
#include "RecorderClips.h"
#include "ShownShape.h"
#include "SideStreams.h"
#include "Synth.h"
#include "WeakSignal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C"
{
#include <libavutil/log.h>
#include <libavutil/macros.h>
}

namespace mkmedia
{
namespace
{
constexpr VideoSpec kNoVideo = {nullptr, 0, 0, 0, 0};
constexpr AudioSpec kNoAudio = {nullptr, 0, 0};
constexpr AudioSpec kStereo(const char* codec)
{
    return {codec, 44100, 2};
}
constexpr VideoSpec kStandard(const char* codec, uint32_t tag = 0)
{
    return {codec, 320, 240, 25, tag};
}

constexpr VideoSpec kWithBFrames(const char* codec)
{
    return {codec, 320, 240, 25, 0, nullptr, nullptr, 2};
}

constexpr VideoSpec kSmall(const char* codec)
{
    return {codec, 160, 120, 25, 0};
}

const ClipSpec kClips[] = {
    {"clip_h264_aac.mp4", "mp4", kStandard("libx264"), kStereo("aac"), 1, false, 3.0},
    {"clip_mpeg4_mp3.avi", "avi", kStandard("mpeg4", MKTAG('D', 'I', 'V', 'X')), kStereo("libmp3lame"), 1, false, 3.0},
    {"clip_wmv2_wma.wmv", "asf", kStandard("wmv2"), kStereo("wmav2"), 1, false, 3.0},
    {"clip_flv.flv", "flv", kStandard("flv"), kStereo("libmp3lame"), 1, false, 3.0},
    {"clip_mpeg2.mpg", "vob", kStandard("mpeg2video"), kStereo("mp2"), 1, false, 3.0},
    // As a DVD encoder writes: two pictures between anchors, whose key pictures the demuxer knows
    // by their decoding time alone.
    {"clip_mpeg2_b.mpg", "vob", kWithBFrames("mpeg2video"), kStereo("mp2"), 1, false, 3.0},
    // A transport stream whose only key picture is its first (as a stream joined late or cut from a
    // longer one can be): a seek past the first half minute finds none to decode from.
    {"one_key.ts", "mpegts", {"libx264", 160, 120, 10, 0, nullptr, nullptr, 0, 1000}, kStereo("mp2"), 1, false, 36.0},
    {"clip_vorbis.mkv", "matroska", kStandard("mpeg4"), kStereo("libvorbis"), 1, false, 3.0},
    {"clip_opus.mkv", "matroska", kSmall("mpeg4"), {"libopus", 48000, 2}, 1, false, 2.0},
    {"clip_mov.mov", "mov", kStandard("mpeg4"), kStereo("aac"), 1, false, 3.0},
    {"audio.mp3", "mp3", kNoVideo, kStereo("libmp3lame"), 1, false, 3.0},
    {"audio.wav", "wav", kNoVideo, kStereo("pcm_s16le"), 1, false, 3.0},
    {"audio.aac", "adts", kNoVideo, kStereo("aac"), 1, false, 3.0},
    // Songs with covers larger than a RealVideo picture or a packet holds, and larger than any frame encoded.
    {"cover3000.mp3", "mp3", kNoVideo, kStereo("libmp3lame"), 1, false, 3.0, 0.0, false, false, 0.0, 3000},
    {"cover8192.mp3", "mp3", kNoVideo, kStereo("libmp3lame"), 1, false, 3.0, 0.0, false, false, 0.0, 8192},
    {"wide302.mp4", "mp4", {"libx264", 302, 240, 25, 0}, kStereo("aac"), 1, false, 3.0},
    {"surround51.mkv", "matroska", kStandard("mpeg4"), {"ac3", 48000, 6}, 1, false, 3.0},
    {"mono8k.wav", "wav", kNoVideo, {"pcm_s16le", 8000, 1}, 1, false, 3.0},
    {"many_streams.mkv", "matroska", kStandard("mpeg4"), kStereo("mp2"), 21, false, 3.0},
    {"with_data.ts", "mpegts", kStandard("libx264"), kStereo("mp2"), 1, true, 3.0},
    {"no_duration.h264", "h264", kStandard("libx264"), kNoAudio, 0, false, 3.0},
    {"long25s.mp4", "mp4", {"libx264", 160, 120, 25, 0}, kStereo("aac"), 1, false, 25.0},
    // A minute of film with 5.1 AAC sound, in Matroska and MP4: jobs that are still converting
    // when the window closes.
    {"long62s_aac51.mkv", "matroska", kStandard("libx264"), {"aac", 48000, 6}, 1, false, 62.0},
    {"long62s_aac51.mp4", "mp4", kStandard("libx264"), {"aac", 48000, 6}, 1, false, 62.0},
    {"long62s_hd_ac3.mkv", "matroska", {"libx264", 1280, 720, 25, 0}, {"ac3", 44100, 6}, 1, false, 62.0},
    // As a phone or a site gives a minute of film: 640x360 with 5.1 AAC sound.
    {"long62s_360p_aac51.mp4", "mp4", {"libx264", 640, 360, 25, 0}, {"aac", 48000, 6}, 1, false, 62.0},
    {"hd720.mp4", "mp4", {"libx264", 1280, 720, 25, 0}, kStereo("aac"), 1, false, 1.0},
    // Colour bars as cameras write them and tag none: an SD broadcast's BT.601 codes at 720x576 and
    // an HD camera's BT.709 codes at 1280x720.
    {"bars_sd.ts", "mpegts", {"mpeg2video", 720, 576, 25, 0}, {"mp2", 48000, 2}, 1, false, 1.0},
    {"bars_hd.mp4", "mp4", {"libx264", 1280, 720, 25, 0, nullptr, nullptr, 0, 0, true}, kStereo("aac"), 1, false, 1.0},
    // A phone's 8-bit HEVC clip, tagged as phones tag it.
    {"hevc8.mp4", "mp4", kStandard("libx265", MKTAG('h', 'v', 'c', '1')), kStereo("aac"), 1, false, 1.0},
    // A phone's slow-motion clip: 8 s of 720p at 120 pictures a second.
    {"slowmo120.mp4", "mp4", {"libx264", 1280, 720, 120, 0}, kStereo("aac"), 1, false, 8.0},
    // Small two-second clips with the channel counts, rates and stream orders sources come in.
    {"camera22k.avi", "avi", kSmall("mjpeg"), {"pcm_u8", 22050, 1}, 1, false, 2.0},
    {"video8k.mkv", "matroska", kSmall("mpeg4"), {"pcm_s16le", 8000, 1}, 1, false, 2.0},
    {"three48k.mkv", "matroska", kSmall("mpeg4"), {"pcm_s16le", 48000, 3}, 1, false, 2.0},
    {"six48k.mkv", "matroska", kSmall("mpeg4"), {"ac3", 48000, 6}, 1, false, 2.0},
    {"eight48k.mkv", "matroska", kSmall("mpeg4"), {"pcm_s16le", 48000, 8}, 1, false, 2.0},
    {"delayed_audio.mkv", "matroska", kSmall("mpeg4"), kStereo("aac"), 1, false, 2.0, 1.0},
    {"subtitle_first.mkv", "matroska", kSmall("mpeg4"), kStereo("mp2"), 1, false, 2.0, 0.0, true},
    // The device conformance sources: two seconds each, no black at the picture's edges.
    {"conf_4x3_25.mp4", "mp4", {"libx264", 320, 240, 25, 0}, kStereo("aac"), 1, false, 2.0, 0.0, false, true},
    {"conf_hd60.mp4", "mp4", {"libx264", 1280, 720, 60, 0}, {"aac", 48000, 2}, 1, false, 2.0, 0.0, false, true},
    {"conf_444p10.mp4",
     "mp4",
     {"libx264", 1280, 720, 30, 0, "yuv444p10le"},
     {"aac", 48000, 2},
     1,
     false,
     2.0,
     0.0,
     false,
     true},
    {"conf_426x240_24.mp4", "mp4", {"libx264", 426, 240, 24, 0}, kStereo("aac"), 1, false, 2.0, 0.0, false, true},
    {"conf_portrait.mp4", "mp4", {"libx264", 720, 1280, 30, 0}, kStereo("aac"), 1, false, 2.0, 0.0, false, true},
    {"conf_ac3_51.mkv", "matroska", kStandard("mpeg4"), {"ac3", 48000, 6}, 1, false, 2.0, 0.0, false, true},
    {"conf_mono8k.mkv", "matroska", kStandard("mpeg4"), {"pcm_s16le", 8000, 1}, 1, false, 2.0, 0.0, false, true},
    {"conf_aac71.mp4", "mp4", kStandard("libx264"), {"aac", 48000, 8}, 1, false, 2.0, 0.0, false, true},
    {"conf_pcm71.mkv", "matroska", kStandard("mpeg4"), {"pcm_s16le", 48000, 8}, 1, false, 2.0, 0.0, false, true},
    {"conf_mjpeg15.avi",
     "avi",
     {"mjpeg", 320, 240, 15, 0, "yuvj420p"},
     kStereo("pcm_s16le"),
     1,
     false,
     2.0,
     0.0,
     false,
     true},
    // H.264 beside PCM sound in Matroska, as cameras and editors write it: its pictures are stored
    // with length fields (avcC), not start codes.
    {"h264_pcm.mkv", "matroska", kStandard("libx264"), {"pcm_s16le", 48000, 2}, 1, false, 2.0},
    // Pictures of odd sizes, as screen captures and cropped clips have them, down to one row.
    {"odd_323x239.mp4", "mp4", {"mpeg4", 323, 239, 25, 0}, kStereo("aac"), 1, false, 1.0},
    {"odd_321x241.mkv", "matroska", {"mpeg4", 321, 241, 25, 0}, kStereo("aac"), 1, false, 1.0},
    {"odd_320x1.mkv", "matroska", {"mpeg4", 320, 1, 25, 0}, kStereo("aac"), 1, false, 1.0},
    // Odd sizes at more than 8 bits, as editors export them: 4:4:4 and 4:2:2 10-bit H.264, whose
    // chroma is shown in 4:2:0.
    {"odd_444p10_321x241.mp4", "mp4", {"libx264", 321, 241, 25, 0, "yuv444p10le"}, kStereo("aac"), 1, false, 1.0},
    {"odd_422p10_322x241.mp4", "mp4", {"libx264", 322, 241, 25, 0, "yuv422p10le"}, kStereo("aac"), 1, false, 1.0},
    // Pictures with an alpha plane, as browsers, editors and screen recorders write them: VP8 with
    // alpha in WebM, FFV1 4:4:4 with alpha in Matroska, ProRes 4444, PNG and QuickTime Animation in
    // MOV.
    {"alpha_vp8.webm", "webm", {"libvpx", 320, 240, 25, 0, "yuva420p"}, {"libvorbis", 44100, 2}, 1, false, 1.0},
    {"alpha_vp8_641x361.webm", "webm", {"libvpx", 641, 361, 25, 0, "yuva420p"}, {"libvorbis", 44100, 2}, 1, false, 1.0},
    {"alpha_vp8_hd.webm", "webm", {"libvpx", 1280, 720, 25, 0, "yuva420p"}, {"libvorbis", 44100, 2}, 1, false, 1.0},
    {"alpha_ffv1.mkv", "matroska", {"ffv1", 320, 240, 25, 0, "yuva444p"}, kStereo("aac"), 1, false, 1.0},
    {"alpha_prores.mov", "mov", {"prores_ks", 320, 240, 25, 0, "yuva444p10le"}, kStereo("aac"), 1, false, 1.0},
    {"alpha_png.mov", "mov", {"png", 320, 240, 25, 0, "rgba"}, kStereo("aac"), 1, false, 1.0},
    {"alpha_qtrle.mov", "mov", {"qtrle", 320, 240, 25, 0, "argb"}, kStereo("aac"), 1, false, 1.0},
    // Sound in codecs that some containers cannot name: FLAC and ALAC beside pictures, and FLAC in MP4
    // (written at the experimental strictness it needs there).
    {"flac_sound.mkv", "matroska", kSmall("mpeg4"), kStereo("flac"), 1, false, 2.0},
    {"alac_sound.mov", "mov", kSmall("mpeg4"), kStereo("alac"), 1, false, 2.0},
    {"flac_sound.mp4", "mp4", kSmall("mpeg4"), kStereo("flac"), 1, false, 2.0},
    // One-second seeds of the mutation test, which damages them in hundreds of ways.
    {"seed_h264_aac.mp4", "mp4", kSmall("libx264"), kStereo("aac"), 1, false, 1.0},
    {"seed_mpeg2_mp2.ts", "mpegts", kSmall("mpeg2video"), kStereo("mp2"), 1, false, 1.0},
    {"seed_mpeg4_mp3.avi", "avi", kSmall("mpeg4"), kStereo("libmp3lame"), 1, false, 1.0},
    {"seed_mpeg4_vorbis.mkv", "matroska", kSmall("mpeg4"), kStereo("libvorbis"), 1, false, 1.0},
};

// Pictures shown otherwise than stored, as phones and cameras write them: two-second clips with
// marked corners, turned by a display matrix, with non-square pixels, 10-bit, interlaced.
const ShownShape kTurned90 = {90, 1, 1, false};
const ShownShape kTurned180 = {180, 1, 1, false};
const ShownShape kTurned270 = {270, 1, 1, false};
const ShownShape kSquare = {0, 1, 1, false};
const ShownShape kTallPixels = {0, 1, 2, false};   // 320x240 shown at 160x240 (0.667)
const ShownShape kWidePixels = {0, 16, 11, false}; // 176x144 shown at 256x144 (1.778)
const ShownShape kInterlaced = {0, 1, 1, true};
const ShownShape kPal43 = {0, 16, 15, false};  // 720x576 shown at 768x576 (4:3)
const ShownShape kPal169 = {0, 64, 45, false}; // 720x576 shown at 1024x576 (16:9)
constexpr VideoSpec kShownVideo(const char* codec, int width, int height, const ShownShape& shape,
                                const char* pixelFormat = nullptr)
{
    return {codec, width, height, 25, 0, pixelFormat, &shape};
}
const ClipSpec kShownClips[] = {
    {"shown_square.mp4", "mp4", kShownVideo("libx264", 320, 176, kSquare), kStereo("aac"), 1, false, 2.0, 0.0, false,
     true},
    {"shown_turn90.mp4", "mp4", kShownVideo("libx264", 320, 176, kTurned90), kStereo("aac"), 1, false, 2.0, 0.0, false,
     true},
    {"shown_turn180.mp4", "mp4", kShownVideo("libx264", 320, 176, kTurned180), kStereo("aac"), 1, false, 2.0, 0.0,
     false, true},
    {"shown_turn270.mp4", "mp4", kShownVideo("libx264", 320, 176, kTurned270), kStereo("aac"), 1, false, 2.0, 0.0,
     false, true},
    {"shown_pixels1x2.mp4", "mp4", kShownVideo("libx264", 320, 240, kTallPixels), kStereo("aac"), 1, false, 2.0, 0.0,
     false, true},
    {"shown_pixels16x11.mp4", "mp4", kShownVideo("libx264", 176, 144, kWidePixels), kStereo("aac"), 1, false, 2.0, 0.0,
     false, true},
    {"shown_turn270_10bit.mp4", "mp4", kShownVideo("libx264", 320, 176, kTurned270, "yuv420p10le"), kStereo("aac"), 1,
     false, 2.0, 0.0, false, true},
    {"shown_interlaced.mpg", "vob", kShownVideo("mpeg2video", 320, 240, kInterlaced), kStereo("mp2"), 1, false, 2.0,
     0.0, false, true},
    // Half a minute of a phone's portrait film.
    {"shown_turn90_30s.mp4", "mp4", kShownVideo("libx264", 320, 176, kTurned90), kStereo("aac"), 1, false, 30.0, 0.0,
     false, true},
    // A phone's portrait film stored at 640x360: shown 360 pixels wide, a width the scaler does not
    // write in whole blocks; two seconds and half a minute.
    {"shown_turn90_640x360.mp4", "mp4", kShownVideo("libx264", 640, 360, kTurned90), kStereo("aac"), 1, false, 2.0, 0.0,
     false, true},
    {"shown_turn90_640x360_30s.mp4", "mp4", kShownVideo("libx264", 640, 360, kTurned90), kStereo("aac"), 1, false, 30.0,
     0.0, false, true},
};

// Clips whose streams lie as phones, cameras and taggers write them: covers in MP4, M4A and MP3
// (JPEG and PNG), two picture streams of different sizes, a variable rate with gaps and a burst,
// and sound that starts 2 s after the picture or 2 s before it. The clips with a cover or a second
// picture have no black at their picture's edges: the conformance suite measures their shape.
struct LaidOutSpec
{
    ClipSpec clip;
    ClipLayout layout;
};
ClipLayout Loud(double peak, int onlyChannel = -1)
{
    ClipLayout layout;
    layout.soundPeak = peak;
    layout.soundOnlyChannel = onlyChannel;
    return layout;
}
ClipLayout PngCover()
{
    ClipLayout layout;
    layout.pngCover = true;
    return layout;
}
ClipLayout SecondPicture(int width, int height)
{
    ClipLayout layout;
    layout.secondWidth = width;
    layout.secondHeight = height;
    return layout;
}
ClipLayout PhoneRate()
{
    ClipLayout layout;
    layout.phoneRate = true;
    return layout;
}
ClipLayout SoundAhead(double seconds)
{
    ClipLayout layout;
    layout.soundAhead = seconds;
    return layout;
}
ClipLayout SoundEnds(double seconds)
{
    ClipLayout layout;
    layout.soundEnd = seconds;
    return layout;
}
ClipLayout EmptySound(bool fragmented)
{
    ClipLayout layout;
    layout.emptySound = true;
    layout.fragmented = fragmented;
    return layout;
}
ClipLayout FirstSoundSilent()
{
    ClipLayout layout;
    layout.firstSoundSilent = true;
    return layout;
}
ClipLayout SoundPauses(double from, double to)
{
    ClipLayout layout;
    layout.soundPause = from;
    layout.soundResume = to;
    return layout;
}
ClipLayout SoundPacketsLost(int every)
{
    ClipLayout layout;
    layout.soundPacketLostEvery = every;
    return layout;
}
ClipLayout ClockBack(double at, double seconds, double soundAhead = 0, bool once = false, double videoDelay = 0)
{
    ClipLayout layout;
    layout.videoDelay = videoDelay;
    layout.clockBackAt = at;
    layout.clockBack = seconds;
    layout.soundAhead = soundAhead;
    layout.clockBackOnce = once;
    return layout;
}
ClipLayout PictureSubtitles()
{
    ClipLayout layout;
    layout.pictureSubtitles = true;
    return layout;
}
ClipLayout AssSubtitles()
{
    ClipLayout layout;
    layout.assSubtitles = true;
    return layout;
}
ClipLayout LatePicture(double seconds)
{
    ClipLayout layout;
    layout.videoDelay = seconds;
    return layout;
}
ClipLayout Trimmed(double sound, double pictures)
{
    ClipLayout layout;
    layout.soundTrim = sound;
    layout.pictureTrim = pictures;
    return layout;
}
// `layout` made to time its sound against its pictures: white pictures and the tone for `seconds`
// from `at` seconds of the clip as generated, and again every `again` seconds.
ClipLayout Flashing(ClipLayout layout, double at, double seconds, double again)
{
    layout.flashAt = at;
    layout.flashSeconds = seconds;
    layout.flashAgain = again;
    return layout;
}
ClipLayout SubtitlesEnd(double seconds)
{
    ClipLayout layout;
    layout.subtitleEnd = seconds;
    return layout;
}
ClipLayout Latm()
{
    ClipLayout layout;
    layout.latm = true;
    return layout;
}
const LaidOutSpec kLaidOut[] = {
    {{"cover_jpeg.mp4", "mp4", kStandard("libx264"), kStereo("aac"), 1, false, 2.0, 0, false, true, 0, 200}, {}},
    {{"cover_png.m4a", "ipod", kNoVideo, kStereo("aac"), 1, false, 2.0, 0, false, false, 0, 200}, PngCover()},
    {{"cover_jpeg.mp3", "mp3", kNoVideo, kStereo("libmp3lame"), 1, false, 2.0, 0, false, false, 0, 200}, {}},
    {{"two_pictures.mkv", "matroska", kStandard("mpeg4"), kStereo("aac"), 1, false, 2.0, 0, false, true},
     SecondPicture(320, 120)},
    {{"phone_rate.mp4", "mp4", {"libx264", 320, 240, 1000, 0}, kStereo("aac"), 1, false, 2.3}, PhoneRate()},
    {{"late_sound.mp4", "mp4", kStandard("libx264"), kStereo("aac"), 1, false, 4.0, 2.0}, {}},
    {{"late_picture.mp4", "mp4", kStandard("libx264"), kStereo("aac"), 1, false, 2.0}, LatePicture(2.0)},
    // Captures' transport streams whose sound is stored a second ahead of its pictures.
    {{"sound_ahead.ts", "mpegts", kStandard("mpeg2video"), {"mp2", 44100, 2}, 1, false, 4.0}, SoundAhead(1.0)},
    {{"sound_ahead20.ts", "mpegts", kStandard("mpeg2video"), {"mp2", 44100, 2}, 1, false, 20.0}, SoundAhead(1.0)},
    // Recordings whose sound stops after a second while their pictures go on for five more.
    {{"sound_stops.mkv", "matroska", kStandard("mpeg4"), kStereo("aac"), 1, false, 6.0}, SoundEnds(1.0)},
    {{"sound_stops.ts", "mpegts", kStandard("mpeg2video"), {"mp2", 44100, 2}, 1, false, 6.0}, SoundEnds(1.0)},
    // Recordings whose sound track holds no packet, in Matroska and in a fragmented MP4.
    {{"empty_sound.mkv", "matroska", kStandard("mpeg4"), kStereo("aac"), 1, false, 2.0}, EmptySound(false)},
    {{"empty_sound.mp4", "mp4", kStandard("libx264"), kStereo("aac"), 1, false, 2.0}, EmptySound(true)},
    // A recording with two sound tracks, the first silent and the second carrying the tone.
    {{"silent_first.mkv", "matroska", kStandard("mpeg4"), kStereo("aac"), 2, false, 2.0}, FirstSoundSilent()},
    // Recordings whose sound pauses for 1, 5 and 15 s and resumes (a muted microphone, a broadcast
    // that loses its sound), and one whose sound resumes a fifth of a second before the end.
    {{"sound_pause1.mp4", "mp4", kSmall("libx264"), kStereo("aac"), 1, false, 6.0}, SoundPauses(2.0, 3.0)},
    {{"sound_pause5.flv", "flv", kSmall("flv"), kStereo("libmp3lame"), 1, false, 9.0}, SoundPauses(2.5, 7.5)},
    {{"sound_pause15.ts", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 20.0}, SoundPauses(2.5, 17.5)},
    {{"sound_pause15.mkv", "matroska", kSmall("mpeg4"), kStereo("aac"), 1, false, 20.0}, SoundPauses(2.5, 17.5)},
    {{"sound_pause_end.mkv", "matroska", kSmall("mpeg4"), kStereo("aac"), 1, false, 6.0}, SoundPauses(2.0, 5.8)},
    // A broadcast capture with DVB subtitles (pictures of text) beside its picture and sound.
    {{"dvb_subtitles.ts", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 3.0}, PictureSubtitles()},
    // Subtitles from a subtitle editor: ASS lines taking the two styles of the stream's header in turn.
    {{"subtitle_ass.mkv", "matroska", kSmall("mpeg4"), kStereo("mp2"), 1, false, 2.0, 0.0, true}, AssSubtitles()},
    // A phone clip of 4 s whose only MP4 text lines, its title's, fall in its first 1.7 s (at 0 and
    // 1 s, half a second each), and the same lines as SubRip in Matroska.
    {{"subtitle_early.mp4", "mp4", kSmall("libx264"), kStereo("aac"), 1, false, 4.0, 0.0, true}, SubtitlesEnd(1.7)},
    {{"subtitle_early.mkv", "matroska", kSmall("mpeg4"), kStereo("aac"), 1, false, 4.0, 0.0, true}, SubtitlesEnd(1.7)},
    // Songs of 6 s, sound alone, whose tone sounds at 4.5 s for 0.4 s over a quiet hiss: Ogg Vorbis
    // and MP3, as taggers and players keep them.
    {{"tone_at_4.5.ogg", "ogg", kNoVideo, kStereo("libvorbis"), 1, false, 6.0}, Flashing({}, 4.5, 0.4, 0)},
    {{"tone_at_4.5.mp3", "mp3", kNoVideo, kStereo("libmp3lame"), 1, false, 6.0}, Flashing({}, 4.5, 0.4, 0)},
    // A surveillance camera's long recording of small pictures and sound at low rates, in AVI
    // (MPEG-4 and MP3 at 8 kbit/s each): 20 minutes of 46,700 packets, whose index of 16 bytes a
    // packet takes a fifth of what it holds.
    {{"long_camera.avi",
      "avi",
      {"mpeg4", 64, 48, 25, 0, nullptr, nullptr, 0, 0, false, 8000},
      {"libmp3lame", 8000, 1, 8000},
      1,
      false,
      1200.0},
     {}},
    // A broadcast capture that lost transport packets: one sound frame in 40 (about one a second) is
    // missing, the frames around it keeping their times.
    {{"lost_sound.ts", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 20.0}, SoundPacketsLost(40)},
    // A radio channel's capture, sound alone, whose sound stops from 5 to 15 s of 30.
    {{"radio_pause10.ts", "mpegts", kNoVideo, {"mp2", 44100, 2}, 1, false, 30.0}, SoundPauses(5.0, 15.0)},
    // Radio recordings, sound alone, whose sound stops from 5 to 20 s of 30 and resumes: Vorbis in
    // Matroska and AAC in M4A.
    {{"radio_pause.mka", "matroska", kNoVideo, kStereo("libvorbis"), 1, false, 30.0}, SoundPauses(5.0, 20.0)},
    {{"radio_pause.m4a", "ipod", kNoVideo, kStereo("aac"), 1, false, 30.0}, SoundPauses(5.0, 20.0)},
    // Transport streams whose clock goes back: 2 s after 3 s in a capture that stores its sound a
    // second ahead (the sound crosses the step a second of the file before the pictures do); one
    // damaged picture time 3 s back at 2 s, the clock going on as before; and 1.5 s back after half
    // a second of sound, before the first picture (at 1 s, 3 s of them): the times after the step
    // fall below zero, wrapped to the 33-bit clock's top, the first picture's among them.
    {{"clock_back_ahead.ts", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 6.0},
     ClockBack(3.0, 2.0, 1.0)},
    {{"clock_damaged.ts", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 6.0},
     ClockBack(2.0, 3.0, 0, true)},
    {{"clock_wrap.ts", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 4.0},
     ClockBack(0.5, 1.5, 0, false, 1.0)},
    // Phone clips trimmed by an edit list, the media cut away left in the file: a MOV whose sound is
    // cut by 0.3 s; MP4s whose pictures and sound are both cut by 0.5 s (13 pictures), one with a key
    // picture where the cut falls and one with a key picture each second; and a MOV whose sound an
    // empty edit delays by 0.5 s.
    {{"trim_sound.mov", "mov", kStandard("libx264"), kStereo("aac"), 1, false, 6.0}, Trimmed(0.3, 0)},
    {{"trim_both.mp4", "mp4", {"libx264", 320, 240, 25, 0, nullptr, nullptr, 0, 13}, kStereo("aac"), 1, false, 6.0},
     Trimmed(0.5, 0.5)},
    {{"trim_gop.mp4", "mp4", kStandard("libx264"), kStereo("aac"), 1, false, 6.0}, Trimmed(0.5, 0.5)},
    {{"delay_sound.mov", "mov", kStandard("libx264"), kStereo("aac"), 1, false, 6.0, 0.5}, {}},
    // The MP4 cut between key pictures as a phone's encoder writes it without B-pictures (the sound
    // after the cut is stored before the picture after it), made to time its sound against its
    // pictures: a white picture and the tone at 1.5 and 4 s of the clip as trimmed (2 and 4.5 s as
    // generated), 0.4 s each.
    {{"trim_gop_flash.mp4",
      "mp4",
      {"libx264", 320, 240, 25, 0, nullptr, nullptr, kNoBFrames},
      kStereo("aac"),
      1,
      false,
      6.0},
     Flashing(Trimmed(0.5, 0.5), 2.0, 0.4, 2.5)},
    // A camera's MOV of PCM sound whose sound an empty edit delays by 0.5 s, and one whose sound is cut
    // by 0.3 s and pictures by 0.5 s (13, with a key picture each second).
    {{"delay_pcm.mov", "mov", kStandard("libx264"), kStereo("pcm_s16le"), 1, false, 6.0, 0.5}, {}},
    {{"trim_pcm.mov", "mov", kStandard("libx264"), kStereo("pcm_s16le"), 1, false, 6.0}, Trimmed(0.3, 0.5)},
    // A camera's MOV of 6 s whose PCM sound starts 3 s in, made to time its sound against its
    // pictures: a white picture and the tone at 3.5 and 5 s, 0.4 s each.
    {{"late_pcm_flash.mov", "mov", kStandard("libx264"), kStereo("pcm_s16le"), 1, false, 6.0, 3.0},
     Flashing({}, 3.5, 0.4, 1.5)},
    // A DVB-T2 capture whose AAC sound is carried in LATM.
    {{"latm_sound.ts", "mpegts", kSmall("mpeg2video"), {"aac", 48000, 2}, 1, false, 2.0}, Latm()},
    // A moving picture larger than a RealVideo picture or a packet holds (covers are not converted).
    {{"picture3000.avi", "avi", {"mjpeg", 3000, 3000, 5, 0, "yuvj420p"}, kStereo("libmp3lame"), 1, false, 3.0}, {}},
    // Films' loud passages: every channel of a camcorder's AC-3 5.1 and of 7.1 (AAC, PCM) at 0.81 of
    // full scale in its beeps, all at once.
    {{"loud_ac3_51.mts", "mpegts", kStandard("libx264"), {"ac3", 48000, 6}, 1, false, 3.0}, Loud(0.81)},
    {{"loud_aac71.mp4", "mp4", kStandard("libx264"), {"aac", 48000, 8, 1024000}, 1, false, 3.0}, Loud(0.81)},
    {{"loud_pcm71.mkv", "matroska", kStandard("mpeg4"), {"pcm_s16le", 48000, 8}, 1, false, 3.0}, Loud(0.81)},
    // The same 5.1 with its tone on the front left channel alone, and on the centre (dialogue) alone.
    {{"loud_front_ac3_51.mts", "mpegts", kStandard("libx264"), {"ac3", 48000, 6}, 1, false, 3.0}, Loud(0.81, 0)},
    {{"loud_centre_ac3_51.mts", "mpegts", kStandard("libx264"), {"ac3", 48000, 6}, 1, false, 3.0}, Loud(0.81, 2)},
};

// Files joined from parts written one after the other: a transport stream whose program gains a
// second sound stream part-way and loses it again, after the time a reader probes the streams in
// and before the stretch at the end that it reads for the duration; and one whose sound goes from
// stereo to mono and back, a second each; and one whose clock jumps an hour ahead after its first
// second; and one whose clock goes 2 s back after 3 s (two captures spliced, a recorder restarted).
struct JoinedSpec
{
    const char* name;
    ClipSpec parts[3];
    bool latm = false; // the parts after the first carry their AAC sound in LATM
    // Each part's white pictures and tone at flashAt seconds of its own, for flashSeconds, black
    // pictures and a quiet hiss around them (0: the usual pattern and tone throughout).
    double flashAt = 0;
    double flashSeconds = 0;
};
// Three seconds of a PAL channel from `offset` seconds on, shown at the shape given.
constexpr ClipSpec PalPart(const char* name, const ShownShape& shape, double offset)
{
    return {name, "mpegts", kShownVideo("mpeg2video", 720, 576, shape), {"mp2", 44100, 2}, 1, false, 3.0, 0.0, false,
            true, offset};
}
// Three seconds of a CIF channel from `offset` seconds on, its sound as given.
constexpr ClipSpec CifPart(const char* name, const AudioSpec& audio, double offset)
{
    return {name, "mpegts", {"mpeg2video", 352, 288, 25, 0}, audio, 1, false, 3.0, 0.0, false, false, offset};
}
const JoinedSpec kJoined[] = {
    {"late_stream.ts",
     {{"late_stream.part1", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 6.0},
      {"late_stream.part2", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 2, false, 2.0, 0.0, false, false, 6.0},
      {"late_stream.part3", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 6.0, 0.0, false, false, 8.0}}},
    {"channel_switch.ts",
     {{"channel_switch.part1", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 1.0},
      {"channel_switch.part2",
       "mpegts",
       kSmall("mpeg2video"),
       {"mp2", 44100, 1},
       1,
       false,
       1.0,
       0.0,
       false,
       false,
       1.0},
      {"channel_switch.part3",
       "mpegts",
       kSmall("mpeg2video"),
       {"mp2", 44100, 2},
       1,
       false,
       1.0,
       0.0,
       false,
       false,
       2.0}}},
    {"time_jump.ts",
     {{"time_jump.part1", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 1.0},
      {"time_jump.part2", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 1.0, 0.0, false, false, 3601.0},
      {"time_jump.part3",
       "mpegts",
       kSmall("mpeg2video"),
       {"mp2", 44100, 2},
       1,
       false,
       1.0,
       0.0,
       false,
       false,
       3602.0}}},
    // A capture started in a silent ident: the programme's sound stream is added to the PMT at 3 s.
    {"sound_added.ts",
     {{"sound_added.part1", "mpegts", kSmall("mpeg2video"), kNoAudio, 0, false, 3.0},
      {"sound_added.part2", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 3.0, 0.0, false, false, 3.0},
      {}}},
    // A sound stream whose codec changes on its PID at 3 s, from MP2 to AC-3, as a channel's
    // programme after an advert.
    {"codec_change.ts",
     {{"codec_change.part1", "mpegts", kSmall("mpeg2video"), {"mp2", 48000, 2}, 1, false, 3.0},
      {"codec_change.part2", "mpegts", kSmall("mpeg2video"), {"ac3", 48000, 2}, 1, false, 3.0, 0.0, false, false, 3.0},
      {}}},
    // The same advert, after which the programme's sound comes back in MP2 at 6 s of 9.
    {"codec_change_back.ts",
     {{"codec_change_back.part1", "mpegts", kSmall("mpeg2video"), {"mp2", 48000, 2}, 1, false, 3.0},
      {"codec_change_back.part2",
       "mpegts",
       kSmall("mpeg2video"),
       {"ac3", 48000, 2},
       1,
       false,
       3.0,
       0.0,
       false,
       false,
       3.0},
      {"codec_change_back.part3",
       "mpegts",
       kSmall("mpeg2video"),
       {"mp2", 48000, 2},
       1,
       false,
       3.0,
       0.0,
       false,
       false,
       6.0}}},
    // A DVB-T2 channel whose sound changes on its stream at 3 s from MP2 to AAC in LATM.
    {"codec_change_latm.ts",
     {{"codec_change_latm.part1", "mpegts", kSmall("mpeg2video"), {"mp2", 48000, 2}, 1, false, 3.0},
      {"codec_change_latm.part2",
       "mpegts",
       kSmall("mpeg2video"),
       {"aac", 48000, 2},
       1,
       false,
       3.0,
       0.0,
       false,
       false,
       3.0},
      {}},
     true},
    // The same changes of a CIF channel, to AC-3 at 256 kbit/s (in whose frames an MP2 parser finds
    // false frames of its own), at 48 kHz and at 44.1 kHz (an advert from a CD master), and to AAC in
    // LATM, made to time the sound against the pictures: a white picture and the tone at 1.5 s and at
    // 4.5 s, 0.4 s each, black pictures and a quiet hiss around them.
    {"flash_change_ac3.ts",
     {CifPart("flash_change_ac3.part1", {"mp2", 48000, 2}, 0.0),
      CifPart("flash_change_ac3.part2", {"ac3", 48000, 2, 256000}, 3.0),
      {}},
     false,
     1.5,
     0.4},
    {"flash_change_ac3_44k.ts",
     {CifPart("flash_change_ac3_44k.part1", {"mp2", 48000, 2}, 0.0),
      CifPart("flash_change_ac3_44k.part2", {"ac3", 44100, 2, 256000}, 3.0),
      {}},
     false,
     1.5,
     0.4},
    {"flash_change_latm.ts",
     {CifPart("flash_change_latm.part1", {"mp2", 48000, 2}, 0.0),
      CifPart("flash_change_latm.part2", {"aac", 48000, 2}, 3.0),
      {}},
     true,
     1.5,
     0.4},
    // A radio channel's capture, MP2 sound alone, that lost its sound from 5 to 20 s of 30 (longer
    // than a jump of the clock is taken to be): the parts before and after the gap, their clock
    // carried on across it.
    {"radio_pause.ts",
     {{"radio_pause.part1", "mpegts", kNoVideo, {"mp2", 44100, 2}, 1, false, 5.0},
      {"radio_pause.part2", "mpegts", kNoVideo, {"mp2", 44100, 2}, 1, false, 5.0, 0.0, false, false, 20.0},
      {"radio_pause.part3", "mpegts", kNoVideo, {"mp2", 44100, 2}, 1, false, 5.0, 0.0, false, false, 25.0}}},
    // An SD channel that switches between 4:3 adverts and a widescreen programme: 720x576 MPEG-2
    // shown at 4:3, at 16:9 from 3 to 6 s, and at 4:3 again to 9 s, its clock carried on.
    {"shape_switch.ts",
     {PalPart("shape_switch.part1", kPal43, 0.0), PalPart("shape_switch.part2", kPal169, 3.0),
      PalPart("shape_switch.part3", kPal43, 6.0)}},
    // 0 to 2 s and 2 to 3 s, then 3 s more from 1 s: 150 pictures, the last 25 numbered 50 to 74.
    {"clock_back.ts",
     {{"clock_back.part1", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 2.0},
      {"clock_back.part2", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 1.0, 0.0, false, false, 2.0},
      {"clock_back.part3", "mpegts", kSmall("mpeg2video"), {"mp2", 44100, 2}, 1, false, 3.0, 0.0, false, false, 1.0}}},
};

// Broken files made from a generated clip (cut to a share of its bytes) or from nothing.
struct BrokenSpec
{
    const char* name;
    const char* source; // clip to cut, or nullptr for pseudo-random bytes
    int percent;        // share of the source's bytes kept
    long garbageBytes;
};
const BrokenSpec kBroken[] = {
    {"truncated.mp4", "clip_h264_aac.mp4", 50, 0},
    {"truncated.avi", "clip_mpeg4_mp3.avi", 60, 0},
    {"truncated.mkv", "clip_vorbis.mkv", 50, 0}, // its header still gives the whole length
    {"garbage.avi", nullptr, 0, 4096},
    {"empty.mp4", nullptr, 0, 0},
};
constexpr uint32_t kGarbageSeed = 0x52574d31;

struct FileCloser
{
    void operator()(FILE* f) const
    {
        fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes)
{
    FilePtr f(fopen(path.c_str(), "rb"));
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f.get())) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    return !ferror(f.get());
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FilePtr f(fopen(path.c_str(), "wb"));
    if (!f)
        return false;
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        return false;
    return fclose(f.release()) == 0;
}

bool WriteBroken(const BrokenSpec& spec, const std::string& dir, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (spec.source)
    {
        if (!ReadAll(dir + "/" + spec.source, bytes))
        {
            error = std::string("cannot read ") + spec.source;
            return false;
        }
        bytes.resize(bytes.size() * spec.percent / 100);
    }
    else
    {
        Lcg lcg(kGarbageSeed);
        for (long i = 0; i < spec.garbageBytes; ++i)
            bytes.push_back(lcg.NextByte());
    }
    if (!WriteAll(dir + "/" + spec.name, bytes))
    {
        error = "cannot write the file";
        return false;
    }
    return true;
}

bool WriteJoined(const JoinedSpec& spec, const std::string& dir, std::string& error)
{
    std::vector<uint8_t> bytes;
    for (const ClipSpec& part : spec.parts)
    {
        if (!part.name)
            continue; // fewer parts than the table holds
        std::string path = dir + "/" + part.name;
        ClipLayout layout;
        layout.latm = spec.latm && &part != &spec.parts[0];
        layout.flashAt = spec.flashAt;
        layout.flashSeconds = spec.flashSeconds;
        bool written = WriteClip(part, layout, path, error) && ReadAll(path, bytes);
        remove(path.c_str());
        if (!written)
        {
            error = std::string(part.name) + ": " + (error.empty() ? "cannot read the part" : error);
            return false;
        }
    }
    if (!WriteAll(dir + "/" + spec.name, bytes))
    {
        error = "cannot write the file";
        return false;
    }
    return true;
}

// A clip whose sound packets from a time on carry damaged times for a few packets in a row (their
// times jump ahead, the packets after them are back in step), as a weak signal leaves them in a
// capture: written as FLV, whose tags carry their times where they can be changed in place.
struct DamagedTimesSpec
{
    ClipSpec clip;
    int fromMs;  // the first sound packet at or after this time is damaged
    int count;   // sound packets damaged in a row
    int aheadMs; // added to their times
};
const DamagedTimesSpec kDamagedTimes[] = {
    {{"sound_damaged.flv", "flv", kSmall("flv"), kStereo("libmp3lame"), 1, false, 6.0}, 2000, 4, 5000},
};

bool WriteDamagedTimes(const DamagedTimesSpec& spec, const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!WriteClip(spec.clip, path, error) || !ReadAll(path, bytes))
        return false;
    // FLV: a 9-byte header and a 4-byte size, then tags: type, 3 bytes of size, 3 bytes of time in
    // milliseconds and a byte above them, 3 bytes of stream id, the data, and a 4-byte size.
    const size_t kTagHeader = 11;
    int damaged = 0;
    for (size_t at = 13; at + kTagHeader <= bytes.size() && damaged < spec.count;)
    {
        const size_t size = (size_t{bytes[at + 1]} << 16) | (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        uint32_t ms = (uint32_t{bytes[at + 7]} << 24) | (uint32_t{bytes[at + 4]} << 16) |
                      (uint32_t{bytes[at + 5]} << 8) | bytes[at + 6];
        if (bytes[at] == 8 && ms >= static_cast<uint32_t>(spec.fromMs))
        {
            ms += static_cast<uint32_t>(spec.aheadMs);
            bytes[at + 4] = static_cast<uint8_t>(ms >> 16);
            bytes[at + 5] = static_cast<uint8_t>(ms >> 8);
            bytes[at + 6] = static_cast<uint8_t>(ms);
            bytes[at + 7] = static_cast<uint8_t>(ms >> 24);
            ++damaged;
        }
        at += kTagHeader + size + 4;
    }
    if (damaged < spec.count)
    {
        error = "too few sound packets to damage";
        return false;
    }
    if (!WriteAll(path, bytes))
    {
        error = "cannot write the file";
        return false;
    }
    return true;
}

bool Wanted(const char* name, const std::vector<std::string>& only)
{
    if (only.empty())
        return true;
    for (const std::string& n : only)
        if (n == name)
            return true;
    return false;
}

int Report(const char* name, bool ok, const std::string& error, const std::string& path)
{
    if (ok)
        return 0;
    fprintf(stderr, "mkmedia: %s: %s\n", name, error.c_str());
    remove(path.c_str());
    return 1;
}
} // namespace
} // namespace mkmedia

int main(int argc, char** argv)
{
    using namespace mkmedia;
    if (argc < 2)
    {
        fprintf(stderr, "usage: mkmedia OUTDIR [NAME...]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    std::string dir = argv[1];
    std::vector<std::string> only(argv + 2, argv + argc);
    int failures = 0;
    for (const ClipSpec& clip : kClips)
    {
        if (!Wanted(clip.name, only))
            continue;
        std::string path = dir + "/" + clip.name, error;
        failures += Report(clip.name, WriteClip(clip, path, error), error, path);
    }
    for (const ClipSpec& clip : kShownClips)
    {
        if (!Wanted(clip.name, only))
            continue;
        std::string path = dir + "/" + clip.name, error;
        failures += Report(clip.name, WriteClip(clip, path, error), error, path);
    }
    for (const LaidOutSpec& laidOut : kLaidOut)
    {
        if (!Wanted(laidOut.clip.name, only))
            continue;
        std::string path = dir + "/" + laidOut.clip.name, error;
        failures += Report(laidOut.clip.name, WriteClip(laidOut.clip, laidOut.layout, path, error), error, path);
    }
    for (const SideClip& side : SideStreamClips())
    {
        if (!Wanted(side.clip.name, only))
            continue;
        std::string path = dir + "/" + side.clip.name, error;
        failures += Report(side.clip.name, WriteClip(side.clip, side.layout, path, error), error, path);
    }
    for (const RecorderClip& recorded : RecorderClips())
    {
        if (!Wanted(recorded.clip.name, only))
            continue;
        std::string path = dir + "/" + recorded.clip.name, error;
        failures += Report(recorded.clip.name, WriteClip(recorded.clip, recorded.layout, path, error), error, path);
    }
    for (const HdrClip& hdr : HdrClips())
    {
        if (!Wanted(hdr.name, only))
            continue;
        std::string path = dir + "/" + hdr.name, error;
        failures += Report(hdr.name, WriteHdrClip(hdr, path, error), error, path);
    }
    for (const ColourClip& colour : ColourClips())
    {
        if (!Wanted(colour.name, only))
            continue;
        std::string path = dir + "/" + colour.name, error;
        failures += Report(colour.name, WriteColourClip(colour, path, error), error, path);
    }
    for (const WeakSignalClip& weak : WeakSignalClips())
    {
        if (!Wanted(weak.clip.name, only))
            continue;
        std::string path = dir + "/" + weak.clip.name, error;
        failures += Report(weak.clip.name, WriteWeakSignal(weak, path, error), error, path);
    }
    for (const JoinedSpec& joined : kJoined)
    {
        if (!Wanted(joined.name, only))
            continue;
        std::string path = dir + "/" + joined.name, error;
        failures += Report(joined.name, WriteJoined(joined, dir, error), error, path);
    }
    for (const DamagedTimesSpec& damaged : kDamagedTimes)
    {
        if (!Wanted(damaged.clip.name, only))
            continue;
        std::string path = dir + "/" + damaged.clip.name, error;
        failures += Report(damaged.clip.name, WriteDamagedTimes(damaged, path, error), error, path);
    }
    for (const BrokenSpec& broken : kBroken)
    {
        if (!Wanted(broken.name, only))
            continue;
        std::string path = dir + "/" + broken.name, error;
        failures += Report(broken.name, WriteBroken(broken, dir, error), error, path);
    }
    return failures ? 1 : 0;
}
