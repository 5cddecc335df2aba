// A file a job wrote, with the bytes its writer left in it. A job checks each of its files this
// way before it calls itself done: a folder removed under a running job, or a file replaced by a
// folder, must not end "done" with no file anywhere. Call on a Win32 thread.
// A job writes each file under a name of its own beside it and puts it in place once it is
// finished: a job that fails or is stopped leaves the file already at the name as it was.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

struct WrittenOutput
{
    std::string unixPath;
    int64_t bytes = -1;    // -1: not known (yet)
    std::string shownName; // as the user gave it; empty: the Unix path
    // Where the file is written until it is finished and put in place at unixPath (empty: it is
    // there, put in place or written under its own name).
    std::string tempPath;

    // Where the file is now.
    const std::string& Path() const
    {
        return tempPath.empty() ? unixPath : tempPath;
    }
};

// The name beside the output that a job writes it under until it is finished: the output's name,
// this writer's tag and the output's extension ("clip.mp4.4242-7.mp4"), so that what picks a format
// or a codec by the extension picks as for the output; beside the file a link at the output's path
// leads to (OutputTarget). No file is at that name yet. Empty where the output is written under its
// own name: a device (/dev/null) or a folder in the way (whose open says so). A job that writes
// several files on the way to its output (the DPG job's streams) gives each its own `extension`.
std::string TempOutputPath(const std::string& outputPath, const char* extension = nullptr);

// The file a path names for writing, which a finished output replaces: the file a link leads to (a
// file renamed over the link would replace the link, not write through it), else the path itself.
std::string OutputTarget(const std::string& outputPath);

// Puts a finished file in place under its own name, in one step, replacing what is there; a file
// replaced keeps its permissions. 0, or the errno of the failure.
int PutOutputInPlace(const std::string& tempPath, const std::string& outputPath);

// True when a regular file holding data is at the path: what an unfinished output never replaces.
bool HoldsData(const std::string& path);

// The end of the line that tells a file was removed, where a file holding data is at its own name:
// that file was not touched.
const char kPriorFileKeptNote[] = "; the file already there is kept as it was";

// True when a regular file of exactly output.bytes bytes is at the path. Otherwise false, and
// *reason says in words what is there instead.
bool WrittenOutputInPlace(const WrittenOutput& output, std::string* reason);

// Keeps in *outputs the files that are in place and drops the others (they are no longer the job's
// to remove), each with a line "<path>: <reason>; the conversion failed" to log. True when all were.
bool KeepWrittenOutputsInPlace(std::vector<WrittenOutput>* outputs, const std::function<void(const std::string&)>& log);
