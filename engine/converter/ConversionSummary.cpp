/*
 * Turns finished outputs into the closing lines of a job's log by comparing their media
 * information with the source's. The ConversionSummary overloads gather one MediaInfo per output,
 * plus the stored frame of the first, and all end in Summary, which writes what was made and then
 * each difference from the source or note from the job. Outputs must be complete on disk before
 * they are read back. A file that cannot be read only changes the text here;
 * WrittenOutputsReadBack is the check whose result tells the job that it failed. Nothing is kept
 * between calls.
 */
#include "engine/converter/ConversionSummary.h"

#include "engine/Engine.h"
#include "engine/MediaOpen.h"
#include "engine/converter/CommandLine.h"
#include "engine/converter/TranscodeContext.h"
#include "common/SegmentParts.h"
#include "engine/media/CodecNames.h"
#include "engine/media/MediaInfo.h"
#include "engine/media/ShownPicture.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Frame rates closer than this are the same rate (29.97 and 30000/1001 alike).
const double kSameFrameRate = 0.01;
// Silence before the sound shorter than this is a coder's priming, not a late start: not noted.
const double kNotedSilence = 0.1;

// The attribute makes the compiler check each call's arguments against its format. It stands on a
// declaration of its own because GCC does not accept it in this place on a definition.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Writes at most 511 characters and the ending zero; a longer text is cut there, not overrun.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "4.2 MB", "812 KB", "530 bytes".
std::string SizeText(int64_t bytes)
{
    // Units are binary: 1048576 bytes give "1.0 MB", and 831488 bytes, 812 times 1024, give "812
    // KB".
    if (bytes >= 1024 * 1024)
        return Printed("%.1f MB", bytes / (1024.0 * 1024.0));
    if (bytes >= 1024)
        return Printed("%.0f KB", bytes / 1024.0);
    return Printed("%lld bytes", static_cast<long long>(bytes));
}

// "00:01:05.40".
std::string LengthText(double microseconds)
{
    // The whole length is rounded before it is split, so that a carry reaches the minutes:
    // 59996000 microseconds become 6000 hundredths and print as 00:01:00.00. Rounding the seconds
    // alone could print 60 of them.
    const long long hundredths = llround(microseconds / 10000.0);
    return Printed("%02lld:%02lld:%02lld.%02lld", hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                   hundredths % 100);
}

std::string ChannelsName(int channels)
{
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : Printed("%d channels", channels);
}

bool Read(const std::string& path, MediaInfo* info)
{
    // Callers pass an uninitialised MediaInfo and rely on this clearing: a field the engine does
    // not fill reads as zero, false or empty text.
    std::memset(info, 0, sizeof *info);
    return EngineGetMediaInfo(path.c_str(), info) == 0;
}

// The length a raw AAC file (ADTS) of our own holds: 1024 samples a raw block, at its header's
// rate, counted frame by frame. Its media information estimates the length from the bit rate of
// its first frames, which a stretch of silent frames (a copied pause filled) makes far too short
// (16.24 s for 30 s). Other files keep their media information's length.
void TakeRawAacLength(const std::string& path, MediaInfo* info)
{
    const int kAacBlockSamples = 1024;
    // The information already read rules out most files cheaply, before this one is opened a
    // second time.
    if (!info->hasAudio || info->hasVideo || std::strcmp(info->audioCodec, "aac") != 0)
        return;
    media::FormatPtr file = media::OpenMediaFile(path.c_str());
    // FFmpeg's demuxer for raw ADTS is named "aac"; AAC inside MP4 or Matroska has another demuxer
    // and keeps its length.
    if (!file || std::strcmp(file->iformat->name, "aac") != 0 || file->nb_streams != 1)
        return;
    const int rate = file->streams[0]->codecpar->sample_rate;
    media::PacketPtr packet(av_packet_alloc());
    // The rate is the divisor below, so without a positive one the estimated length stays.
    if (rate <= 0 || !packet)
        return;
    int64_t samples = 0;
    // The end of the file and a read error both end the loop; the blocks counted until then give
    // the length.
    while (av_read_frame(file.get(), packet.get()) >= 0)
    {
        // An ADTS header's last two bits count its raw blocks less one.
        const bool headed = packet->size >= 7 && packet->data[0] == 0xFF && (packet->data[1] & 0xF6) == 0xF0;
        // The mask 0xF6 skips the header bits for the MPEG version and the checksum, which may be
        // either value. Last bits of 0 mean one block, 1024 samples; 3 means four, 4096 samples. A
        // packet without a header counts as one block.
        samples += kAacBlockSamples * (headed ? (packet->data[6] & 3) + 1 : 1);
        // Each successful read hands over a new reference to the packet's data, which must be
        // dropped before the next read.
        av_packet_unref(packet.get());
    }
    // Multiplying before dividing keeps the fraction of a second: 1292 blocks at 44100 Hz are
    // 1323008 samples, or 30000181 microseconds. With no samples counted, the estimate stays.
    if (samples > 0)
        info->duration = samples * kMicrosecondsPerSecond / rate;
}

