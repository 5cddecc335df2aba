// Sound streams that a transport stream's programme adds part-way, whose rate and channels the
// probe did not learn: the converter's input opening reads them from the stream's first sound.
#pragma once

struct AVFormatContext;

// Fills in the rate, channels and sample format of each sound stream of `input` that the probe
// left without them, from the first frame a second reading of the file (`unixName`) decodes of it.
// Streams whose sound cannot be read within the first minutes keep what they had.
void FillLateSoundParameters(AVFormatContext* input, const char* unixName);
