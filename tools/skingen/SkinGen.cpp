// Draws the program's two skins, "NormalBlue" and "NormalAqua", procedurally: every part's bitmap
// with its state frames, the class-data INI texts (UTF-16LE with a byte-order mark, CR LF after
// every line) and a resource-script fragment that packs them. Built and run on the build machine
// itself (plain C++, no Win32); both skins share one geometry and differ only in palette.
//
//   skingen OUTPUT_DIR RC_DIR   writes OUTPUT_DIR/<skin>/*.bmp, OUTPUT_DIR/<skin>.ini, themes.ini and
//                               skins.rc, which names the files as RC_DIR/... (the resource
//                               compiler finds them through its include path)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SkinPaint.h"

namespace
{

using namespace skinpaint;

// One skin's colours; the geometry below uses only these.
struct Palette
{
    // Serves as folder name, INI file name, the start of the resource names and the [File.x]
    // section in themes.ini, so renaming a skin renames all of these together.
    const char* name;        // skin and folder name
    const char* displayName; // shown by theme pickers
    Rgb accent, accentLight, accentDark;
    Rgb face, faceLight, faceDark, border;
    Rgb window, text, grayText, inactive, inactiveLight;
};

// The braces fill Palette by position: three accents, four face and border colours, then window,
// text and the greys. main walks the array in order, and by the text it writes into themes.ini the
// first entry is the default skin, so moving an entry to the front changes the default.
const Palette kPalettes[] = {
    {"NormalBlue",
     "Reelwright Blue",
     {40, 104, 196},
     {116, 170, 236},
     {22, 64, 140},
     {236, 240, 247},
     {252, 253, 255},
     {205, 214, 228},
     {122, 141, 170},
     {255, 255, 255},
     {24, 32, 46},
     {141, 150, 163},
     {150, 168, 196},
     {204, 214, 230}},
    {"NormalAqua",
     "Reelwright Aqua",
     {18, 146, 158},
     {96, 204, 206},
     {10, 96, 108},
     {234, 245, 245},
     {251, 255, 255},
     {200, 222, 222},
     {108, 150, 154},
     {255, 255, 255},
     {20, 40, 44},
     {138, 158, 160},
     {146, 184, 188},
     {204, 226, 228}},
};

// The state a frame shows; every control's frames are derived from one drawing by this.
enum Tone
{
    // Tones are compared and switched on but not used as an index. A frame number becomes a Tone
    // through the tables further down, so the order here is free while the order in those tables
    // is not.
    Normal,
    Hot,
    Pressed,
    Disabled,
    Defaulted,
    Checked,
    HotChecked,
    Focused,
    Selected
};

// A raised, rounded face: the look of buttons, thumbs and tool-bar buttons.
void Face(const Frame& f, const Palette& p, Tone t, double radius, bool vertical = true)
{
    // These are the normal colours; a case below overrides only what differs. Focused, for
    // example, keeps the normal gradient and changes the edge alone.
    Rgb top = p.faceLight, bottom = p.faceDark, edge = p.border;
    switch (t)
    {
    case Hot:
    case HotChecked:
        top = Mix(p.faceLight, p.accentLight, 0.25), bottom = Mix(p.faceDark, p.accentLight, 0.45);
        edge = Mix(p.border, p.accent, 0.6);
        break;
    case Pressed:
    case Checked:
    case Selected:
        // The gradient turns round here, dark at the top and light at the bottom, so that the face
        // looks sunk in rather than raised.
        top = Mix(p.faceDark, p.accent, 0.25), bottom = Mix(p.faceLight, p.accentLight, 0.2);
        edge = p.accentDark;
        break;
    case Disabled:
        // Both ends get the same colour, which leaves the gradient without a slope and the face
        // flat.
        top = bottom = Grey(p.face, 0.6), edge = Mix(p.border, p.face, 0.55);
        break;
    case Defaulted:
    case Focused:
        edge = p.accent;
        break;
    default:
        break;
    }
    double x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
    // The flag names the direction in which the shading runs, not the shape of the control: true
    // shades from top to bottom, false from left to right. The vertical scroll thumb passes false
    // and is thereby shaded across its width.
    auto fill = vertical ? VGradient(y0, y1, top, bottom) : HGradient(x0, x1, top, bottom);
    // The border is a full shape in the edge colour, and the fill painted over it one pixel
    // further in leaves a one-pixel ring. Swapping the two calls would hide the fill. The inner
    // radius is smaller by the same pixel to keep both curves parallel, and is held at zero for
    // small radii.
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x0, y0, x1, y1, radius), Solid(edge));
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0, radius - 1)),
          fill);
    // A default button gets a second ring inside the edge: the light accent covers the fill just
    // painted, and the next call restores the fill from two pixels in. On the 24-pixel-wide push
    // button, column 0 is edge, column 1 light accent and columns 2 to 21 fill.
    if (t == Defaulted)
        Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0, radius - 1)),
              Solid(p.accentLight));
    // Uses the same gradient object, whose ends are the frame's own bounds, so the shading
    // continues as if the ring had been laid on top of it.
    if (t == Defaulted)
        Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, std::max(0.0, radius - 2)),
              fill);
}

// Keeps arrows in step with labels: grey when disabled, the text colour in all other tones.
Rgb GlyphColour(const Palette& p, Tone t)
{
    return t == Disabled ? p.grayText : p.text;
}

// ---- the parts ----

const int kCaptionHeight = 29;      // caption bar 25 plus a 4-pixel frame above it
const int kSmallCaptionHeight = 23; // small caption bar 19 plus the frame
// SysMetrics writes SizingBorderWidth = 4 as a separate literal, so a change here has to be made
// there too.
const int kFrameWidth = 4;
// Must stay below the 10-pixel left and right sizing margins of the caption parts, otherwise the
// rounded corners would reach into the area that is stretched.
const int kCaptionRadius = 7;

// Paints three layers from back to front: edge, gradient and gloss. Only the top corners are to be
// rounded, because the caption continues into the window below it.
void Caption(const Frame& f, const Palette& p, bool active)
{
    Rgb top = active ? p.accentLight : p.inactiveLight, bottom = active ? p.accent : p.inactive;
    // FrameSide computes its edge with the same formula, which lets the outline run on from the
    // caption into the side frames without a change of colour.
    Rgb edge = active ? p.accentDark : Mix(p.inactive, p.border, 0.5);
    // The rectangle reaches 8 pixels below the frame so that its lower rounding falls outside. In
    // the 29-pixel frame it ends at 37 and its bottom corners begin to curve at 30, already past
    // the last visible row.
    double x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h + kCaptionRadius + 1;
    // Cuts a shape off at the frame's bottom. Frames are stacked in one canvas, so anything below
    // that line belongs to the next state's frame.
    auto clip = [&](const std::function<bool(double, double)>& s) {
        return [=](double x, double y) { return y < f.y + f.h && s(x, y); };
    };
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, clip(RoundRect(x0, y0, x1, y1, kCaptionRadius)), Solid(edge));
    // The inset applies to the left, right and top. No edge line appears along the bottom, since
    // both rectangles run on past the frame there.
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, clip(RoundRect(x0 + 1, y0 + 1, x1 - 1, y1, kCaptionRadius - 1)),
          VGradient(y0, f.y + f.h, top, bottom));
    // A soft gloss over the upper half.
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h,
          clip(RoundRect(x0 + 2, y0 + 2, x1 - 2, y0 + f.h / 2.0, kCaptionRadius - 2)), [=](double, double) {
              // One flat colour instead of a gradient: the caption's top colour moved 18 percent
              // towards white. In the 29-pixel frame the gloss covers y = 2 to 14.5.
              return Mix(top, Rgb{255, 255, 255}, 0.18);
          });
}