// The frame a written file stores for its main picture. The media information gives the size a
// player shows, which differs where the pixels are not square (VCD and DVD frames): the summary
// names the stored frame, the size the target asks for, and the shown size beside it.
struct StoredFrame
{
    int width = 0, height = 0;
    int turn = 0; // degrees a player turns the pictures clockwise (a copy's display matrix)
};

StoredFrame ReadStoredFrame(const std::string& path, const MediaInfo& info)
{
    StoredFrame frame;
    // The shown size is the fallback: if the file does not open or names no stored size, the frame
    // equals the shown one and FrameText adds nothing to it.
    frame.width = info.width;
    frame.height = info.height;
    if (!info.hasVideo)
        return frame;
    media::FormatPtr file = media::OpenMediaFile(path.c_str());
    // An index of -1 covers both a file that did not open and one without a main picture, so the
    // test below also guards every use of the file.
    const int index = file ? media::MainPictureStream(file.get()) : -1;
    if (index >= 0 && file->streams[index]->codecpar->width > 0 && file->streams[index]->codecpar->height > 0)
    {
        frame.width = file->streams[index]->codecpar->width;
        frame.height = file->streams[index]->codecpar->height;
        frame.turn = media::StreamTurn(file->streams[index]);
    }
    return frame;
}

// "352 x 288", or "352 x 288" and how it is shown where that differs: " shown at 704 x 288" (or in
// brackets), " shown turned 90 degrees, at 176 x 320".
std::string FrameText(const StoredFrame& frame, const MediaInfo& info, bool bracketed)
{
    std::string text = Printed("%d x %d", frame.width, frame.height);
    std::string shown;
    if (frame.turn)
        shown = Printed("shown turned %d degrees", frame.turn);
    // A turn of 180 degrees can leave both sizes equal, and then the turn is named alone. Without
    // a turn the text has to begin with "shown" itself.
    if (frame.width != info.width || frame.height != info.height)
        shown += Printed("%sat %d x %d", frame.turn ? ", " : "shown ", info.width, info.height);
    if (!shown.empty())
        text += bracketed ? " (" + shown + ")" : " " + shown;
    return text;
}

// Declared early because the public functions call it before its definition, which stands in this
// file's second unnamed namespace; both blocks are the same namespace.
std::vector<std::string> Summary(const std::string& source, const std::vector<std::string>& outputs,
                                 const std::vector<MediaInfo>& parts, const StoredFrame& firstFrame,
                                 const SummaryNotes& notes);
} // namespace

std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs)
{
    // The names double as the paths to read, and the default notes add no lines.
    return ConversionSummary(source, outputs, outputs);
}

std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs,
                                           const std::vector<std::string>& files, const SummaryNotes& notes)
{
    std::vector<std::string> unread;
    std::vector<std::string> names;
    std::vector<MediaInfo> parts;
    StoredFrame firstFrame;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const std::string& output = outputs[i];
        // A list of files shorter than the outputs is allowed: the rest are read under their own
        // names.
        const std::string& file = i < files.size() ? files[i] : output;
        MediaInfo info;
        if (!Read(file, &info))
        {
            unread.push_back("Written: " + output + " (it cannot be read back)");
            continue;
        }
        TakeRawAacLength(file, &info);
        // Must run before the push below. It picks the first output that could be read, the same
        // one that Summary takes as parts.front(), even where earlier outputs failed.
        if (parts.empty())
            firstFrame = ReadStoredFrame(file, info);
        // Names and parts grow together, skipping unreadable outputs, so that Summary finds them
        // of equal size and in step.
        names.push_back(output);
        parts.push_back(info);
    }
    std::vector<std::string> lines = Summary(source, names, parts, firstFrame, notes);
    // Unreadable outputs come first. If none could be read, Summary returns nothing and these are
    // the only lines.
    lines.insert(lines.begin(), unread.begin(), unread.end());
    return lines;
}

