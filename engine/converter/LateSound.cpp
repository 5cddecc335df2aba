#include "engine/converter/LateSound.h"

#include "engine/MediaOpen.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace
{
// Packets a second reading goes through before it gives up on a stream's first sound.
const int kMostPacketsRead = 100000;

bool LacksSoundParameters(const AVStream* st)
{
    const AVCodecParameters* par = st->codecpar;
    return par->codec_type == AVMEDIA_TYPE_AUDIO && (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0);
}

// Decodes the first frame of stream `index` of the second reading, with the codec its parser
// found; false when none comes.
bool FirstSoundFrame(AVFormatContext* scan, int index, AVFrame* frame, AVCodecID* codec)
{
    media::PacketPtr packet(av_packet_alloc());
    media::CodecPtr decoder;
    for (int read = 0; packet && read < kMostPacketsRead && av_read_frame(scan, packet.get()) >= 0; ++read)
    {
        const bool ours = packet->stream_index == index;
        if (ours && (!decoder || decoder->codec_id != scan->streams[index]->codecpar->codec_id))
            decoder = media::OpenStreamDecoder(scan->streams[index]);
        const bool sent = ours && decoder && avcodec_send_packet(decoder.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (sent && avcodec_receive_frame(decoder.get(), frame) >= 0 && frame->sample_rate > 0 &&
            frame->ch_layout.nb_channels > 0)
        {
            *codec = decoder->codec_id;
            return true;
        }
    }
    return false;
}
} // namespace

void FillLateSoundParameters(AVFormatContext* input, const char* unixName)
{
    // Only MPEG transport and program streams, whose streams appear as they are read (a programme's
    // table, a stream's first packet), have streams the probe found before their first sound.
    if (!input->iformat || !(input->iformat->flags & AVFMT_TS_DISCONT))
        return;
    for (unsigned s = 0; s < input->nb_streams; ++s)
    {
        AVStream* st = input->streams[s];
        if (!LacksSoundParameters(st))
            continue;
        // The second reading is not probed: a transport stream's demuxer makes the streams in the
        // order the programme lists them, as the first did.
        AVFormatContext* opened = nullptr;
        if (avformat_open_input(&opened, unixName, input->iformat, nullptr) < 0)
            return;
        media::FormatPtr scan(opened);
        media::FramePtr frame(av_frame_alloc());
        AVCodecID codec = AV_CODEC_ID_NONE;
        if (!frame || !FirstSoundFrame(scan.get(), static_cast<int>(s), frame.get(), &codec))
            continue;
        AVCodecParameters* par = st->codecpar;
        par->codec_id = codec;
        par->sample_rate = frame->sample_rate;
        par->format = frame->format;
        par->frame_size = frame->nb_samples;
        av_channel_layout_uninit(&par->ch_layout);
        av_channel_layout_copy(&par->ch_layout, &frame->ch_layout);
    }
}
