// How a job split by a time or size limit names and bounds its parts. The converter and the
// RealMedia producer write the parts, the program reserves and cleans up their names: all of them
// take the rules from here.
#pragma once

#include <string>

// A job limited by time or size writes numbered parts beside its output path instead of the output
// itself: "clip - 01.mp4", "clip - 02.mp4", ... (stem, number, extension without its ".").
const char kSegmentNameFormat[] = "%s - %0.2d.%s";

// A limit reached less than this (seconds) before the source's end leaves the rest in the part being
// written rather than in a part of a few frames of its own.
const double kShortestSegmentSeconds = 0.5;

// The path of the part with that number (from 1) of an output path, Unix or Win32: "clip.rm" and 2
// give "clip - 02.rm". Empty when the file name has no extension.
std::string SegmentFileName(const std::string& outputPath, int number);