std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs,
                                           const std::vector<MediaInfo>& parts)
{
    StoredFrame frame;
    if (!parts.empty())
    {
        // The outputs are not opened here, so the described size serves as the stored one and no
        // separate shown size is printed.
        frame.width = parts.front().width;
        frame.height = parts.front().height;
    }
    return Summary(source, outputs, parts, frame, SummaryNotes());
}

namespace
{
std::vector<std::string> Summary(const std::string& source, const std::vector<std::string>& outputs,
                                 const std::vector<MediaInfo>& parts, const StoredFrame& firstFrame,
                                 const SummaryNotes& notes)
{
    std::vector<std::string> lines;
    // Names and parts are paired by index below; lists that do not match give no lines at all.
    if (parts.empty() || parts.size() != outputs.size())
        return lines;
    int64_t bytes = 0;
    double length = 0;
    for (const MediaInfo& info : parts)
    {
        bytes += info.fileSize;
        length += info.duration;
    }
    if (outputs.size() == 1)
        lines.push_back("Written: " + outputs.front() + ", " + SizeText(bytes) + ", " + LengthText(length));
    else
    {
        lines.push_back(Printed("Written in %d parts, %s in all, %s:", static_cast<int>(outputs.size()),
                                SizeText(bytes).c_str(), LengthText(length).c_str()));
        for (size_t i = 0; i < outputs.size() && i < parts.size(); ++i)
            lines.push_back(Printed("  part %d: %s, %s, %s", static_cast<int>(i + 1), outputs[i].c_str(),
                                    SizeText(parts[i].fileSize).c_str(), LengthText(parts[i].duration).c_str()));
    }
    // The first part speaks for all of them: its streams alone are described and compared with the
    // source, while size and length are summed over every part.
    const MediaInfo& out = parts.front();
    if (out.hasVideo)
    {
        std::string line = "  video: " + VideoStreamText(out.videoCodec) + ", " + FrameText(firstFrame, out, false);
        if (out.frameRate > 0)
            line += Printed(", %.2f fps", out.frameRate);
        lines.push_back(line);
    }
    if (out.hasAudio)
        lines.push_back("  sound: " + AudioStreamText(out.audioCodec, out.channels) +
                        Printed(", %d Hz", out.sampleRate));

    MediaInfo in;
    // Without the source there is nothing to compare, so the lines end here, with no "Changed on
    // the way" line and none of the job's notes.
    if (!Read(source, &in))
        return lines;
    std::vector<std::string> changes;
    // Only a loss of channels is named; mono written as stereo adds no line.
    if (in.hasAudio && out.hasAudio && in.channels > out.channels && out.channels > 0)
        changes.push_back(Printed("the sound's %s mixed down to %s", ChannelsName(in.channels).c_str(),
                                  ChannelsName(out.channels).c_str()));
    if (in.hasAudio && out.hasAudio && in.sampleRate > 0 && out.sampleRate > 0 && in.sampleRate != out.sampleRate)
        changes.push_back(Printed("the sample rate adapted from %d Hz to %d Hz", in.sampleRate, out.sampleRate));
    // 29.97 against 30000/1001 differs by about 0.00003 and is passed over; 23.976 against 24
    // differs by 0.024 and is named.
    if (in.hasVideo && out.hasVideo && in.frameRate > 0 && out.frameRate > 0 &&
        std::fabs(in.frameRate - out.frameRate) > kSameFrameRate)
        changes.push_back(Printed("the frame rate adapted from %.2f fps to %.2f fps", in.frameRate, out.frameRate));
    // Compares the sizes as shown, so a copy with non-square pixels that shows at the source's
    // size is no change, though its stored frame differs.
    if (in.hasVideo && out.hasVideo && (in.width != out.width || in.height != out.height))
        changes.push_back(Printed("the picture size adapted from %d x %d to ", in.width, in.height) +
                          FrameText(firstFrame, out, true));
    if (in.hasVideo && out.hasVideo && in.dynamicRange[0] && !out.dynamicRange[0])
        changes.push_back(Printed("the picture tone-mapped from %s to SDR (BT.709)", in.dynamicRange));
    if (in.hasVideo && !out.hasVideo)
        changes.push_back("the video left out");
    if (notes.pictureAsked && !in.hasVideo && !out.hasVideo && out.hasAudio)
        changes.push_back("the video left out, as the source has none");
    if (notes.soundTrackTaken > 0 && notes.soundTracks > 1 && out.hasAudio)
        changes.push_back(Printed("the sound taken from the source's sound track %d of %d, the others left out",
                                  notes.soundTrackTaken, notes.soundTracks));
    if (notes.emptySoundLeftOut && out.hasVideo && !out.hasAudio)
        changes.push_back("the sound left out, as the source has none");
    // Limited to outputs of sound alone. The limit itself counts: 0.1 s is named, 0.05 s is not.
    if (!out.hasVideo && out.hasAudio && notes.leadingSilence >= kNotedSilence)
        changes.push_back(
            Printed("the first %.2f s are silence, before the source's sound starts", notes.leadingSilence));
    if (out.hasAudio && notes.pauseSilence >= kNotedSilence)
        changes.push_back(Printed("%.2f s of silence put where the source's sound pauses, so that the sound after "
                                  "each pause keeps its time",
                                  notes.pauseSilence));
    if (out.hasAudio && notes.damagedSoundFrames > 0)
        changes.push_back(Printed("%d damaged sound frame%s left out", notes.damagedSoundFrames,
                                  notes.damagedSoundFrames == 1 ? "" : "s"));
    if (out.hasAudio && notes.lostSoundFilled > 0)
        changes.push_back(Printed("%.2f s of lost sound filled with silence, so that the sound after it keeps its time",
                                  notes.lostSoundFilled));
    if (out.hasVideo && notes.trimPicturesKept > 0)
        changes.push_back(Printed("%d picture%s (%.2f s) before the source's trim kept, as a copied picture can start "
                                  "only at a key picture: convert the picture instead of copying it to start exactly "
                                  "at the trim",
                                  notes.trimPicturesKept, notes.trimPicturesKept == 1 ? "" : "s",
                                  notes.trimSecondsKept));
    // "Nothing" is claimed only once the source was read and neither the comparison nor the notes
    // gave a change.
    if (changes.empty())
        lines.push_back("Changed on the way: nothing");
    else
        for (const std::string& change : changes)
            lines.push_back("Changed on the way: " + change);
    return lines;
}
} // namespace

