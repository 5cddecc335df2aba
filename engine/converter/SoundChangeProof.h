// When the sound on a stream has really changed codec. A broadcast's sound may change codec on its
// stream (MP2, then AC-3 or AAC in LATM, as a channel's programme after an advert), but a weak
// signal's damaged frames can begin with bytes that look like another codec's sync word: taken
// for a change, they had the sound decoded with the wrong codec from there on, silence put where
// it was, and the sound moved by seconds. A change is followed only where the stream confirms it:
// the demuxer gives the stream the new codec (its programme table says so, or the reader's parser
// switch found several whole frames of it in a row that decode), never on one packet's first bytes.
#pragma once

#include <stdint.h>

#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
}

struct AVStream;

// Whole frames of `codec` in a row from the start of `data`, each header holding and each frame
// ending where the next begins, at most `most`.
int ChainedSoundFrames(const uint8_t* data, int size, AVCodecID codec, int most);

// The codec of another family than `was` whose frames `data` (a stream's data read from one place
// on) starts, where several whole frames of it in a row parse and decode; AV_CODEC_ID_NONE where
// they do not. `config` is given the configuration that a decoder of the new codec needs to decode
// its frames from any of them (LATM carries it only every few frames), where there is one.
AVCodecID ProvenSoundChange(AVCodecID was, const uint8_t* data, int size, std::vector<uint8_t>* config = nullptr);

// The codec of the sound frames `packet` of stream `st` holds, as its data starts and as the stream
// confirms: where the data looks like another family than the stream's own codec (a damaged frame,
// or a change the demuxer has not followed yet), AV_CODEC_ID_NONE.
AVCodecID StreamSoundCodec(const AVStream* st, const AVPacket* packet);

// StreamSoundCodec for a copy of the stream in the codec `copied` (its codec at the start): the
// copied codec's frames are known as such also before the stream follows them back to it (the
// first frame of the copied codec's return, handed on with the other codec's last).
AVCodecID CopiedSoundCodec(const AVStream* st, const AVPacket* packet, AVCodecID copied);

// Gives a decoder opened for a sound stream's new codec the configuration the stream holds for it
// (ParserSwitch sets it where the codec carries it only every few frames, as LATM does).
void CopyStreamConfig(const AVStream* st, AVCodecContext* decoder);
