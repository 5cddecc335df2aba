#include "engine/converter/TranscodeRun.h"

#include "engine/converter/InputStreamRecord.h"
#include "engine/converter/OutputStreamRecord.h"

TranscodeRun::~TranscodeRun()
{
    for (OutputStreamRecord* ost : outputStreams)
        delete ost;
    for (InputStreamRecord* ist : inputStreams)
        delete ist;
}