std::string PauseSilenceNote(double from, double to, bool part, const std::string& partName)
{
    // The name and its colon appear only for a part that has a name: part "a.mp4" from 1 to 2.5
    // gives "a.mp4: Silence put in from 1.00 s to 2.50 s of this part", and so on.
    return Printed("%s%sSilence put in from %.2f s to %.2f s of %s, where the source's sound pauses",
                   part ? partName.c_str() : "", part && !partName.empty() ? ": " : "", from, to,
                   part ? "this part" : "the output");
}

bool WrittenOutputsReadBack(const std::vector<WrittenOutput>& outputs,
                            const std::function<void(const std::string&)>& log)
{
    bool read = true;
    for (const WrittenOutput& output : outputs)
    {
        MediaInfo info;
        // Opening is not enough: a file with neither picture nor sound fails too. The loop goes on
        // after a failure so that every bad output gets its line; an empty list counts as read.
        if (Read(output.Path(), &info) && (info.hasVideo || info.hasAudio))
            continue;
        log(output.unixPath + ": it cannot be read back (no player would open it); the conversion failed");
        read = false;
    }
    return read;
}

std::vector<std::string> WrittenOutputNames(const char* outputPath, const char* arguments, size_t count)
{
    std::vector<std::string> names;
    const bool parts = IsSegmentedJob(arguments);
    // Parts are numbered from 1. Without a split, each of the count entries is the same output
    // path.
    for (size_t i = 0; i < count; ++i)
        names.push_back(parts ? SegmentFileName(outputPath, int(i) + 1) : outputPath);
    return names;
}
