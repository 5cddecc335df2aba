// A picture whose shown shape changes in the middle of a stream (a channel that switches between a
// widescreen programme and 4:3 adverts), followed into an output frame of fixed size as a change
// of its size is followed: the picture is fitted into the frame at its own shape, letterboxed or
// pillarboxed, where the output keeps the source's shape (its size taken from the source, or given
// with pad bands); where it does not (a size asked without bands, a frame aspect asked) the picture
// is stretched over the frame. The output's pixel shape cannot change: the bands are fitted to what
// its frame shows. The first picture is fitted so too, where its shape is not the one the output was
// set up for (a start inside a part of another shape). The converter's encoded video and the
// RealMedia job's reader both follow the shape through it, and log its line where it changed.
#pragma once

extern "C"
{
#include <libavutil/rational.h>
}

#include <string>

namespace media
{
class ShownShapeFit
{
  public:
    // The pad bands of a frame, in pixels.
    struct Bands
    {
        int top = 0, bottom = 0, left = 0, right = 0;
        bool operator==(const Bands& other) const
        {
            return top == other.top && bottom == other.bottom && left == other.left && right == other.right;
        }
    };

    // The shape (width to height) a picture of `width` x `height` stored pixels of shape `pixel`
    // (1:1 where unset) is shown at; 0 where nothing is left of it.
    static double PictureShape(int width, int height, AVRational pixel);

    // Follows a picture of shown shape `shape` into a frame of `frameWidth` x `frameHeight` pixels
    // of shape `framePixel` (1:1 where unset), whose bands are `*bands` (at first as the options
    // gave them). `inBands`: the output keeps the source's shape. True where the bands moved
    // (`*bands` holds the new ones). `*line` gets the log line's words after the stream's name
    // ("shown shape changed to 1.778, shown at 720x432 within the 720x576 frame") where the shape
    // changed, else it is emptied.
    bool Follow(double shape, bool inBands, int frameWidth, int frameHeight, AVRational framePixel, Bands* bands,
                std::string* line);

  private:
    // Shown shapes: the last picture's and the one the bands fit (0: no picture seen yet), and the
    // frame's pixel shape.
    double m_sourceShape = 0, m_fittedShape = 0, m_pixelShape = 0;
};
} // namespace media
