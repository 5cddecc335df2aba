// The size of a split's part (SegmentSize.cpp): the bytes written, what the encoders hold, the
// sound held for the pictures, and the least a part must hold.
#pragma once

#include <stdint.h>

struct AVCodecContext;
struct AVDictionary;
struct TranscodeRun;

// The bytes the segment's output holds, all that the muxer was given written where it is near the
// size limit.
int64_t SegmentOutputSize(TranscodeRun* run);

// SegmentOutputSize, what the picture encoders hold besides (SegmentEncoderHeldBytes), the sound
// held until the pictures reach it (SegmentHeldSound), the copied packets held until the part's
// end is known (SegmentHeldCopyBytes) and the index the muxer writes at the part's end for the
// packets it was given (SegmentIndexBytes: AVI's index, MP4's sample tables, Matroska's cues): the
// bytes the segment will hold when it ends with the pictures handed on and the sound decoded or
// copied so far.
int64_t SegmentSizeToCome(TranscodeRun* run);

// Where a size split's part that reaches its size ends at the earliest (seconds from its start):
// where the sound held for the pictures reaches, less kSoundAheadOfPictures. In a still stretch of
// a screen recording no picture comes for half a minute while its sound goes on: held until the
// next picture came and counted only then, the sound of that half minute went into one part
// (600 KB where 400 KB were allowed); a part that ended where its pictures are would hold none of
// it, and the next would start there again (0: no sound held, the part ends where its pictures are).
double SegmentStillEndSeconds(TranscodeRun* run);

// What the shortest part (kShortestSegmentSeconds) of the run's encoded pictures and sound takes,
// a key picture first, at the sizes their packets had so far (0: no encoded pictures): a size limit
// that holds less makes parts of a few pictures each, every one a key picture, and the parts
// together many times the source.
int64_t ShortestPartBytes(TranscodeRun* run);

// Whether a size split's part holds so few pictures that its key picture outweighs them: it takes
// more than the part's other pictures would were there one more of them, so that the part is more
// than twice what its pictures take in a whole output (judged on the run's first encoded picture
// stream, once the sizes of both kinds of picture are known). *keyBytes: the key picture's bytes,
// *pictures: the part's pictures.
bool PartOutweighedByItsKeyPicture(TranscodeRun* run, int64_t* keyBytes, int64_t* pictures);

// A size split's part that ended at its size shorter than the shortest part, where the shortest
// part of these pictures takes more than the limit leaves a part (ShortestPartBytes, at the sizes
// the part's own packets had): the limit is too small for these pictures, and the job fails saying
// so, naming the size that keeps parts of the shortest part. The first part is judged so before it
// is put in place, and the limit refused as a limit that the rates show too small is, with nothing
// written: a full-HD clip of MPEG-4 pictures at 400 KB made 21 parts of two or three pictures (5.6
// MB), and at 700 KB 14 parts of 5.9 MB, 12.5 times the source, before a part failed. A later part
// fails only where it holds so few pictures that its key picture outweighs them
// (PartOutweighedByItsKeyPicture), the parts before it kept. A part cut short only because the
// sizes of its pictures were not known yet fits the shortest part. True where it fails.
bool PartTooSmallForItsPictures(TranscodeRun* run, double partSeconds);

// Whether the encoder keeps a bit rate rather than a quality (a quantizer, or libx264's and
// libvpx's crf or qp, also where `options` (the private options it is opened with; may be null)
// set them).
bool EncoderKeepsABitRate(const AVCodecContext* enc, const AVDictionary* options);

// The bytes a second of an encoder's sound takes: its bit rate, PCM's own, or, for one that keeps
// a quality (Vorbis), kQualitySoundBitsPerChannel.
double SoundBytesPerSecond(const AVCodecContext* enc);
