// One input file of a transcode run: whether it has ended, the streams the run knows of it, and the
// parsers of its sound streams whose codec changes on the way.
#pragma once

#include "engine/converter/ParserSwitch.h"

struct InputFileRecord
{
    int atEnd = 0;
    int tryAgain = 0;
    // Streams the run has records of. A demuxer may add streams while it reads (a transport
    // stream whose program gains a stream part-way): their packets are not the run's.
    int streamCount = 0;
    // The file's sound streams whose codec changes on the way get a parser for the new codec.
    ParserSwitch parsers;
};
