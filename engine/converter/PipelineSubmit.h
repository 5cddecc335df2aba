// What the paths of the transcode loop hand the pipeline's stages (TranscodePipeline implements
// it): decoded pictures to a picture stage, encoder work to an encoder stage, the packets the job's
// thread wrote itself, and the output's size as the one-thread run would see it. The paths and the
// cut see this, not the pipeline.
#pragma once

#include <stdint.h>

struct EncodeWork;
struct InputStreamRecord;
struct OutputStreamRecord;
struct VideoWork;

class PipelineSubmit
{
  public:
    // The job's thread hands a decoded picture to its picture stage (each entry gets its place in
    // the output order now), or encoder work to an encoder stage; the picture stages hand theirs
    // on with the place already taken. Throw StageFailure when the pipeline was ended.
    virtual void SubmitVideo(InputStreamRecord* ist, VideoWork&& work) = 0;
    virtual void SubmitEncode(OutputStreamRecord* ost, EncodeWork&& work) = 0;
    // The first output file's size as the one-thread run would see it now. Far below the limit
    // the muxer's latest size serves; near it, waits until every packet so far is written.
    virtual int64_t OutputSizeNear(int64_t limit) = 0;
    // The job's thread: the packets it wrote itself (stream copy, subtitles) take their place.
    virtual void HandOverInline() = 0;

  protected:
    ~PipelineSubmit() = default;
};