// Sets pixels directly instead of going through Paint, so every column or row is one exact colour.
// For a side it draws the left one; the right one is the same drawing mirrored by Parts.
void FrameSide(const Frame& f, const Palette& p, bool active, bool bottom)
{
    Rgb mid = active ? p.accent : p.inactive, edge = active ? p.accentDark : Mix(p.inactive, p.border, 0.5);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
        {
            // Traced for the 4-pixel left side: x = 0 has outer 0 and gets the edge, x = 1 and 2
            // get the middle colour, and x = 3 has inner 0 and gets the half-dark line. For the
            // bottom the same sequence runs upwards from y = 3.
            int outer = bottom ? f.h - 1 - y : x; // distance from the window's outside
            int inner = bottom ? y : f.w - 1 - x;
            // The outer test comes first, so a frame only one pixel thick would show the edge
            // colour.
            f.c.At(f.x + x, f.y + y) = outer == 0 ? edge : inner == 0 ? Mix(mid, edge, 0.5) : mid;
        }
}

// Draws the button face first and the glyph on top. The glyph box is derived from the width alone
// and used for both directions, so frames have to be square, as all entries of capButtons are.
void CaptionButton(const Frame& f, const Palette& p, Tone t, char glyph)
{
    // The close button is red in both skins; the other buttons follow the palette.
    Rgb back = glyph == 'x' ? Rgb{200, 64, 56} : p.accentLight;
    Rgb face = t == Hot ? Mix(back, Rgb{255, 255, 255}, 0.2) : t == Pressed ? Mix(back, Rgb{0, 0, 0}, 0.25) : back;
    // Replaces the face chosen above, since the conditional before it treats a disabled button
    // like a normal one.
    if (t == Disabled)
        face = Grey(back, 0.8);
    Rgb ink = t == Disabled ? Rgb{225, 225, 225} : Rgb{255, 255, 255};
    double x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
    // The rim is the face itself darkened by 30 percent, so it follows the hot, pressed and
    // disabled colours without a case of its own.
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x0, y0, x1, y1, 3), Solid(Mix(face, Rgb{0, 0, 0}, 0.3)));
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2),
          VGradient(y0, y1, Mix(face, Rgb{255, 255, 255}, 0.3), face));
    // The glyph keeps 30 percent of the width free on each side, and its line grows with the
    // button but does not fall below 1.5 pixels. A 21-pixel button gives m = 6.3 and w = 2.33, a
    // 15-pixel one m = 4.5 and w = 1.67; the lower limit takes effect below 13.5 pixels.
    double m = f.w * 0.3, w = std::max(1.5, f.w / 9.0);
    // Left, right, top and bottom of the glyph box, in that order. In a 21-pixel button at the
    // origin it runs from 6.3 to 14.7 both ways.
    double a = x0 + m, b = x1 - m, c = y0 + m, d = y1 - m;
    // Paints one glyph shape in the ink colour over the whole frame; shapes describe themselves in
    // canvas coordinates, not relative to the button.
    auto ink_ = [&](const std::function<bool(double, double)>& s) { Paint(f.c, f.x, f.y, x1, y1, s, Solid(ink)); };
    switch (glyph)
    {
    case 'x':
        ink_(Stroke(a, c, b, d, w));
        ink_(Stroke(a, d, b, c, w));
        break;
    case '_':
        // A stroke is centred on its line, so the line lies half a width above d to make the bar's
        // lower side end exactly on the glyph box.
        ink_(Stroke(a, d - w / 2, b, d - w / 2, w));
        break;
    case 'o': // maximize: a window outline with a heavy top
        // The hole starts two line widths below the top but one width from the other sides, which
        // makes the heavy title line of the window outline.
        ink_([=](double x, double y) {
            bool box = x >= a && x < b && y >= c && y < d;
            bool hole = x >= a + w && x < b - w && y >= c + 2 * w && y < d - w;
            return box && !hole;
        });
        break;
    case 'r': // restore: two overlapping windows
        // Both windows are smaller than the glyph box by s, 30 percent of its side, about 2.5
        // pixels in a 21-pixel button. The back one sits at the upper right and the front one at
        // the lower left. The back window is suppressed wherever the front one lies, its hole
        // included, so no line shows through.
        ink_([=](double x, double y) {
            double s = (b - a) * 0.3;
            bool back = x >= a + s && x < b && y >= c && y < d - s;
            bool backHole = x >= a + s + w && x < b - w && y >= c + 2 * w && y < d - s - w;
            bool front = x >= a && x < b - s && y >= c + s && y < d;
            bool frontHole = x >= a + w && x < b - s - w && y >= c + s + 2 * w && y < d - w;
            return (back && !backHole && !front) || (front && !frontHole);
        });
        break;
    case '?':
        ink_([=](double x, double y) {
            double cx = (a + b) / 2, r = (b - a) / 2.8, cy = c + r;
            double dist = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            bool hook = std::fabs(dist - r) <= w / 2 && !(y > cy && x < cx);
            bool stem = std::fabs(x - cx) <= w / 2 && y >= cy + r * 0.9 && y <= d - 2.2 * w;
            bool dot = (x - cx) * (x - cx) + (y - (d - w)) * (y - (d - w)) <= w * w * 0.5;
            return hook || stem || dot;
        });
        break;
    default:
        break;
    }
}

void CheckBox(const Frame& f, const Palette& p, Tone t, int mark /* 0 none, 1 check, 2 mixed */, bool round)
{
    // Hot and pressed share the accent edge; the fill below tells them apart.
    Rgb edge = t == Disabled ? Mix(p.border, p.face, 0.5) : t == Hot || t == Pressed ? p.accent : p.border;
    Rgb top = t == Pressed ? Mix(p.faceDark, p.accentLight, 0.3)
              : t == Hot   ? Mix(p.window, p.accentLight, 0.18)
                           : p.window;
    // Pressed reverses the usual shading: the tint is at the top and the plain window colour at
    // the bottom, while the other enabled tones darken downwards.
    Rgb bottom = t == Disabled ? Grey(p.face, 0.5) : t == Pressed ? p.window : Mix(p.window, p.faceDark, 0.5);
    // Makes the disabled box flat, and has to follow the line that computes bottom.
    if (t == Disabled)
        top = bottom;
    double x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
    // Both forms use a one-pixel ring made by painting a smaller fill over the edge shape. In the
    // 13-pixel frame the discs have radii 6.5 and 5.5.
    if (round)
    {
        Paint(f.c, f.x, f.y, x1, y1, Disc(x0 + f.w / 2.0, y0 + f.h / 2.0, f.w / 2.0), Solid(edge));
        Paint(f.c, f.x, f.y, x1, y1, Disc(x0 + f.w / 2.0, y0 + f.h / 2.0, f.w / 2.0 - 1),
              VGradient(y0, y1, top, bottom));
    }
    else
    {
        Paint(f.c, f.x, f.y, x1, y1, RoundRect(x0, y0, x1, y1, 2), Solid(edge));
        Paint(f.c, f.x, f.y, x1, y1, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1), VGradient(y0, y1, top, bottom));
    }
    // The branch for the mixed mark does not look at round. Radio buttons do not get there,
    // because their eight frames yield only the marks 0 and 1.
    Rgb ink = t == Disabled ? p.grayText : p.accentDark;
    // The dot's radius is the width divided by 4.5, about 2.9 pixels of 13. When disabled, both
    // ends of its gradient are the grey ink and it appears flat.
    if (mark == 1 && round)
        Paint(f.c, f.x, f.y, x1, y1, Disc(x0 + f.w / 2.0, y0 + f.h / 2.0, f.w / 4.5),
              VGradient(y0 + 3, y1 - 3, t == Disabled ? ink : p.accentLight, ink));
    else if (mark == 1)
    {
        double w = 2.0;
        // The tick's points are pixel offsets made for the 13 by 13 frame and do not scale, so
        // another frame size needs other points. The two strokes meet at (5.5, 9), which closes
        // the corner.
        Paint(f.c, f.x, f.y, x1, y1, Stroke(x0 + 3.2, y0 + 6.5, x0 + 5.5, y0 + 9, w), Solid(ink));
        Paint(f.c, f.x, f.y, x1, y1, Stroke(x0 + 5.5, y0 + 9, x0 + 9.8, y0 + 3.8, w), Solid(ink));
    }
    else if (mark == 2)
        Paint(f.c, f.x, f.y, x1, y1, RoundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 1), Solid(Mix(ink, p.accentLight, 0.4)));
}

