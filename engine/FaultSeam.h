// Places where the engine faults on purpose, for the tests of its fault handling: a test names one
// in g_transcodeFaultSeam and the next job that passes it faults there (nothing else sets it). Each
// place is passed once per run of a thread or once per codec open, never once per packet.
#pragma once

#include <atomic>

// kFaultJobThreadExit ends the job's thread at once, as a thread that died outside every guard
// would end. kFaultCodecOpen faults inside the codec lock of a one-thread codec open, and
// kFaultContextRelease inside the job lock and the codec lock of a run's release.
// kFaultRealMediaRead faults in a RealMedia job's first picture read, on the producer's session
// thread, where the reader decodes the source; kFaultRealMediaReadExit ends that thread there.
// kFaultDecorations faults where a job sets up its decorations from the user's files (logo
// pictures, subtitle file and font).
// kEndUnderEncoder faults nowhere: the encoder stage whose first piece of work the muxer waits for
// ends the pipeline there, waits until the muxer has left, and then does that work, as an encoder
// still busy when another stage fails does.
enum TranscodeFaultSeam
{
    kFaultNowhere,
    kFaultJobThread,
    kFaultPictureStage,
    kFaultEncodeStage,
    kFaultMuxStage,
    kFaultJobThreadExit,
    kFaultCodecOpen,
    kFaultContextRelease,
    kFaultRealMediaRead,
    kFaultRealMediaReadExit,
    kFaultDecorations,
    kEndUnderEncoder
};
extern std::atomic<int> g_transcodeFaultSeam;

// Faults (or ends the thread) when the seam names this place.
void FaultIfAsked(TranscodeFaultSeam where);

// Where the tests hold a job running: while this is not negative, a job's transcode loop that has
// taken that many turns takes no more and waits, running (or paused, or stopped, as it is told),
// counting the turns it waits; nothing else sets it. The tests catch a job under way so, however
// fast or slow the machine converts, and count its turns rather than the time it takes.
extern std::atomic<long> g_transcodeTurnLimit;

// Steps of a job's start and run where the tests end it on purpose. A test's hook, called on the
// thread that reaches a step, may hold that thread there until the job is asked to stop: the stop
// then comes at that very moment, however fast the machine is. Nothing else sets the hook.
enum JobStep
{
    kStepDecorationsMade,   // the job's thread, after the watermark and the logo are loaded
    kStepSubtitlesMade,     // the job's thread, after the subtitles and their font are loaded
    kStepRunOpened,         // the job's thread, with the source and the output open
    kStepStageStarting,     // each stage thread, before it takes its first work
    kStepFirstPictureReady, // the job's thread, before it hands its first picture on
    kStepFirstPictureDrawn, // the thread that draws the decorations, after the first picture
};
typedef void (*JobStepHook)(JobStep step);
extern std::atomic<JobStepHook> g_jobStepHook;

void PassJobStep(JobStep step);
