// The start of a trimmed stream as a copy writes it: an MP4 or MOV edit list that cuts the start
// of a stream (a phone's or an editor's trim) leaves the media behind it in the file, and the
// reader hands that media on marked to be discarded. A decoder leaves it out by itself; a copy
// leaves it out here, per copied input stream of the packet path: sound frames wholly before the
// cut go but the last (the first after the cut decodes its overlap with it, as an MP4's first
// frame after its encoder's priming), and pictures before it go where the first picture after the
// cut is a key picture. Where it is not, the pictures from the key picture before the cut are kept
// (a copy can cut only at a key picture), as a copy into MP4 keeps them.
#pragma once

#include "common/MediaHandles.h"

#include <stdint.h>

#include <vector>

struct AVPacket;

class EditListCut
{
  public:
    EditListCut() = default;
    EditListCut(const EditListCut&) = delete;
    EditListCut& operator=(const EditListCut&) = delete;

    // Takes the next packet read of a copied stream (`picture`: of a picture stream). True: it goes
    // on to the copy, after the packets left in `lead` (held pictures before the cut that it needs,
    // in the order read); false: it is left out or held.
    bool Take(const AVPacket* packet, bool picture, std::vector<media::PacketPtr>* lead);

    // Of a picture stream: the decoding time (the stream's time base) of the first picture held
    // before the cut, which the copy writes first once the first picture after it is read;
    // AV_NOPTS_VALUE where none is held.
    int64_t HeldFrom() const;

  private:
    bool m_passed = false;                // the first packet after the cut went on: the rest follow
    bool m_cutAtKey = false;              // the cut fell on a key picture: what was before it went
    std::vector<media::PacketPtr> m_held; // pictures before the cut from the last key picture on
};