// A flat rounded frame: group boxes and the tab pane.
void Outline(const Frame& f, Rgb edge, Rgb fill, double radius)
{
    // Draws the ring by overpainting, as Face does, but with a flat fill. The inner radius is one
    // less, so the tree glyph's radius of 1 gives a square inside.
    double x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
    Paint(f.c, f.x, f.y, x1, y1, RoundRect(x0, y0, x1, y1, radius), Solid(edge));
    Paint(f.c, f.x, f.y, x1, y1, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0, radius - 1)), Solid(fill));
}

// Fills the whole rectangle without border or rounding, because track pieces are tiled and an edge
// would repeat at each tile.
void Track(const Frame& f, const Palette& p, Tone t, bool vertical)
{
    // a is the darker end, at the left or top, and b the lighter one. The tones adjust these two,
    // and a hot track changes a alone.
    Rgb a = Mix(p.face, p.faceDark, 0.5), b = p.face;
    if (t == Pressed)
        a = Mix(a, p.accentLight, 0.4), b = Mix(b, p.accentLight, 0.3);
    else if (t == Hot)
        a = Mix(a, p.accentLight, 0.15);
    else if (t == Disabled)
        a = b = Grey(p.face, 0.6);
    // The shading runs across the bar: left to right for a vertical track, top to bottom for a
    // horizontal one. Along the bar the colour stays constant, so tiles join without a seam.
    auto g = vertical ? HGradient(f.x, f.x + f.w, a, b) : VGradient(f.y, f.y + f.h, a, b);
    Paint(
        f.c, f.x, f.y, f.x + f.w, f.y + f.h, [](double, double) { return true; }, g);
}

// Draws three parallel ridges around the frame's centre. vertical refers to the scroll bar: its
// ridges lie flat and are stacked, those of a horizontal bar stand side by side.
void Grip(const Frame& f, Rgb dark, Rgb light, bool vertical)
{
    for (int i = -1; i <= 1; ++i)
    {
        // Ridges are 3 pixels apart: in the 10-pixel frame a horizontal bar's ridges are centred
        // on x = 2, 5 and 8.
        double cx = f.x + f.w / 2.0 + (vertical ? 0 : i * 3), cy = f.y + f.h / 2.0 + (vertical ? i * 3 : 0);
        double ax = vertical ? cx - 3 : cx, ay = vertical ? cy : cy - 3, bx = vertical ? cx + 3 : cx,
               by = vertical ? cy : cy + 3;
        // The light line goes first, half a pixel right and down, and the dark line then covers
        // most of it. What remains visible is the highlight along one side.
        Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, Stroke(ax + 0.5, ay + 0.5, bx + 0.5, by + 0.5, 1), Solid(light));
        Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, Stroke(ax, ay, bx, by, 1), Solid(dark));
    }
}

// Draws a triangle of six dots in the lower corner, one in the top row and three in the bottom
// row. left chooses the corner against which the rows are aligned.
void SizeBox(const Frame& f, const Palette& p, bool left)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j)
        {
            // Worked for 17 pixels: the rows i = 0, 1, 2 lie at y = 5, 9, 13. A right-hand grip
            // places its dots at x = 13, 9, 5 as j grows, a left-hand one at x = 2, 6, 10.
            double x = left ? f.x + 2 + j * 4 : f.x + f.w - 4 - j * 4, y = f.y + f.h - 4 - (2 - i) * 4;
            // The highlight lies one pixel right and down and is painted before the dot, which
            // then covers the overlap.
            Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x + 1, y + 1, x + 3, y + 3, 0.5), Solid(p.faceLight));
            Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, RoundRect(x, y, x + 2, y + 2, 0.5), Solid(p.border));
        }
}

// The tab is open at the bottom, where it meets the pane, so it uses the same extended rectangle
// and clipping as Caption.
void Tab(const Frame& f, const Palette& p, Tone t)
{
    Rgb edge = t == Disabled ? Mix(p.border, p.face, 0.5) : p.border;
    // A selected tab is the window colour from top to bottom. The pane's fill and the upper end of
    // the page body have that colour too, so the tab and its page look like one surface.
    Rgb top = t == Selected ? p.window : t == Hot ? Mix(p.faceLight, p.accentLight, 0.3) : p.faceLight;
    Rgb bottom = t == Selected ? p.window : t == Disabled ? Grey(p.face, 0.6) : p.face;
    // Four pixels beyond the frame are enough for the radius of 3: a 21-pixel tab ends at 25 and
    // its lower corners start to curve at 22, outside the visible part.
    double x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h + 4;
    auto clip = [&](const std::function<bool(double, double)>& s) {
        return [=](double x, double y) { return y < f.y + f.h && s(x, y); };
    };
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, clip(RoundRect(x0, y0, x1, y1, 3)), Solid(edge));
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, clip(RoundRect(x0 + 1, y0 + 1, x1 - 1, y1, 2)),
          VGradient(y0, y1, top, bottom));
    // The strip along the top is painted last and covers the upper edge line, one pixel in from
    // each side. For the focused tone it is the only difference from a normal tab.
    if (t == Selected || t == Hot || t == Focused)
        Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, clip(RoundRect(x0 + 1, y0, x1 - 1, y0 + 3, 1.5)),
              Solid(t == Hot ? p.accentLight : p.accent));
}

void TrackThumb(const Frame& f, const Palette& p, Tone t, int pointing /* -1 none, 0 up, 1 down, 2 left, 3 right */)
{
    // Unlike the other controls, a normal thumb has the dark accent as its edge, so it stands out
    // from the thin track behind it.
    Rgb edge = t == Disabled ? Mix(p.border, p.face, 0.5) : t == Normal ? p.accentDark : p.accent;
    Rgb top = t == Disabled ? Grey(p.face, 0.6) : t == Hot ? p.accentLight : t == Pressed ? p.accent : p.faceLight;
    Rgb bottom = t == Disabled ? top : t == Pressed ? p.accentDark : Mix(p.faceDark, p.accentLight, 0.5);
    double x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The cases yield shapes of different types; the function wrapper lets the two painting steps
    // below treat them alike.
    std::function<bool(double, double)> shape;
    auto box = [](double a, double b, double c, double d) {
        return [=](double x, double y) { return x >= a && x < b && y >= c && y < d; };
    };
    // Takes both shapes by value and keeps them in the returned predicate, so the result does not
    // depend on the temporaries it was built from.
    auto join = [](std::function<bool(double, double)> a, std::function<bool(double, double)> b) {
        return [=](double x, double y) { return a(x, y) || b(x, y); };
    };
    // Length of the point in pixels, taken out of the frame and not added to it. A thumb 11 wide
    // and 20 high that points up has its apex at (5.5, 0), the base of the triangle at y = 5 and
    // the body from there to 20.
    double tip = 5;
    switch (pointing)
    {
    case 0:
        shape = join(Triangle(x0, y0 + tip, x1, y0 + tip, cx, y0), box(x0, x1, y0 + tip, y1));
        break;
    case 1:
        shape = join(Triangle(x0, y1 - tip, x1, y1 - tip, cx, y1), box(x0, x1, y0, y1 - tip));
        break;
    case 2:
        shape = join(Triangle(x0 + tip, y0, x0 + tip, y1, x0, cy), box(x0 + tip, x1, y0, y1));
        break;
    case 3:
        shape = join(Triangle(x1 - tip, y0, x1 - tip, y1, x1, cy), box(x0, x1 - tip, y0, y1));
        break;
    default:
        shape = RoundRect(x0, y0, x1, y1, 2);
        break;
    }
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, shape, Solid(edge));
    // A point is inside when its four neighbours one pixel away all belong to the shape, which
    // shrinks any outline by about a pixel, the slanted sides included. In a box from 0 to 11, x =
    // 0.5 fails because -0.5 lies outside, while x = 1.5 passes.
    auto innerShape = [=](double x, double y) {
        return shape(x - 1, y) && shape(x + 1, y) && shape(x, y - 1) && shape(x, y + 1);
    };
    Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, innerShape, VGradient(y0, y1, top, bottom));
}

// ---- the table of parts ----

