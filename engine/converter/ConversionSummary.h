// The lines that end a finished conversion's log: what was written (the file or its parts, the
// size, the length, each kind of stream) and what was changed on the way (sound mixed down, a
// frame rate, a picture size or a sample rate adapted), read back from the files themselves. A
// picture is named by the frame the file stores, with the size a player shows it at beside it
// where its pixels are not square, and the turn a player gives it where the file says so (a copy
// of a phone's portrait clip).
// The FFmpeg and RealMedia jobs write them when they end done.
#pragma once

#include "engine/WrittenOutput.h"

#include <functional>
#include <string>
#include <vector>

struct MediaInfo;

// The summary of a conversion of the source into the outputs (one file, or its parts in order).
std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs);
// What a job tells its summary beyond what the files show (each zero or false: nothing to say).
// `leadingSilence` is the seconds of silence the conversion put before sound that starts after
// the source's start: an output of sound alone says so, since nothing shows why it starts silent.
// `pictureAsked`: the target writes video, so that an output of sound alone from a source without
// any (a song, with or without a cover picture) says why it has none. `emptySoundLeftOut`: the
// source's sound streams hold no sound and were left out, so that an output of pictures alone says why.
// `soundTrackTaken` of `soundTracks`: the source has several sound tracks, the sound was taken from
// that one (from 1) and the others were left out (0: not said). `pauseSilence`: the seconds of
// silence put into pauses of the source's sound. `damagedSoundFrames`: damaged frames of copied
// sound left out; `lostSoundFilled`: the seconds of silent frames put in for copied sound the
// source lost, where the target keeps no times for its sound (all parts of a split together).
// `trimPicturesKept`: copied pictures before the source's trim (an edit list's cut between key
// pictures) that the output shows, as a copy starts only at a key picture, for `trimSecondsKept`.
struct SummaryNotes
{
    double leadingSilence = 0.0;
    bool pictureAsked = false;
    bool emptySoundLeftOut = false;
    int soundTrackTaken = 0;
    int soundTracks = 0;
    double pauseSilence = 0.0;
    int damagedSoundFrames = 0;
    double lostSoundFilled = 0.0;
    int trimPicturesKept = 0;
    double trimSecondsKept = 0.0;
};

// The same with each output read back from the file its job wrote (files[i], its Unix path): the
// name the user gave a part need not open it (a part of an output known by its short name).
std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs,
                                           const std::vector<std::string>& files,
                                           const SummaryNotes& notes = SummaryNotes());
// The same for outputs their job has described itself (a file FFmpeg cannot read back as it is,
// such as a DPG file): parts[i] describes outputs[i].
std::vector<std::string> ConversionSummary(const std::string& source, const std::vector<std::string>& outputs,
                                           const std::vector<MediaInfo>& parts);

// The log's note of silence put where the source's sound pauses, from and to in seconds of the
// output (or of the part being written, where the output is split), without a line end.
std::string PauseSilenceNote(double from, double to, bool part, const std::string& partName);

// True when every output opens as media again. A file that does not (a container too short for
// its own format to recognise) is no result: each gets a line "<path>: it cannot be read back;
// the conversion failed" to log, and the job fails.
bool WrittenOutputsReadBack(const std::vector<WrittenOutput>& outputs,
                            const std::function<void(const std::string&)>& log);

// The names of a job's outputs as the user gave them: the output path itself, or its numbered parts
// when the arguments split the output.
std::vector<std::string> WrittenOutputNames(const char* outputPath, const char* arguments, size_t count);
