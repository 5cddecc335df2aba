#include "engine/converter/ConversionSummary.h"

#include "engine/Engine.h"
#include "engine/converter/CommandLine.h"
#include "common/SegmentParts.h"
#include "engine/media/CodecNames.h"
#include "engine/media/MediaInfo.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
const double kMicrosecondsPerSecond = 1000000.0;
// Frame rates closer than this are the same rate (29.97 and 30000/1001 alike).
const double kSameFrameRate = 0.01;

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "4.2 MB", "812 KB", "530 bytes".
std::string SizeText(int64_t bytes)
{
    if (bytes >= 1024 * 1024)
        return Printed("%.1f MB", bytes / (1024.0 * 1024.0));
    if (bytes >= 1024)
        return Printed("%.0f KB", bytes / 1024.0);
    return Printed("%lld bytes", static_cast<long long>(bytes));
}

// "00:01:05.40".
std::string LengthText(double microseconds)
{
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
    std::memset(info, 0, sizeof *info);
    return EngineGetMediaInfo(path.c_str(), info) == 0;
}
} // namespace

std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs)
{
    return ConversionSummary(source, outputs, outputs);
}

std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs,
                                           const std::vector<std::string>& files)
{
    std::vector<std::string> unread;
    std::vector<std::string> names;
    std::vector<MediaInfo> parts;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const std::string& output = outputs[i];
        MediaInfo info;
        if (!Read(i < files.size() ? files[i] : output, &info))
        {
            unread.push_back("Written: " + output + " (it cannot be read back)");
            continue;
        }
        names.push_back(output);
        parts.push_back(info);
    }
    std::vector<std::string> lines = ConversionSummary(source, names, parts);
    lines.insert(lines.begin(), unread.begin(), unread.end());
    return lines;
}

std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs,
                                           const std::vector<MediaInfo>& parts)
{
    std::vector<std::string> lines;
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
    const MediaInfo& out = parts.front();
    if (out.hasVideo)
    {
        std::string line = "  video: " + VideoStreamText(out.videoCodec) + Printed(", %d x %d", out.width, out.height);
        if (out.frameRate > 0)
            line += Printed(", %.2f fps", out.frameRate);
        lines.push_back(line);
    }
    if (out.hasAudio)
        lines.push_back("  sound: " + AudioStreamText(out.audioCodec, out.channels) +
                        Printed(", %d Hz", out.sampleRate));

    MediaInfo in;
    if (!Read(source, &in))
        return lines;
    std::vector<std::string> changes;
    if (in.hasAudio && out.hasAudio && in.channels > out.channels && out.channels > 0)
        changes.push_back(Printed("the sound's %s mixed down to %s", ChannelsName(in.channels).c_str(),
                                  ChannelsName(out.channels).c_str()));
    if (in.hasAudio && out.hasAudio && in.sampleRate > 0 && out.sampleRate > 0 && in.sampleRate != out.sampleRate)
        changes.push_back(Printed("the sample rate adapted from %d Hz to %d Hz", in.sampleRate, out.sampleRate));
    if (in.hasVideo && out.hasVideo && in.frameRate > 0 && out.frameRate > 0 &&
        std::fabs(in.frameRate - out.frameRate) > kSameFrameRate)
        changes.push_back(Printed("the frame rate adapted from %.2f fps to %.2f fps", in.frameRate, out.frameRate));
    if (in.hasVideo && out.hasVideo && (in.width != out.width || in.height != out.height))
        changes.push_back(
            Printed("the picture size adapted from %d x %d to %d x %d", in.width, in.height, out.width, out.height));
    if (in.hasVideo && !out.hasVideo)
        changes.push_back("the video left out");
    if (changes.empty())
        lines.push_back("Changed on the way: nothing");
    else
        for (const std::string& change : changes)
            lines.push_back("Changed on the way: " + change);
    return lines;
}

bool WrittenOutputsReadBack(const std::vector<WrittenOutput>& outputs,
                            const std::function<void(const std::string&)>& log)
{
    bool read = true;
    for (const WrittenOutput& output : outputs)
    {
        MediaInfo info;
        if (Read(output.unixPath, &info) && (info.hasVideo || info.hasAudio))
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
    for (size_t i = 0; i < count; ++i)
        names.push_back(parts ? SegmentFileName(outputPath, int(i) + 1) : outputPath);
    return names;
}
