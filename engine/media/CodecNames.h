// The names a user reads for the codecs the engine reports (the codec texts of MediaInfo, a
// decoder's name such as "h264" or "ac3"): "H.264", "AC-3". The task properties and the summary
// at the end of a conversion's log name codecs with them.
#pragma once

#include <string>

// The user's name of the codec, or the codec text itself when the table does not know it.
std::string CodecUserName(const char* codec);
// "H.264 video".
std::string VideoStreamText(const char* codec);
// "AC-3 sound, 6 channels" ("1 channel"; no count when channels is not above 0).
std::string AudioStreamText(const char* codec, int channels);
