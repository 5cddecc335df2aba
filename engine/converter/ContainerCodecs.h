// Which codecs a target container can name, so that a copied stream it cannot is refused in words
// before anything is written: the transcode loop asks for each copied picture and sound stream.
#pragma once

extern "C"
{
#include <libavcodec/codec_id.h>
}

struct AVCodecParameters;
struct AVOutputFormat;

// Whether the container names the codec of a copied stream so that a player can read it back: the
// muxer's own tag tables answer where they do (with the codecs their header refuses all the same
// taken out); where they do not (a transport or program stream, Ogg and the raw formats, which
// write any codec as data), a list of our own, or the muxer's own codecs alone. Sound whose rate
// the container cannot name with that codec (PCM in FLV, at four rates alone) is not named either.
bool ContainerNamesCodec(const AVOutputFormat* format, const AVCodecParameters* par);

// Whether the format is of the MP4 family (MP4, MOV, 3GP, ...), whose muxer writes a copied stream's
// display matrix into its track header and starts a track that begins before zero with an edit list
// of its own, which hides what lies before zero.
bool IsMp4Family(const AVOutputFormat* format);

// The bitstream filter that a copied picture stream needs before the container can hold it, or null:
// H.264 and HEVC stored with length fields before their units (as MP4, MOV and Matroska store
// them, their configuration in avcC or hvcC form) go into AVI and MPEG program streams with start
// codes, as those containers' readers expect (AVI's muxer refuses the others, "Error while parsing
// header"); a transport stream's muxer converts them itself. MPEG-4 pictures go into transport and
// program streams with their VOL header before each key picture, where a source's header alone held
// it: those readers find it only in the stream.
const char* StartCodeFilterForCopy(const AVOutputFormat* format, const AVCodecParameters* par);
