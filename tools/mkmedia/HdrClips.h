// Clips as phones record HDR today: 10-bit HEVC (or 10-bit H.264 where no HEVC encoder is
// installed) in MP4 with BT.2020 primaries and a PQ or HLG transfer, tagged in the stream and the
// container, and a 10-bit BT.709 SDR clip beside them. Each picture holds a grey ramp over its top
// half and a black, a mid-grey, a white and a green block below it (the green shows what the
// primaries do: a grey looks much the same in HLG as in SDR).
#pragma once

#include <string>
#include <vector>

extern "C"
{
#include <libavutil/pixfmt.h>
}

namespace mkmedia
{
struct HdrClip
{
    const char* name;
    AVColorPrimaries primaries;
    AVColorTransferCharacteristic transfer;
    AVColorSpace matrix;
    int width = 384; // even
    int height = 216;
    int pictures = 25; // at 25 a second, with as much sound
    int grain = 0;     // code values of a sensor's noise over every picture, new in each (0: none)
    // Where the colour is tagged: the HEVC stream's VUI and the MP4's colr box (a muxer that
    // writes the box from its own parameters, as some do, leaves the stream untagged).
    bool tagsInStream = true;
    bool tagsInContainer = true;
    // An alternative transfer SEI naming this transfer (cameras signal HLG so: BT.2020's transfer
    // in the tags, HLG in the SEI); AVCOL_TRC_UNSPECIFIED for none.
    AVColorTransferCharacteristic preferredTransfer = AVCOL_TRC_UNSPECIFIED;
    // Mastering data in cd/m2, 0 for none: the mastering display's peak and the content's MaxCLL,
    // in the stream's SEI and in the MP4's mdcv and clli boxes.
    int seiMasteringPeak = 0, seiMaxCll = 0;
    int boxMasteringPeak = 0, boxMaxCll = 0;
    // Pictures from one key picture to the next; x265 writes an open group of pictures (CRA key
    // pictures led by pictures that refer to the group before) where it can, its default.
    int keyInterval = 25;
};

// The 10-bit code values (limited range) of the blocks: luma of the black, mid-grey and white
// ones, and luma and colour of the green one.
const int kHdrBlack = 64;
const int kHdrMidGrey = 415;
const int kHdrWhite = 940;
const int kHdrGreen[3] = {500, 400, 380};
enum HdrBlock
{
    kBlackBlock,
    kMidGreyBlock,
    kWhiteBlock,
    kGreenBlock,
    kHdrBlocks
};

// Where the blocks lie: the bottom half of the picture split in four, in the order of HdrBlock
// from the left. The centre of a block in a picture `width` x `height`.
inline int HdrBlockCentreX(int width, HdrBlock block)
{
    return width * (2 * block + 1) / (2 * kHdrBlocks);
}
inline int HdrBlockCentreY(int height)
{
    return height * 3 / 4;
}

std::vector<HdrClip> HdrClips();

// Writes the clip to `path`; on failure returns false with the cause in `error`.
bool WriteHdrClip(const HdrClip& clip, const std::string& path, std::string& error);
} // namespace mkmedia
