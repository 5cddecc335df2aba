/*
 * Frees the decoder, frames and held packets that an input stream's record owns.
 */
#include "engine/converter/InputStreamRecord.h"

#include "engine/CodecLock.h"
#include "engine/converter/HdrToSdr.h"

// Defined here because deleting toSdr's converter needs HdrToSdr's full type, which the header
// only declares.
InputStreamRecord::~InputStreamRecord()
{
    if (decoder)
    {
        EngineCloseCodec(decoder);
        avcodec_free_context(&decoder);
    }
    av_frame_free(&frame);
    av_frame_free(&lastPicture);
    av_frame_free(&shownPicture);
    for (HeldPicture& held : heldPictures)
        av_frame_free(&held.frame);
    for (AVPacket*& held : heldCopies)
        av_packet_free(&held);
}