// One bitmap of the skin and the INI section that uses it.
struct Part
{
    const char* section;       // INI section header, "Class.Part"
    // Parts may share a file. WriteSkin draws it once, from the first part that names it, so all
    // parts with the same file must agree in frame size, count and drawing.
    const char* file;          // bitmap file name inside the skin's folder
    // The count is also written as ImageCount, and the drawing function is called with 0 to count
    // - 1. It must not exceed the length of the tone table that function indexes.
    int frameW, frameH, count; // one state's size and the number of states stacked vertically
    // May contain @text, @accentDark and @file, which Expand replaces for each skin. Only the
    // pointer is kept, so the text has to be a literal or outlive the table.
    const char* properties;    // further INI lines, '\n'-separated
    // The palette arrives with the call and is not stored, which lets one table of parts serve
    // both skins.
    std::function<void(const Frame&, const Palette&, int state)> draw; // state counts from 0
};

// The position in each table is the frame number, and the order follows the Windows theme state
// numbers, which start at 1: frame 0 is state 1. Reordering an entry would show the wrong picture
// for a state.
const Tone kButtonTones[] = {Normal, Hot, Pressed, Disabled, Defaulted};
const Tone kFourTones[] = {Normal, Hot, Pressed, Disabled};
const Tone kToolbarTones[] = {Normal, Hot, Pressed, Disabled, Checked, HotChecked};
// The third tab state is selected, where buttons have pressed.
const Tone kTabTones[] = {Normal, Hot, Selected, Disabled, Focused};
// Slider thumbs have focused before disabled, the reverse of the tab table, so the two cannot be
// merged.
const Tone kThumbTones[] = {Normal, Hot, Pressed, Focused, Disabled};

