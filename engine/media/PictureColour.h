// The colour of pictures as players and devices take it: the Y'CbCr matrix a picture's codes are in
// (its tag, else what players assume by its size: BT.709 for HD, BT.601 for SD), the colour an
// output of a size is given, and a scaler set to convert from one matrix to the other. The
// converter, the preview player (screen and snapshots) and thumbnails ask here, so that a picture's
// colours come out alike wherever it is shown.
#pragma once

extern "C"
{
#include <libavutil/pixfmt.h>
}

struct AVCodecParameters;
struct AVFrame;
struct SwsContext;

namespace media
{
struct PictureColour
{
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// Whether pictures of this size are HD, as players decide it for pictures that do not say their
// colour: at least 1280 wide or more than 576 rows (720p, 1080i/p, and HD's wide films cut to
// fewer rows); SD below that (PAL's 576 rows and NTSC's 480, and everything smaller).
bool IsHdSize(int width, int height);

// The colour players assume of pictures of this size that do not say theirs, and the colour devices
// assume of an output of this size: BT.709 for HD; BT.601 for SD, with the primaries of 625-line
// systems at 576 rows and of 525-line systems otherwise. Limited range.
PictureColour AssumedColour(int width, int height);

// The colour of a stream's pictures: its tags, each one it leaves unspecified assumed by its size.
PictureColour StreamColour(const AVCodecParameters* stream);

// The matrix of a decoded picture: its own tag, else its stream's (may be null), else the one
// assumed by its size.
AVColorSpace PictureMatrix(const AVFrame* picture, const AVCodecParameters* stream);

// Whether two matrices give the same codes (BT.601 has two names).
bool SameMatrix(AVColorSpace a, AVColorSpace b);

// Whether the format's codes span the full range by themselves (yuvj420p, a JPEG's).
bool IsFullRangeFormat(int format);

// Whether a decoded picture's codes span the full range: a full-range format, or its own tag, else
// its stream's (may be null).
bool IsFullRange(const AVFrame* picture, const AVCodecParameters* stream);

// Sets a scaler not yet initialised to read full-range codes or limited ones and write them so,
// on its YUV (or grey) sides. A scaler between two YUV formats takes a change of range only so:
// set once it is initialised, the change is lost where both sides' matrices are the same. False
// where the scaler refuses.
bool SetScalerRange(SwsContext* scaler, bool fromFull, bool toFull);

// Sets an initialised scaler to read codes of matrix `from` in the full range or the limited one,
// and write codes of matrix `to` so. Only a YUV (or grey) side takes a matrix and a range: an RGB
// side keeps the range the scaler gave it. False where the scaler refuses.
bool SetScalerColour(SwsContext* scaler, AVColorSpace from, bool fromFull, AVColorSpace to, bool toFull);
} // namespace media
