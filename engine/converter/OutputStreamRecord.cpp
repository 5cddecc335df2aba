/*
 * Frees the scaler, resampler, frames, sound queue, filters and pass log that an output stream's
 * record holds.
 */
#include "engine/converter/OutputStreamRecord.h"

#include "engine/converter/PathCommon.h"

OutputStreamRecord::~OutputStreamRecord()
{
    sws_freeContext(scaler);
    FreeFrame(picture);
    for (AVFrame*& spare : sparePictures)
        FreeFrame(spare);
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    if (fifo)
        av_audio_fifo_free(fifo);
    FreeFrame(convertedFrame);
    for (SteppedSound& held : steppedSound)
        FreeFrame(held.frame);
    // fclose must not be given null, which sws_freeContext and swr_free accept.
    if (passLogFile)
        fclose(passLogFile);
    for (AVBSFContext*& filter : filters)
        av_bsf_free(&filter);
    av_packet_free(&packet);
}