// Lists the parts in the order in which their INI sections are written. Helpers are captured by
// value in the drawing functions, because these run after this function has returned.
std::vector<Part> Parts()
{
    std::vector<Part> parts;
    // Caption and frame bitmaps have two frames: 0 is the active window, 1 the inactive one.
    auto caption = [](const Frame& f, const Palette& p, int s) { Caption(f, p, s == 0); };
    // Margins are given as left, right, top, bottom. The white text with its shadow suits the
    // active caption; BorderFills later adds (Inactive) sections with dark text for the large
    // captions.
    const char* captionProps = "SizingMargins = 10, 10, 9, 4\nTransparent = true\nContentMargins = 6, 6, 4, 2\n"
                               "TextColor = 255 255 255\nTextShadowType = Single\nTextShadowOffset = 1, 1\n"
                               "TextShadowColor = @accentDark\n";
    parts.push_back({"Window.Caption", "Caption.bmp", 64, kCaptionHeight, 2, captionProps, caption});
    parts.push_back({"Window.SmallCaption", "SmallCaption.bmp", 48, kSmallCaptionHeight, 2, captionProps, caption});
    parts.push_back({"Window.MinCaption", "Caption.bmp", 64, kCaptionHeight, 2, captionProps, caption});
    parts.push_back({"Window.SmallMinCaption", "SmallCaption.bmp", 48, kSmallCaptionHeight, 2, captionProps, caption});
    parts.push_back({"Window.SmallMaxCaption", "SmallCaption.bmp", 48, kSmallCaptionHeight, 2, captionProps, caption});
    parts.push_back({"Window.MaxCaption", "Caption.bmp", 64, kCaptionHeight, 2, captionProps, caption});
    // Returns a drawing function with the side fixed in it; the flag is copied, so nothing refers
    // back to the call.
    auto side = [](bool bottom) {
        return [bottom](const Frame& f, const Palette& p, int s) { FrameSide(f, p, s == 0, bottom); };
    };
    // Lets the right frame reuse the left one's drawing: each row of the frame just painted is
    // reversed in place. The columns edge, middle, middle, half-dark become half-dark, middle,
    // middle, edge, which puts the edge on the outside again. A row's pixels must be contiguous in
    // the canvas for this.
    auto mirror = [](std::function<void(const Frame&, const Palette&, int)> draw) {
        return [draw](const Frame& f, const Palette& p, int s) {
            draw(f, p, s);
            for (int y = f.y; y < f.y + f.h; ++y)
                std::reverse(&f.c.At(f.x, y), &f.c.At(f.x, y) + f.w);
        };
    };
    // The sides are stretched along their length only, so the margins are at the top and bottom;
    // for the bottom frame they are at the left and right.
    const char* sideProps = "SizingMargins = 0, 0, 2, 2\n";
    const char* bottomProps = "SizingMargins = 4, 4, 0, 0\n";
    parts.push_back({"Window.FrameLeft", "FrameLeft.bmp", kFrameWidth, 16, 2, sideProps, side(false)});
    parts.push_back({"Window.FrameRight", "FrameRight.bmp", kFrameWidth, 16, 2, sideProps, mirror(side(false))});
    parts.push_back({"Window.FrameBottom", "FrameBottom.bmp", 16, kFrameWidth, 2, bottomProps, side(true)});
    parts.push_back({"Window.SmallFrameLeft", "FrameLeft.bmp", kFrameWidth, 16, 2, sideProps, side(false)});
    parts.push_back({"Window.SmallFrameRight", "FrameRight.bmp", kFrameWidth, 16, 2, sideProps, mirror(side(false))});
    parts.push_back({"Window.SmallFrameBottom", "FrameBottom.bmp", 16, kFrameWidth, 2, bottomProps, side(true)});

    const char* capButtonProps = "SizingMargins = 4, 4, 4, 4\nTransparent = true\n";
    struct CapButton
    {
        const char* section;
        const char* file;
        char glyph;
        int size;
    };
    // The sizes 21 and 15 are those SysMetrics writes as CaptionBarWidth and SmCaptionBarWidth.
    // The small close button and the MDI one share a bitmap, so their glyph and size must stay
    // equal.
    const CapButton capButtons[] = {
        {"Window.CloseButton", "CloseButton.bmp", 'x', 21},
        {"Window.MaxButton", "MaxButton.bmp", 'o', 21},
        {"Window.MinButton", "MinButton.bmp", '_', 21},
        {"Window.RestoreButton", "RestoreButton.bmp", 'r', 21},
        {"Window.HelpButton", "HelpButton.bmp", '?', 21},
        {"Window.SmallCloseButton", "SmallClose.bmp", 'x', 15},
        {"Window.MdiCloseButton", "SmallClose.bmp", 'x', 15},
        {"Window.MdiMinButton", "SmallMin.bmp", '_', 15},
        {"Window.MdiRestoreButton", "SmallRestore.bmp", 'r', 15},
        {"Window.MdiHelpButton", "SmallHelp.bmp", '?', 15},
    };
    for (const CapButton& b : capButtons)
    {
        // Copied out of the array entry, since the array is gone by the time the drawing function
        // runs.
        char glyph = b.glyph;
        parts.push_back(
            {b.section, b.file, b.size, b.size, 4, capButtonProps,
             [glyph](const Frame& f, const Palette& p, int s) { CaptionButton(f, p, kFourTones[s], glyph); }});
    }

    parts.push_back({"Button.PushButton", "PushButton.bmp", 24, 22, 5,
                     "SizingMargins = 5, 5, 5, 5\nContentMargins = 4, 4, 3, 3\nTransparent = true\nTextColor = @text\n",
                     [](const Frame& f, const Palette& p, int s) { Face(f, p, kButtonTones[s], 3); }});
    // Twelve frames are three marks of four tones each. Frame 6 gives 6 % 4 = 2, pressed, and 6 /
    // 4 = 1, checked. ButtonStateTexts names its states in the same order.
    parts.push_back({"Button.CheckBox", "CheckBox.bmp", 13, 13, 12, "SizingType = TrueSize\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int s) { CheckBox(f, p, kFourTones[s % 4], s / 4, false); }});
    // Eight frames, because a radio button has no mixed state.
    parts.push_back({"Button.RadioButton", "RadioButton.bmp", 13, 13, 8, "SizingType = TrueSize\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int s) { CheckBox(f, p, kFourTones[s % 4], s / 4, true); }});
    parts.push_back({"Button.GroupBox", "GroupBox.bmp", 12, 12, 1,
                     "SizingMargins = 4, 4, 4, 4\nBorderOnly = true\nTransparent = true\nTextColor = @accentDark\n",
                     [](const Frame& f, const Palette& p, int) { Outline(f, Mix(p.border, p.face, 0.3), p.face, 3); }});

    // Sixteen frames are four directions, up, down, left and right, of four tones each. Frame 13
    // is direction 3 and tone 1: the right arrow, hot.
    parts.push_back({"Scrollbar.ArrowBtn", "ArrowBtn.bmp", 17, 17, 16,
                     "SizingMargins = 4, 4, 4, 4\nTransparent = true\n", [](const Frame& f, const Palette& p, int s) {
                         Tone t = kFourTones[s % 4];
                         // Up and down arrows are shaded from top to bottom, left and right ones
                         // from left to right.
                         Face(f, p, t, 2, (s / 4) < 2);
                         Arrow(f, s / 4, GlyphColour(p, t), 7);
                     }});
    // The horizontal and vertical thumbs swap frame size, margins and shading direction; a change
    // to one usually needs its counterpart in the other.
    parts.push_back({"Scrollbar.ThumbBtnHorz", "ScrollThumbHorz.bmp", 24, 17, 4,
                     "SizingMargins = 5, 5, 4, 4\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int s) { Face(f, p, kFourTones[s], 3, true); }});
    parts.push_back({"Scrollbar.ThumbBtnVert", "ScrollThumbVert.bmp", 17, 24, 4,
                     "SizingMargins = 4, 4, 5, 5\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int s) { Face(f, p, kFourTones[s], 3, false); }});
    for (const char* track : {"Scrollbar.LowerTrackHorz", "Scrollbar.UpperTrackHorz"})
        parts.push_back({track, "TrackHorz.bmp", 8, 17, 4, "SizingMargins = 0, 0, 0, 0\nSizingType = Tile\n",
                         [](const Frame& f, const Palette& p, int s) { Track(f, p, kFourTones[s], false); }});
    for (const char* track : {"Scrollbar.LowerTrackVert", "Scrollbar.UpperTrackVert"})
        parts.push_back({track, "TrackVert.bmp", 17, 8, 4, "SizingMargins = 0, 0, 0, 0\nSizingType = Tile\n",
                         [](const Frame& f, const Palette& p, int s) { Track(f, p, kFourTones[s], true); }});
    parts.push_back({"Scrollbar.GripperHorz", "GripperHorz.bmp", 10, 10, 4,
                     "SizingType = TrueSize\nTransparent = true\n", [](const Frame& f, const Palette& p, int s) {
                         // The ridges change colour only when disabled; the hot and pressed frames
                         // are identical to the normal one.
                         Grip(f, kFourTones[s] == Disabled ? p.grayText : p.border, p.faceLight, false);
                     }});
    parts.push_back({"Scrollbar.GripperVert", "GripperVert.bmp", 10, 10, 4,
                     "SizingType = TrueSize\nTransparent = true\n", [](const Frame& f, const Palette& p, int s) {
                         Grip(f, kFourTones[s] == Disabled ? p.grayText : p.border, p.faceLight, true);
                     }});
    // Frame 0 is the grip for the right-hand corner and frame 1 the one for the left.
    parts.push_back({"Scrollbar.SizeBox", "SizeBox.bmp", 17, 17, 2, "SizingType = TrueSize\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int s) { SizeBox(f, p, s == 1); }});

    parts.push_back({"ComboBox.DropDownButton", "DropDown.bmp", 17, 20, 4,
                     "SizingMargins = 4, 4, 4, 4\nTransparent = true\n", [](const Frame& f, const Palette& p, int s) {
                         Face(f, p, kFourTones[s], 2);
                         Arrow(f, 1, GlyphColour(p, kFourTones[s]), 7);
                     }});
    struct Spin
    {
        const char* section;
        const char* file;
        int w, h, direction;
    };
    // For a horizontal spin control, up means right and down means left, hence the directions 3
    // and 2.
    const Spin spins[] = {{"Spin.Up", "SpinUp.bmp", 15, 10, 0},
                          {"Spin.Down", "SpinDown.bmp", 15, 10, 1},
                          {"Spin.UpHorz", "SpinRight.bmp", 10, 15, 3},
                          {"Spin.DownHorz", "SpinLeft.bmp", 10, 15, 2}};
    for (const Spin& sp : spins)
    {
        int direction = sp.direction;
        parts.push_back({sp.section, sp.file, sp.w, sp.h, 4, "SizingMargins = 3, 3, 3, 3\nTransparent = true\n",
                         [direction](const Frame& f, const Palette& p, int s) {
                             // Directions 0 and 1 are shaded from top to bottom, the two sideways
                             // ones from left to right.
                             Face(f, p, kFourTones[s], 2, direction < 2);
                             Arrow(f, direction, GlyphColour(p, kFourTones[s]), 5);
                         }});
    }

    // Only the first three of the four tones are used, so the disabled entry is not reached.
    parts.push_back({"Header.HeaderItem", "HeaderItem.bmp", 16, 22, 3,
                     "SizingMargins = 3, 3, 3, 3\nContentMargins = 4, 4, 2, 2\n",
                     [](const Frame& f, const Palette& p, int s) {
                         Tone t = kFourTones[s];
                         Rgb top = t == Hot ? Mix(p.faceLight, p.accentLight, 0.25) : p.faceLight;
                         Rgb bottom = t == Pressed ? Mix(p.faceDark, p.accent, 0.2) : p.face;
                         Paint(
                             f.c, f.x, f.y, f.x + f.w, f.y + f.h, [](double, double) { return true; },
                             VGradient(f.y, f.y + f.h, top, bottom));
                         // The divider's centre at 1.5 pixels from the right places it in column
                         // 14 of 16. That lies within the 3-pixel right margin, so it keeps its
                         // width when the header is stretched.
                         Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h,
                               Stroke(f.x + f.w - 1.5, f.y + 3, f.x + f.w - 1.5, f.y + f.h - 3, 1), Solid(p.border));
                         // Selects the last pixel row for the base line and is painted after the
                         // background, which would otherwise cover it. Capturing by reference
                         // suffices, as the shape is used during this call.
                         Paint(
                             f.c, f.x, f.y, f.x + f.w, f.y + f.h, [&](double, double y) { return y >= f.y + f.h - 1; },
                             Solid(p.border));
                     }});
    // Frame 0 points up and frame 1 down, both in the border colour.
    parts.push_back({"Header.HeaderSortArrow", "SortArrow.bmp", 9, 5, 2, "SizingType = TrueSize\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int s) { Arrow(f, s == 0 ? 0 : 1, p.border, 9); }});

    // ProgressChunkSize equals the 8-pixel width of ProgressChunk.bmp; the two have to change
    // together.
    parts.push_back({"Progress.Bar", "ProgressBar.bmp", 16, 16, 1,
                     "SizingMargins = 3, 3, 3, 3\nTransparent = true\n"
                     "ContentMargins = 2, 2, 2, 2\nProgressChunkSize = 8\nProgressSpaceSize = 2\n",
                     [](const Frame& f, const Palette& p, int) { Outline(f, p.border, p.window, 3); }});
    // Uses the bitmap of Progress.Bar; its drawing repeats that of the first part and must stay
    // identical to it.
    parts.push_back({"Progress.BarVert", "ProgressBar.bmp", 16, 16, 1,
                     "SizingMargins = 3, 3, 3, 3\nTransparent = true\nContentMargins = 2, 2, 2, 2\n",
                     [](const Frame& f, const Palette& p, int) { Outline(f, p.border, p.window, 3); }});
    // The horizontal chunk is shaded from top to bottom and the vertical one from left to right,
    // so that neither shows a break from one chunk to the next.
    parts.push_back({"Progress.Chunk", "ProgressChunk.bmp", 8, 12, 1, "SizingMargins = 0, 0, 4, 4\n",
                     [](const Frame& f, const Palette& p, int) {
                         Paint(
                             f.c, f.x, f.y, f.x + f.w, f.y + f.h, [](double, double) { return true; },
                             VGradient(f.y, f.y + f.h, p.accentLight, p.accent));
                     }});
    parts.push_back({"Progress.ChunkVert", "ProgressChunkVert.bmp", 12, 8, 1, "SizingMargins = 4, 4, 0, 0\n",
                     [](const Frame& f, const Palette& p, int) {
                         Paint(
                             f.c, f.x, f.y, f.x + f.w, f.y + f.h, [](double, double) { return true; },
                             HGradient(f.x, f.x + f.w, p.accentLight, p.accent));
                     }});

    auto trackLine = [](bool vertical) {
        return [vertical](const Frame& f, const Palette& p, int) {
            Outline(f, p.border, Mix(p.faceDark, p.face, 0.3), 1.5);
            (void)vertical;
        };
    };
    parts.push_back(
        {"Trackbar.Track", "Track.bmp", 8, 4, 1, "SizingMargins = 2, 2, 1, 1\nTransparent = true\n", trackLine(false)});
    parts.push_back({"Trackbar.TrackVert", "TrackBarVert.bmp", 4, 8, 1,
                     "SizingMargins = 1, 1, 2, 2\nTransparent = true\n", trackLine(true)});
    struct Thumb
    {
        const char* section;
        const char* file;
        int w, h, pointing;
    };
    // The pointed forms are for sliders with ticks on one side, the -1 entries are plain rounded
    // boxes. Vertical thumbs swap width and height.
    const Thumb thumbs[] = {{"Trackbar.Thumb", "TrackThumb.bmp", 11, 20, -1},
                            {"Trackbar.ThumbBottom", "TrackThumbBottom.bmp", 11, 20, 1},
                            {"Trackbar.ThumbTop", "TrackThumbTop.bmp", 11, 20, 0},
                            {"Trackbar.ThumbVert", "TrackThumbVert.bmp", 20, 11, -1},
                            {"Trackbar.ThumbLeft", "TrackThumbLeft.bmp", 20, 11, 2},
                            {"Trackbar.ThumbRight", "TrackThumbRight.bmp", 20, 11, 3}};
    for (const Thumb& th : thumbs)
    {
        int pointing = th.pointing;
        parts.push_back(
            {th.section, th.file, th.w, th.h, 5, "SizingType = TrueSize\nTransparent = true\n",
             [pointing](const Frame& f, const Palette& p, int s) { TrackThumb(f, p, kThumbTones[s], pointing); }});
    }

    // The bottom margin is a single pixel because the tab has no edge there to preserve.
    const char* tabProps = "SizingMargins = 4, 4, 4, 1\nContentMargins = 4, 4, 3, 1\nTransparent = true\n";
    auto tab = [](const Frame& f, const Palette& p, int s) { Tab(f, p, kTabTones[s]); };
    for (const char* section :
         {"Tab.TabItem", "Tab.TabItemLeftEdge", "Tab.TabItemRightEdge", "Tab.TabItemBothEdge", "Tab.TopTabItem",
          "Tab.TopTabItemLeftEdge", "Tab.TopTabItemRightEdge", "Tab.TopTabItemBothEdge"})
        parts.push_back({section, "TabItem.bmp", 24, 21, 5, tabProps, tab});
    parts.push_back({"Tab.Pane", "TabPane.bmp", 16, 16, 1, "SizingMargins = 3, 3, 3, 3\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int) { Outline(f, p.border, p.window, 2); }});
    // Stretched down a whole page, so that its gradient runs once; tiled, it would start again in bands.
    parts.push_back(
        {"Tab.Body", "TabBody.bmp", 8, 64, 1, "StockImageFile = @file\n", [](const Frame& f, const Palette& p, int) {
             Paint(
                 f.c, f.x, f.y, f.x + f.w, f.y + f.h, [](double, double) { return true; },
                 VGradient(f.y, f.y + f.h, p.window, Mix(p.window, p.face, 0.6)));
         }});

    const char* toolProps = "SizingMargins = 4, 4, 4, 4\nContentMargins = 3, 3, 3, 3\nTransparent = true\n";
    // A tool button at rest has no face: normal and disabled frames get no drawing at all and stay
    // as the canvas was created. The other tones use the common raised face.
    auto toolButton = [](const Frame& f, const Palette& p, int s) {
        if (kToolbarTones[s] != Normal && kToolbarTones[s] != Disabled)
            Face(f, p, kToolbarTones[s], 3);
    };
    for (const char* section : {"Toolbar.Button", "Toolbar.DropDownButton", "Toolbar.SplitButton"})
        parts.push_back({section, "ToolButton.bmp", 22, 22, 6, toolProps, toolButton});
    // The arrow half of a split button shows its arrow in every state.
    parts.push_back({"Toolbar.SplitButtonDropDown", "ToolSplitArrow.bmp", 13, 22, 6,
                     "SizingMargins = 3, 3, 4, 4\nContentMargins = 1, 1, 3, 3\nTransparent = true\n",
                     [toolButton](const Frame& f, const Palette& p, int s) {
                         // The shared background comes first and the arrow after it, so the arrow
                         // is present even in the tones that have no face.
                         toolButton(f, p, s);
                         Arrow(f, 1, GlyphColour(p, kToolbarTones[s]), 5);
                     }});
    parts.push_back({"Toolbar.Separator", "Separator.bmp", 6, 16, 1, "SizingMargins = 0, 0, 3, 3\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int) {
                         // A dark line beside a light one gives an engraved groove: centres at 2.5
                         // and 3.5 with a width of 1 fill the columns 2 and 3 of the 6-pixel
                         // frame.
                         Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h,
                               Stroke(f.x + 2.5, f.y + 2, f.x + 2.5, f.y + f.h - 2, 1), Solid(p.border));
                         Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h,
                               Stroke(f.x + 3.5, f.y + 2, f.x + 3.5, f.y + f.h - 2, 1), Solid(p.faceLight));
                     }});
    parts.push_back({"Toolbar.SeparatorVert", "SeparatorVert.bmp", 16, 6, 1,
                     "SizingMargins = 3, 3, 0, 0\nTransparent = true\n", [](const Frame& f, const Palette& p, int) {
                         Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h,
                               Stroke(f.x + 2, f.y + 2.5, f.x + f.w - 2, f.y + 2.5, 1), Solid(p.border));
                         Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h,
                               Stroke(f.x + 2, f.y + 3.5, f.x + f.w - 2, f.y + 3.5, 1), Solid(p.faceLight));
                     }});

    // Frame 0 is a plus for a closed branch and frame 1 a minus for an open one. The horizontal
    // bar is common to both, and frame 0 adds the upright one. Centre 4.5 is the middle of 9
    // pixels.
    parts.push_back({"TreeView.Glyph", "TreeGlyph.bmp", 9, 9, 2, "SizingType = TrueSize\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int s) {
                         Outline(f, p.border, p.window, 1);
                         Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h, Stroke(f.x + 2, f.y + 4.5, f.x + 7, f.y + 4.5, 1),
                               Solid(p.text));
                         if (s == 0)
                             Paint(f.c, f.x, f.y, f.x + f.w, f.y + f.h,
                                   Stroke(f.x + 4.5, f.y + 2, f.x + 4.5, f.y + 7, 1), Solid(p.text));
                     }});
    parts.push_back({"Status.Gripper", "StatusGripper.bmp", 17, 17, 1, "SizingType = TrueSize\nTransparent = true\n",
                     [](const Frame& f, const Palette& p, int) { SizeBox(f, p, false); }});
    return parts;
}

// ---- output ----

void Put16(FILE* f, unsigned v)
{
    // Low byte first, whatever the byte order of the build machine; both the bitmap headers and
    // the UTF-16 text rely on it.
    fputc(v & 255, f);
    fputc(v >> 8 & 255, f);
}

void Put32(FILE* f, unsigned v)
{
    Put16(f, v & 0xFFFF);
    Put16(f, v >> 16);
}

// Writes an uncompressed 24-bit bitmap field by field, so that neither structure padding nor
// Windows headers are involved.
bool WriteBmp(const std::string& path, const Canvas& c)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Rows of a bitmap are padded to a multiple of four bytes. A 13-pixel row has 39 bytes and
    // takes 40; with the 156 rows of CheckBox.bmp the pixel data is 6240 bytes and the file 6294.
    unsigned stride = (unsigned(c.w) * 3 + 3) & ~3u, size = stride * c.h;
    fputs("BM", f);
    // File header: total size, reserved fields, then the offset of the pixels, 54, which is 14
    // bytes for this header plus 40 for the next.
    Put32(f, 54 + size), Put32(f, 0), Put32(f, 54);
    // The positive height declares the rows to be stored from the bottom up, which the loop below
    // has to match; the remaining fields say one plane, 24 bits, no compression.
    Put32(f, 40), Put32(f, c.w), Put32(f, c.h), Put16(f, 1), Put16(f, 24), Put32(f, 0), Put32(f, size);
    Put32(f, 3780), Put32(f, 3780), Put32(f, 0), Put32(f, 0);
    for (int y = c.h - 1; y >= 0; --y)
    {
        for (int x = 0; x < c.w; ++x)
        {
            const Rgb& p = c.px[size_t(y) * c.w + x];
            // Channels are doubles, so they are limited to the byte range first and then rounded
            // to the nearest integer instead of being cut off.
            auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
            // The format stores blue first.
            fputc(byte(p.b), f), fputc(byte(p.g), f), fputc(byte(p.r), f);
        }
        // Fills the row up to the stride computed above; a 17-pixel row has 51 bytes and gets one
        // zero.
        for (unsigned pad = c.w * 3; pad < stride; ++pad)
            fputc(0, f);
    }
    // The last buffered bytes reach the disk only on closing, so a failure here counts as a
    // failure to write.
    return fclose(f) == 0;
}

// Writes text as UTF-16LE with a byte-order mark; every '\n' becomes CR LF (the text is ASCII).
bool WriteUtf16(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Low byte first, the mark becomes the bytes FF FE, which identify UTF-16LE.
    Put16(f, 0xFEFF);
    for (char ch : text)
    {
        if (ch == '\n')
            Put16(f, '\r');
        // Each char becomes one UTF-16 unit, which is right for ASCII only. The cast keeps a
        // negative char from being widened into a large value.
        Put16(f, static_cast<unsigned char>(ch));
    }
    return fclose(f) == 0;
}

// The text of an inactive caption: the skin's text colour, a fifth of the way to the caption's.
Rgb InactiveCaptionText(const Palette& p)
{
    // SysMetrics and BorderFills both use the result, so the system colour and the caption parts
    // agree. In NormalBlue it comes to about 49 59 76.
    return Mix(p.text, p.inactive, 0.2);
}

std::string Colour(Rgb c)
{
    // Three values of up to 255 with two spaces take 11 characters, so the buffer has ample room.
    // Unlike WriteBmp, nothing is clamped here; the colours are expected to be in range already.
    char text[32];
    snprintf(text, sizeof text, "%d %d %d", int(std::lround(c.r)), int(std::lround(c.g)), int(std::lround(c.b)));
    return text;
}

// Replaces the "@name" palette references of a property text by colour values.
// A part's extra properties with the palette's colours and the part's own image file ("@file").
std::string Expand(std::string text, const Palette& p, const std::string& file)
{
    // Names are replaced in this order. If a name that begins another one were added, such as
    // @accent, it would have to come after the longer one, or "Dark" would be left behind in the
    // text.
    const std::pair<const char*, Rgb> names[] = {{"@text", p.text}, {"@accentDark", p.accentDark}};
    // Each search starts from the beginning again and ends because a colour value holds only
    // digits and spaces, never a new reference. In NormalBlue, "TextColor = @text" becomes
    // "TextColor = 24 32 46".
    for (const auto& n : names)
        for (size_t at; (at = text.find(n.first)) != std::string::npos;)
            text.replace(at, strlen(n.first), Colour(n.second));
    for (size_t at; (at = text.find("@file")) != std::string::npos;)
        text.replace(at, 5, file);
    return text;
}

std::string Upper(std::string s)
{
    // toupper is undefined for negative arguments, hence the cast through unsigned char.
    for (char& ch : s)
        ch = char(toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The resource name of an INI-relative file name: '.' and '\' become '_'.
std::string ResourceName(const std::string& file)
{
    // For example, NormalBlue\Caption.bmp becomes NORMALBLUE_CAPTION_BMP. The skin's name at the
    // front keeps equally named bitmaps of the two skins apart.
    std::string name = Upper(file);
    std::replace(name.begin(), name.end(), '.', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    return name;
}

std::string SysMetrics(const Palette& p)
{
    // The 31 system colours in COLOR_ order.
    const Rgb colours[31] = {
        p.face,                         // Scrollbar
        p.accentDark,                   // Background
        p.accent,                       // ActiveCaption
        p.inactive,                     // InactiveCaption
        p.window,                       // Menu
        p.window,                       // Window
        p.accentDark,                   // WindowFrame
        p.text,                         // MenuText
        p.text,                         // WindowText
        {255, 255, 255},                // CaptionText
        p.accent,                       // ActiveBorder
        p.inactive,                     // InactiveBorder
        Mix(p.face, p.faceDark, 0.5),   // AppWorkspace
        p.accent,                       // Highlight
        {255, 255, 255},                // HighlightText
        p.face,                         // BtnFace
        Mix(p.border, p.faceDark, 0.4), // BtnShadow
        p.grayText,                     // GrayText
        p.text,                         // BtnText
        InactiveCaptionText(p),         // InactiveCaptionText
        p.faceLight,                    // BtnHighlight
        Mix(p.border, p.text, 0.4),     // DkShadow3d
        Mix(p.face, p.faceDark, 0.3),   // Light3d
        p.text,                         // InfoText
        {255, 255, 231},                // InfoBk
        Mix(p.face, p.faceDark, 0.5),   // ButtonAlternateFace
        p.accentDark,                   // HotTracking
        p.accentLight,                  // GradientActiveCaption
        p.inactiveLight,                // GradientInactiveCaption
        p.accent,                       // MenuHilight
        p.face,                         // MenuBar
    };
    // Runs parallel to the colours above, matched by index alone: entry 9 is CaptionText and white
    // in both. Inserting or moving an entry in one array requires the same in the other.
    const char* names[31] = {"Scrollbar",
                             "Background",
                             "ActiveCaption",
                             "InactiveCaption",
                             "Menu",
                             "Window",
                             "WindowFrame",
                             "MenuText",
                             "WindowText",
                             "CaptionText",
                             "ActiveBorder",
                             "InactiveBorder",
                             "AppWorkspace",
                             "Highlight",
                             "HighlightText",
                             "BtnFace",
                             "BtnShadow",
                             "GrayText",
                             "BtnText",
                             "InactiveCaptionText",
                             "BtnHighlight",
                             "DkShadow3d",
                             "Light3d",
                             "InfoText",
                             "InfoBk",
                             "ButtonAlternateFace",
                             "HotTracking",
                             "GradientActiveCaption",
                             "GradientInactiveCaption",
                             "MenuHilight",
                             "MenuBar"};
    std::string s = "[SysMetrics]\n";
    for (int i = 0; i < 31; ++i)
        s += std::string(names[i]) + " = " + Colour(colours[i]) + "\n";
    // Several of these sizes repeat bitmap dimensions: 17 is the width of the scroll arrows, 21
    // and 15 are the caption buttons, 4 is the frame. They are literals and do not follow the
    // parts by themselves.
    s += "CaptionFont = Tahoma, 8, Bold\nSmallCaptionFont = Tahoma, 8, Bold\nMenuFont = Tahoma, 8\n"
         "StatusFont = Tahoma, 8\nMsgBoxFont = Tahoma, 8\nIconTitleFont = Tahoma, 8\n"
         "CaptionBarHeight = 24\nSmCaptionBarHeight = 18\nCaptionBarWidth = 21\nSmCaptionBarWidth = 15\n"
         "ScrollbarWidth = 17\nScrollbarHeight = 17\nSizingBorderWidth = 4\nMenuBarWidth = 18\nMenuBarHeight = 20\n"
         "FlatMenus = false\n";
    return s;
}

// The border-filled classes (edits, list boxes and views, the combo box's field) and the states
// that differ only in colour.
std::string BorderFills(const Palette& p)
{
    std::string s;
    std::string border = Colour(p.border), fill = Colour(p.window), text = Colour(p.text);
    // Sections begin with an empty line instead of ending with one, so pieces of INI text can be
    // joined in any order.
    for (const char* cls : {"Edit", "ListBox", "ListView", "TreeView", "ComboBox"})
        s += std::string("\n[") + cls + "]\nBgType = BorderFill\nBorderSize = 1\nBorderColor = " + border +
             "\nFillColor = " + fill + "\nTextColor = " + text + "\n";
    // The same mix as the hot edge in Face, so edits and buttons light up alike. The state
    // sections list just the values that differ from the [Edit] class above.
    s += "\n[Edit.EditText(Hot)]\nBorderColor = " + Colour(Mix(p.border, p.accent, 0.6)) + "\n";
    s += "\n[Edit.EditText(Focused)]\nBorderColor = " + Colour(p.accent) + "\n";
    s += "\n[Edit.EditText(Disabled)]\nFillColor = " + Colour(p.face) + "\nTextColor = " + Colour(p.grayText) + "\n";
    s += "\n[Edit.EditText(ReadOnly)]\nFillColor = " + Colour(Mix(p.window, p.face, 0.5)) + "\n";
    // An inactive caption's text is dark on its light gradient (a contrast of at least 4.5 to 1 over
    // the whole caption): a near-white text there read at 1.1 to 2.1 to 1.
    for (const char* caption : {"Window.Caption", "Window.MinCaption", "Window.MaxCaption"})
        s += std::string("\n[") + caption + "(Inactive)]\nTextColor = " + Colour(InactiveCaptionText(p)) +
             "\nTextShadowType = None\n";
    s += "\n[Trackbar.Tics]\nBgType = BorderFill\nFillColor = " + Colour(p.border) + "\n";
    s += "\n[Trackbar.TicsVert]\nBgType = BorderFill\nFillColor = " + Colour(p.border) + "\n";
    // The background is the same literal as InfoBk in SysMetrics; changing one without the other
    // would give tooltips two colours.
    s += "\n[Tooltip]\nBgType = BorderFill\nBorderColor = " + border +
         "\nFillColor = 255 255 231\nTextColor = " + text + "\n";
    return s;
}

// The label colour of every state of the button parts: a disabled label in the grey text colour,
// the others in the part's own text colour.
std::string ButtonStateTexts(const Palette& p)
{
    struct ButtonPart
    {
        const char* section;
        // A part without check states holds one empty string, not an empty list: the loop must run
        // once to produce its sections.
        std::vector<std::string> checks; // the check states each tone comes in
        const char* const* tones;
        // Has to match the length of the array behind tones, which the pointer alone does not
        // tell.
        int toneCount;
        Rgb text;
    };
    // The words are the state names as they appear in INI sections, in frame order.
    static const char* const kPushTones[] = {"Normal", "Hot", "Pressed", "Disabled", "Defaulted"};
    static const char* const kMarkTones[] = {"Normal", "Hot", "Pressed", "Disabled"};
    static const char* const kGroupTones[] = {"Normal", "Disabled"};
    const ButtonPart parts[] = {
        {"Button.PushButton", {""}, kPushTones, 5, p.text},
        {"Button.CheckBox", {"Unchecked", "Checked", "Mixed"}, kMarkTones, 4, p.text},
        {"Button.RadioButton", {"Unchecked", "Checked"}, kMarkTones, 4, p.text},
        {"Button.GroupBox", {""}, kGroupTones, 2, p.accentDark},
    };
    std::string s;
    for (const ButtonPart& part : parts)
        for (const std::string& check : part.checks)
            for (int t = 0; t < part.toneCount; ++t)
            {
                bool disabled = std::string(part.tones[t]) == "Disabled";
                // The section name joins check state and tone, as in
                // [Button.CheckBox(CheckedHot)]. The table yields 5 + 12 + 8 + 2 = 27 sections per
                // skin.
                s += std::string("\n[") + part.section + "(" + check + part.tones[t] +
                     ")]\nTextColor = " + Colour(disabled ? p.grayText : part.text) + "\n";
            }
    return s;
}

// Collects the INI text in memory while writing the bitmaps, and writes the INI last. rc is shared
// by both skins and only appended to. The skin's folder has to exist, and the first file that
// cannot be written ends the run.
bool WriteSkin(const std::string& out, const std::string& rcDir, const Palette& p, const std::vector<Part>& parts,
               std::string& rc)
{
    std::string folder = p.name;
    // The class data starts with the global defaults. Its vertical image layout corresponds to the
    // way the frames are stacked below.
    std::string ini = "; Class data of the " + std::string(p.displayName) +
                      " skin, drawn by skingen.\n\n"
                      "[Documentation]\nDisplayName = " +
                      p.displayName +
                      "\nAuthor = Reelwright\nTooltip = Rounded frames and soft gradients\n\n"
                      "[Globals]\nTextColor = " +
                      Colour(p.text) + "\nFillColor = " + Colour(p.face) +
                      "\nTransparentColor = 255 0 255\nImageLayout = Vertical\n\n" + SysMetrics(p);
    // Local to one skin, since each skin needs its own copy of every bitmap.
    std::vector<std::string> written;
    for (const Part& part : parts)
    {
        // INI references use a backslash, whereas the path on disk and the one in the resource
        // script use forward slashes. The same string is the input of ResourceName, which ties
        // reference and resource together.
        std::string file = folder + "\\" + part.file;
        // Written before the check for duplicates, so that a part sharing a bitmap still gets its
        // own section and properties.
        ini += "\n[" + std::string(part.section) + "]\nBgType = ImageFile\nImageFile = " + file +
               "\nImageCount = " + std::to_string(part.count) + "\nImageLayout = Vertical\n" +
               Expand(part.properties, p, file);
        // Skips both drawing and the resource line; a second line would define the same resource
        // name twice.
        if (std::find(written.begin(), written.end(), file) != written.end())
            continue;
        written.push_back(file);
        Canvas c(part.frameW, part.frameH * part.count);
        // Frame s starts at row s * frameH. For the 13-pixel check box, frame 6 covers the rows 78
        // to 90 of 156.
        for (int s = 0; s < part.count; ++s)
            part.draw(Frame{c, 0, s * part.frameH, part.frameW, part.frameH}, p, s);
        std::string path = out + "/" + folder + "/" + part.file;
        if (!WriteBmp(path, c))
        {
            fprintf(stderr, "skingen: cannot write %s\n", path.c_str());
            return false;
        }
        // Names the file through rcDir, not through the folder it was written to, because the
        // resource compiler looks it up from its include path.
        rc += ResourceName(file) + " BITMAP \"" + rcDir + "/" + folder + "/" + part.file + "\"\n";
    }
    // Comes after the parts, so the sections for single caption and button states follow those of
    // the parts they refine.
    ini += BorderFills(p);
    ini += ButtonStateTexts(p);
    std::string iniPath = out + "/" + folder + ".ini";
    if (!WriteUtf16(iniPath, ini))
        return false;
    rc += ResourceName(folder + ".ini") + " TEXTFILE \"" + rcDir + "/" + folder + ".ini\"\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2 and a failure while writing returns 1, so a build script can tell them
    // apart.
    if (argc != 3)
    {
        fprintf(stderr, "usage: skingen OUTPUT_DIR RC_DIR\n");
        return 2;
    }
    std::string out = argv[1], rcDir = argv[2];
    // Built once and used for both skins, which is what gives them the same geometry.
    std::vector<Part> parts = Parts();
    std::string rc = "// Generated by skingen: the program's skins.\n";
    std::string themes = "; The skins of Reelwright; the first file entry is the default.\n\n"
                         "[Documentation]\nDisplayName = Reelwright\n";
    for (const Palette& p : kPalettes)
    {
        std::string dir = out + "/" + p.name;
        // The folder comes first, because the writing functions do not create any. With -p an
        // existing folder is no error, and the output directory itself is created as well.
        if (system(("mkdir -p '" + dir + "'").c_str()) != 0 || !WriteSkin(out, rcDir, p, parts, rc))
            return 1;
        // Entries are added in the order of kPalettes, which decides the default skin.
        themes += "\n[File." + std::string(p.name) + "]\nDisplayName = " + p.displayName + "\n";
    }
    std::string themesPath = out + "/themes.ini";
    if (!WriteUtf16(themesPath, themes))
        return 1;
    rc += "THEMES_INI TEXTFILE \"" + rcDir + "/themes.ini\"\n";
    // Plain single-byte text, unlike the INI files. It is written last, when all the files it
    // names already exist.
    FILE* f = fopen((out + "/skins.rc").c_str(), "w");
    if (!f || fputs(rc.c_str(), f) < 0 || fclose(f) != 0)
        return 1;
    return 0;
}
