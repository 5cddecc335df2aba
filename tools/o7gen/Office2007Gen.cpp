// Draws the Office 2007 image set procedurally at build time: every part of the table in
// Office2007Parts.h as a PNG, the set's INI text ("OFFICE2007BLUE_INI": 8-bit, a carriage return
// after every line, colours as "r g b") and a resource-script fragment that packs them. A second
// output, the probe set, fills every state cell with flat colours that name its part and state
// (margins in one blue, the centre in another), so tests can read back what landed where.
// Built and run on the build machine itself (plain C++ on libpng, no Win32).
//
//   o7gen OUTPUT_DIR RC_DIR   writes OUTPUT_DIR/{blue,probe}/*.png, OUTPUT_DIR/office2007{blue,probe}.ini
//                             and OUTPUT_DIR/office2007{blue,probe}.rc, which name the files as
//                             RC_DIR/... (the resource compiler finds them through its include path)
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../skingen/SkinPaint.h"
#include "Office2007Parts.h"

namespace
{

using namespace skinpaint;
using namespace o7parts;

const Rgb kWhite = {255, 255, 255};
const Rgb kBlack = {0, 0, 0};

// The colours a role gives its painter: a light and a dark end, a border and an ink.
struct RoleColours
{
    Rgb light, dark, border, ink;
};

struct Palette
{
    // Indexed by a part's role, so RoleClose has to stay the highest role; one numbered after it
    // would read past the end.
    RoleColours roles[RoleClose + 1];
    // State faces: upper band (top, bottom), lower band (top, bottom), border.
    struct Face
    {
        Rgb top0, top1, bottom0, bottom1, border;
    } hot, pressed, checked, checkedHot, selected, disabled;
    Rgb glyph, glyphHot, glyphDisabled, glyphInactive;
    Rgb captionActive0, captionActive1, captionInactive0, captionInactive1;
    Rgb borderActive, borderInactive;
};

Rgb C(int r, int g, int b)
{
    // Channels stay doubles on the 0 to 255 scale, so the repeated mixes are not rounded until
    // WritePng makes bytes of them.
    return {double(r), double(g), double(b)};
}

// Each role list reads light, dark, border, ink, and each face list upper top, upper bottom, lower
// top, lower bottom, border. A role added to the parts table needs a row here, since painters
// index roles by number without a check.
Palette BluePalette()
{
    Palette p;
    p.roles[RoleToolbar] = {C(227, 239, 255), C(177, 211, 255), C(154, 189, 234), C(21, 66, 139)};
    p.roles[RoleRibbon] = {C(219, 232, 249), C(191, 219, 255), C(141, 178, 227), C(21, 66, 139)};
    p.roles[RoleGroup] = {C(234, 242, 252), C(208, 224, 244), C(164, 195, 235), C(62, 106, 170)};
    p.roles[RoleStatus] = {C(221, 236, 254), C(190, 214, 248), C(86, 125, 176), C(21, 66, 139)};
    p.roles[RoleStatusDark] = {C(199, 218, 245), C(163, 193, 236), C(86, 125, 176), C(21, 66, 139)};
    p.roles[RoleCaption] = {C(227, 235, 246), C(191, 213, 243), C(59, 90, 130), C(62, 106, 170)};
    p.roles[RolePopup] = {C(250, 250, 250), C(246, 246, 246), C(134, 134, 134), C(0, 0, 0)};
    p.roles[RoleScrollLight] = {C(250, 252, 255), C(225, 235, 248), C(184, 208, 238), C(86, 125, 176)};
    p.roles[RoleScrollDark] = {C(201, 219, 243), C(176, 201, 235), C(128, 161, 206), C(21, 66, 139)};
    p.roles[RoleTooltip] = {C(255, 255, 255), C(201, 217, 239), C(118, 118, 118), C(76, 76, 76)};
    p.roles[RoleAccent] = {C(122, 167, 230), C(52, 104, 181), C(32, 72, 140), C(255, 255, 255)};
    p.roles[RoleContextBlue] = {C(199, 222, 251), C(150, 190, 240), C(96, 141, 201), C(21, 66, 139)};
    p.roles[RoleContextYellow] = {C(255, 245, 196), C(252, 225, 116), C(212, 176, 58), C(110, 80, 10)};
    p.roles[RoleContextGreen] = {C(214, 240, 196), C(160, 214, 126), C(104, 166, 72), C(30, 84, 20)};
    p.roles[RoleContextRed] = {C(252, 214, 210), C(240, 150, 142), C(196, 92, 84), C(120, 24, 20)};
    p.roles[RoleContextPurple] = {C(228, 214, 246), C(186, 160, 224), C(136, 108, 186), C(66, 36, 120)};
    p.roles[RoleContextCyan] = {C(206, 242, 248), C(134, 214, 228), C(72, 162, 182), C(10, 84, 100)};
    p.roles[RoleContextOrange] = {C(255, 226, 196), C(250, 184, 116), C(210, 128, 50), C(120, 60, 10)};
    p.roles[RoleClose] = {C(240, 170, 150), C(200, 70, 50), C(150, 40, 30), C(255, 255, 255)};
    // The lower band starts darker than the upper one ends, which makes the glossy break: here
    // blue falls from 166 to 90 at the seam, then climbs back to 158 at the foot.
    p.hot = {C(255, 252, 217), C(255, 235, 166), C(255, 214, 90), C(255, 234, 158), C(219, 184, 97)};
    p.pressed = {C(252, 196, 134), C(251, 172, 99), C(248, 140, 54), C(252, 196, 120), C(166, 122, 76)};
    p.checked = {C(255, 226, 169), C(255, 213, 136), C(255, 188, 89), C(255, 221, 150), C(194, 152, 84)};
    p.checkedHot = {C(255, 214, 140), C(254, 196, 110), C(252, 166, 62), C(253, 206, 128), C(166, 122, 76)};
    p.selected = {C(255, 254, 237), C(255, 244, 200), C(255, 230, 150), C(255, 244, 204), C(226, 200, 130)};
    p.disabled = {C(243, 246, 250), C(236, 240, 246), C(226, 232, 240), C(236, 240, 246), C(196, 206, 220)};
    p.glyph = C(73, 97, 130);
    p.glyphHot = C(30, 57, 91);
    p.glyphDisabled = C(172, 182, 196);
    p.glyphInactive = C(98, 118, 148);
    p.captionActive0 = C(227, 235, 246);
    p.captionActive1 = C(194, 216, 245);
    p.captionInactive0 = C(222, 231, 243);
    p.captionInactive1 = C(200, 213, 232);
    p.borderActive = C(59, 90, 130);
    p.borderInactive = C(126, 148, 178);
    return p;
}

// The INI colours of the blue set, by key.
std::map<std::string, Rgb> BlueColours()
{
    // WriteSet looks up each key of ColourKeys here and fails on a missing one; a key found only
    // here is left out of the INI. PaintWorkspace also reads WorkspaceClientTop through at(),
    // which throws if the key is gone.
    return {
        {"StatusBarText", C(21, 66, 139)},
        {"StatusBarShadow", C(86, 125, 176)},
        {"StatusBarFaceTopDark", C(221, 236, 254)},
        {"StatusBarFaceTopLight", C(208, 226, 251)},
        {"StatusBarFaceBottomDark", C(196, 218, 250)},
        {"StatusBarFaceBottomLight", C(178, 206, 245)},
        {"DockBarFace", C(191, 219, 255)},
        {"ToolbarFaceDark", C(227, 239, 255)},
        {"ToolbarFaceLight", C(173, 209, 255)},
        {"ToolbarFaceShadow", C(111, 157, 217)},
        {"ControlToolbarExpandDark", C(179, 208, 245)},
        {"ControlToolbarExpandLight", C(117, 166, 241)},
        {"ControlHighlightPopupedDark", C(227, 239, 255)},
        {"ControlHighlightPopupedLight", C(173, 209, 255)},
        {"MenuPopupGripperDark", C(233, 238, 238)},
        {"MenuPopupGripperLight", C(233, 238, 238)},
        {"MenuPopupExpandedGripperDark", C(197, 210, 230)},
        {"MenuPopupExpandedGripperLight", C(222, 231, 245)},
        {"MenuPopupTearOffGripper", C(191, 219, 255)},
        {"MenuBarText", C(21, 66, 139)},
        {"MenuPopupBorder", C(134, 134, 134)},
        {"ToolbarGripper", C(39, 65, 118)},
        {"FloatingBarGripper", C(117, 166, 241)},
        {"FloatingBarGripperText", C(255, 255, 255)},
        {"FloatingBarBorder", C(101, 147, 207)},
        {"ToolbarFace", C(191, 219, 255)},
        {"ToolbarSeparator", C(154, 198, 255)},
        {"ControlDisabledIcon", C(172, 182, 196)},
        {"ControlLabel", C(221, 231, 238)},
        {"ControlEditBorder", C(171, 193, 222)},
        {"ControlDisabledIconDark", C(141, 141, 141)},
        {"ControlDisabledIconLight", C(233, 233, 233)},
        {"ControlGallerySelected", C(255, 255, 255)},
        {"ControlGalleryNormal", C(236, 243, 251)},
        {"ControlGalleryBorder", C(184, 208, 238)},
        {"WindowFrame", C(101, 147, 207)},
        {"ButtonFace", C(209, 226, 249)},
        {"HighlightSelected", C(255, 231, 162)},
        {"HighlightSelectedBorder", C(219, 184, 97)},
        {"HighlightPressed", C(251, 140, 60)},
        {"HighlightPressedBorder", C(166, 122, 76)},
        {"HighlightChecked", C(255, 189, 105)},
        {"HighlightCheckedBorder", C(194, 152, 84)},
        {"HighlightSelectedDark", C(255, 214, 90)},
        {"HighlightSelectedLight", C(255, 252, 217)},
        {"HighlightCheckedDark", C(255, 188, 89)},
        {"HighlightCheckedLight", C(255, 226, 169)},
        {"HighlightPressedDark", C(248, 140, 54)},
        {"HighlightPressedLight", C(252, 196, 134)},
        {"BorderActive0", C(59, 90, 130)},
        {"BorderActive1", C(192, 211, 235)},
        {"BorderActive2", C(191, 219, 255)},
        {"BorderActive3", C(191, 219, 255)},
        {"BorderInactive0", C(126, 148, 178)},
        {"BorderInactive1", C(214, 224, 238)},
        {"BorderInactive2", C(203, 215, 233)},
        {"BorderInactive3", C(203, 215, 233)},
        {"CaptionTextActiveTitle", C(62, 106, 170)},
        {"CaptionTextInActive", C(106, 128, 160)},
        {"CaptionTextActive", C(21, 66, 139)},
        {"TooltipLight", C(255, 255, 255)},
        {"TooltipDark", C(201, 217, 239)},
        {"TooltipBorder", C(118, 118, 118)},
        {"AppWorkspace", C(171, 199, 233)},
        {"WorkspaceClientTop", C(170, 198, 234)},
        {"WorkspaceClientMiddle", C(150, 182, 224)},
        {"WorkspaceClientBottom", C(132, 164, 210)},
        {"MessageBarDark", C(255, 237, 169)},
        {"MessageBarLight", C(255, 250, 222)},
        {"MessageBarFrame", C(219, 184, 97)},
        {"MessageBarText", C(64, 48, 12)},
        {"MessageBar", C(191, 219, 255)},
        {"RibbonFace", C(191, 219, 255)},
        {"TabNormalText", C(21, 66, 139)},
        {"TabSelectedText", C(21, 66, 139)},
        {"GroupCaptionText", C(62, 106, 170)},
        {"GroupClientText", C(21, 66, 139)},
        {"RibbonText", C(21, 66, 139)},
        {"ControlEditNormal", C(234, 242, 251)},
        {"MinimizedFrameEdgeHighLight", C(255, 255, 255)},
        {"MinimizedFrameEdgeShadow", C(141, 178, 227)},
        {"MenuPopupText", C(0, 0, 0)},
        {"MenuPopupGripper", C(233, 238, 238)},
        {"ControlHighlightText", C(0, 0, 0)},
        {"RecentFileListEdgeShadow", C(197, 197, 197)},
        {"RecentFileListEdgeHighLight", C(245, 245, 245)},
        {"RecentFileListBackground", C(233, 234, 238)},
        {"FrameBorder", C(141, 178, 227)},
        {"DarkShadow", C(101, 147, 207)},
        {"LightShadow", C(211, 227, 247)},
        {"AccessBorder", C(141, 178, 227)},
        {"AccessHeader", C(191, 219, 255)},
    };
}

// ---- painting helpers ----

struct Cell
{
    // A reference, so a Cell made for a piece of another cell still draws on the same picture. The
    // position counts from the canvas's corner, not from the state's.
    Canvas& c;
    int x, y, w, h;
    Frame frame() const
    {
        return {c, x, y, w, h};
    }
};

// Hands Paint the cell's rectangle as the area to cover. Painters count on that limit: open faces,
// corners and tabs are described larger than the cell so that their unwanted edges fall outside
// it.
void Shape(const Cell& k, const std::function<bool(double, double)>& inside,
           const std::function<Rgb(double, double)>& col)
{
    Paint(k.c, k.x, k.y, k.x + k.w, k.y + k.h, inside, col);
}

// Fills columns x0 to x1 - 1 and rows y0 to y1 - 1, clipped to the canvas but not to a cell, so a
// wrong offset would mark the state above or below. An empty or reversed range paints nothing.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Rgb col)
{
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x)
            c.At(x, y) = col;
}

// An Office 2007 face: an upper and a lower gradient band inside a rounded border, with a soft
// inner highlight line. A face that joins a neighbour on a side (a piece of a strip of grouped
// buttons) is drawn reaching past the cell on that side, so that it is open there: no rounded
// corners and no border where the pieces meet.
void GlossFace(const Cell& k, const Palette::Face& f, double radius, bool openLeft = false, bool openRight = false)
{
    // Two more than the radius puts the corner curve and the border and highlight rings beyond the
    // cell. With radius 3 the outline starts 5 pixels outside, and even the innermost shape, inset
    // by 2, starts 3 outside.
    const double reach = radius + 2;
    double x0 = k.x - (openLeft ? reach : 0), y0 = k.y, x1 = k.x + k.w + (openRight ? reach : 0), y1 = k.y + k.h,
           mid = k.y + k.h * 0.42;
    // Nested shapes are painted from the outside in: each covers all but a one-pixel ring of the
    // one before, which leaves the border and then the highlight showing. Another order would bury
    // them.
    Shape(k, RoundRect(x0, y0, x1, y1, radius), Solid(f.border));
    Shape(k, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0, radius - 1)), Solid(Mix(f.top0, kWhite, 0.6)));
    auto band = [&](double from, double to, Rgb a, Rgb b) {
        Shape(
            k,
            [=](double x, double y) {
                return y >= from && y < to &&
                       RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, std::max(0.0, radius - 2))(x, y);
            },
            VGradient(from, to, a, b));
    };
    band(y0 + 2, mid, f.top0, f.top1);
    band(mid, y1 - 2, f.bottom0, f.bottom1);
}

// Builds a face from the role's two ends, in the field order of Palette::Face. The lower band goes
// from 0.55 to 0.25 of the way to the dark end, so it brightens downwards as the stored faces do.
Palette::Face RestingFace(const RoleColours& r)
{
    return {Mix(r.light, kWhite, 0.45), r.light, Mix(r.light, r.dark, 0.55), Mix(r.light, r.dark, 0.25), r.border};
}

// Returns a pointer into the palette, or to scratch for a tone without a stored face, so the
// result is good only while both live. Scratch is written only in that second case.
const Palette::Face* ToneFace(const Palette& p, char tone, Palette::Face& scratch, const RoleColours& r)
{
    switch (tone)
    {
    case 'H':
        return &p.hot;
    case 'P':
        return &p.pressed;
    case 'C':
        return &p.checked;
    case 'K':
    case 'F':
        return &p.checkedHot;
    case 'S':
        return &p.selected;
    case 'D':
        return &p.disabled;
    default:
        scratch = RestingFace(r);
        return &scratch;
    }
}

Rgb GlyphInk(const Palette& p, char tone)
{
    switch (tone)
    {
    case 'H':
    case 'P':
        return p.glyphHot;
    case 'D':
        return p.glyphDisabled;
    case 'I':
        return p.glyphInactive;
    default:
        return p.glyph;
    }
}

// Directions are 0 up, 1 down, 2 left and 3 right, as PaintArrowSheet maps its letters.
void SmallArrow(const Cell& k, int direction, Rgb ink, double size)
{
    Arrow(k.frame(), direction, ink, size);
}

// ---- the painters ----

// The caption's gloss between y0 and y1: the upper half lighter, a soft step to the lower half.
std::function<Rgb(double, double)> CaptionFill(const Palette& p, bool active, double y0, double y1)
{
    const Rgb top = active ? p.captionActive0 : p.captionInactive0;
    const Rgb bottom = active ? p.captionActive1 : p.captionInactive1;
    // Captures by value, so the returned function stays usable after the palette and the arguments
    // are gone. Both pieces give `top` at mid, 45 % down, so the two gradients join without a
    // jump; a caption 30 high turns at 13.5.
    return [=](double, double y) {
        double mid = y0 + (y1 - y0) * 0.45;
        return y < mid ? Mix(Mix(top, kWhite, 0.4), top, (y - y0) / (mid - y0))
                       : Mix(top, bottom, (y - mid) / (y1 - mid));
    };
}

bool Has(const std::string& s, const char* what)
{
    // Matches anywhere in the name, and the painters choose by such words: naming a new part with
    // LEFT, EXPAND or CLIENT in it also chooses how it is drawn.
    return s.find(what) != std::string::npos;
}

// Draws the face first, where the state has one, then the glyph over it. Special cases go by name
// and their order counts, since one name can hold several of the words tested.
void PaintFaceButton(const Cell& k, const Palette& p, const Part& part, char tone)
{
    const RoleColours& r = p.roles[part.role];
    Palette::Face scratch;
    bool resting = tone == 'N';
    // Tool-bar buttons rest invisibly unless they belong to a strip, a field or a gallery.
    bool stripOrField = Has(part.name, "SPECIAL") || Has(part.name, "COMBO") || Has(part.name, "GALLERY") ||
                        Has(part.name, "SPIN") || Has(part.name, "QUICKACCESS") || Has(part.name, "EXPAND") ||
                        Has(part.name, "OPTION") || Has(part.name, "SCROLLLEFT") || Has(part.name, "SCROLLRIGHT") ||
                        Has(part.name, "ICON");
    if (!(resting && !stripOrField))
    {
        const Palette::Face* f = ToneFace(p, tone, scratch, r);
        // The icon's well shows the toolbar's resting face whatever the tone, overriding the face
        // just chosen. Scratch may be filled after its address is taken because f is not read
        // until later.
        if (part.name == "RIBBONGROUPBUTTONICON")
            f = &scratch, scratch = RestingFace(p.roles[RoleToolbar]);
        if (Has(part.name, "EXPAND") && resting)
            scratch = {Mix(r.light, kWhite, 0.2), r.light, r.dark, Mix(r.dark, r.light, 0.3), r.border}, f = &scratch;
        // Caps the corner at 3 and at a quarter of the shorter side, so an 8-pixel cell gets 2.
        double radius = std::min(3.0, std::min(k.w, k.h) / 4.0);
        if (Has(part.name, "SPIN"))
        {
            // Two stacked halves (up and down) in the one cell.
            GlossFace(k, *f, 1.5);
        }
        else if (Has(part.name, "SPECIAL"))
        {
            // The pieces of a strip of grouped buttons: only the strip's ends are rounded, and each
            // piece after the first starts with the line that parts it from the one before.
            const bool openLeft = !Has(part.name, "LEFT") && !Has(part.name, "SINGLE");
            // A middle piece, with none of the three words, is open on both sides; a LEFT piece
            // opens to the right only, and a SINGLE one is closed all round.
            const bool openRight = !Has(part.name, "RIGHT") && !Has(part.name, "SINGLE");
            GlossFace(k, *f, radius, openLeft, openRight);
            if (openLeft)
                FillRect(k.c, k.x, k.y + 1, k.x + 1, k.y + k.h - 1, f->border);
        }
        else
            GlossFace(k, *f, radius);
    }
    // Glyphs that belong to the picture itself; a menu's split arrow strip has none, the menu draws
    // its submenu glyph over it.
    Rgb ink = tone == 'D' ? p.glyphDisabled : (Has(part.name, "EXPAND") ? kWhite : p.glyph);
    // Has to return before the DROPDOWN test below, which this name would match.
    if (part.name == "MENUSPLITDROPDOWN")
        return;
    if (Has(part.name, "GALLERYUP"))
        SmallArrow(k, 0, ink, 6);
    else if (Has(part.name, "GALLERYDOWN") || Has(part.name, "DROPDOWN") || Has(part.name, "QUICKACCESSBUTTON"))
        SmallArrow(k, 1, ink, 6);
    else if (Has(part.name, "GALLERYPOPUP") || Has(part.name, "QUICKACCESSMORE"))
    {
        // The arrow's cell is shifted down 2 pixels to make room for the bar above it, 6 wide and
        // 1 high. In a cell 20 high the bar is row 7.
        SmallArrow({k.c, k.x, k.y + 2, k.w, k.h - 2}, 1, ink, 6);
        FillRect(k.c, k.x + k.w / 2 - 3, k.y + k.h / 2 - 3, k.x + k.w / 2 + 3, k.y + k.h / 2 - 2, ink);
    }
    else if (part.name == "RIBBONOPTIONBUTTON")
    {
        // A diagonal with a filled corner at its lower right end, at fixed offsets from the cell's
        // corner: it does not scale, so the cell needs at least 11 by 10 pixels.
        Shape(k, Stroke(k.x + 5, k.y + 4, k.x + 10, k.y + 9, 1.2), Solid(ink));
        Shape(k, Triangle(k.x + 11, k.y + 10, k.x + 7, k.y + 10, k.x + 11, k.y + 6), Solid(ink));
    }
}

void PaintFramePanel(const Cell& k, const Palette& p, const Part& part)
{
    const RoleColours& r = p.roles[part.role];
    double x0 = k.x, y0 = k.y, x1 = k.x + k.w, y1 = k.y + k.h;
    if (part.name == "TOOLTIPFRAME")
    {
        // Only the rounded border: the tip fills its own gradient inside.
        Shape(
            k,
            [=](double x, double y) {
                // Inside the outer shape but not the inner one leaves a one-pixel ring, and the
                // pixels within are not touched.
                return RoundRect(x0, y0, x1, y1, 2)(x, y) && !RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1)(x, y);
            },
            Solid(r.border));
        return;
    }
    if (Has(part.name, "QUICKACCESSAREA"))
    {
        // The rounded band lies on the caption: what its frame leaves shows the caption's gloss.
        double rad = k.h / 2.0 - 1;
        Shape(
            k, [](double, double) { return true; }, CaptionFill(p, true, y0, y1));
        // The band is 2 pixels shorter than the cell, so half the height less 1 makes its ends
        // full half circles: a cell 24 high has a band of 22 and a radius of 11.
        Shape(k, RoundRect(x0, y0 + 1, x1, y1 - 1, rad), Solid(Mix(r.border, r.dark, 0.5)));
        Shape(k, RoundRect(x0 + 1, y0 + 2, x1 - 1, y1 - 2, rad - 1),
              VGradient(y0, y1, Mix(r.light, kWhite, 0.3), r.dark));
        return;
    }
    if (part.name == "RIBBONSYSTEMMENU")
    {
        // Everything but the white content lies inside the sizing margins (6, 18, 6, 29), so that
        // the content's one-pixel frame stays one pixel however far the menu stretches.
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + k.h, Mix(r.border, kWhite, 0.5));
        Shape(
            k, [=](double x, double y) { return x >= x0 && y >= y0 && x < x1 && y < y0 + 17; },
            VGradient(y0, y0 + 17, p.captionActive0, p.captionActive1));
        Shape(
            k, [=](double x, double y) { return x >= x0 && y >= y1 - 28 && x < x1 && y < y1; },
            VGradient(y1 - 28, y1, p.captionActive0, p.captionActive1));
        // Row 17 and column 5 become the frame because the white fill starts at row 18 and column
        // 6. The white fill's insets repeat the part's sizing margins, so a change to one needs
        // the other.
        FillRect(k.c, k.x + 5, k.y + 17, k.x + k.w - 5, k.y + k.h - 28, p.roles[RoleStatus].border);
        FillRect(k.c, k.x + 6, k.y + 18, k.x + k.w - 6, k.y + k.h - 29, kWhite);
        return;
    }
    Rgb top = r.light, bottom = r.dark;
    if (part.role == RolePopup)
        top = bottom = C(250, 250, 250);
    if (Has(part.name, "TOOLBARFACE"))
    {
        bool vertical = Has(part.name, "VERTICAL");
        Shape(k, RoundRect(x0, y0, x1, y1, 3), Solid(r.border));
        Shape(k, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2),
              vertical ? HGradient(x0, x1, Mix(top, kWhite, 0.5), bottom)
                       : VGradient(y0, y1, Mix(top, kWhite, 0.5), bottom));
        return;
    }
    if (part.name == "PROGRESSTRACK")
    {
        Shape(k, RoundRect(x0, y0, x1, y1, 2), Solid(r.border));
        Shape(k, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1), VGradient(y0, y1, C(201, 210, 222), C(238, 242, 248)));
        return;
    }
    double radius = part.name == "RIBBONGROUPS" || Has(part.name, "CLIENT") ? 4 : 2;
    Shape(k, RoundRect(x0, y0, x1, y1, radius), Solid(r.border));
    Shape(k, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0.0, radius - 1)),
          VGradient(y0, y1, Mix(top, kWhite, 0.35), bottom));
}

void PaintGradient(const Cell& k, const Palette& p, const Part& part, char tone)
{
    const RoleColours& r = p.roles[part.role];
    Rgb top = Mix(r.light, kWhite, 0.2), bottom = r.dark;
    // A pressed state turns the shading over: its top is darker than its foot instead of lighter.
    if (tone == 'P')
        top = Mix(r.dark, r.border, 0.3), bottom = r.dark;
    Shape(
        k, [=](double, double) { return true; }, VGradient(k.y, k.y + k.h, top, bottom));
    if (Has(part.name, "STATUSBAR"))
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + 1, r.border);
    else if (Has(part.name, "SCROLLHORIZONTAL"))
    {
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + 1, r.border);
        FillRect(k.c, k.x, k.y + k.h - 1, k.x + k.w, k.y + k.h, r.border);
    }
    else // a context header: a coloured cap above a pale band
    {
        // A Gradient part whose name has neither STATUSBAR nor SCROLLHORIZONTAL gets these marks
        // too. The side lines come after the cap, so they run the full height over it.
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + 4, r.dark);
        FillRect(k.c, k.x, k.y, k.x + 1, k.y + k.h, r.border);
        FillRect(k.c, k.x + k.w - 1, k.y, k.x + k.w, k.y + k.h, r.border);
    }
}

void PaintHGradient(const Cell& k, const Palette& p, const Part& part, char tone)
{
    const RoleColours& r = p.roles[part.role];
    Rgb left = Mix(r.light, kWhite, 0.2), right = r.dark;
    if (tone == 'P')
        left = right = Mix(r.dark, r.border, 0.4);
    Shape(
        k, [=](double, double) { return true; }, HGradient(k.x, k.x + k.w, left, right));
    FillRect(k.c, k.x, k.y, k.x + 1, k.y + k.h, r.border);
    FillRect(k.c, k.x + k.w - 1, k.y, k.x + k.w, k.y + k.h, r.border);
}

void PaintCaption(const Cell& k, const Palette& p, const Part& part, char tone)
{
    // A tone other than A is drawn as inactive, here and in PaintBottomCorner.
    bool active = tone == 'A';
    Rgb top = active ? p.captionActive0 : p.captionInactive0;
    Rgb edge = active ? p.borderActive : p.borderInactive;
    double x0 = k.x, y0 = k.y, x1 = k.x + k.w, y1 = k.y + k.h;
    auto fill = CaptionFill(p, active, y0, y1);
    if (part.painter == CaptionCentre)
    {
        Shape(
            k, [](double, double) { return true; }, fill);
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + 1, edge);
        FillRect(k.c, k.x, k.y + 1, k.x + k.w, k.y + 2, Mix(top, kWhite, 0.7));
        return;
    }
    bool left = Has(part.name, "LEFT");
    // Rounded outside corner, square towards the centre.
    double rx0 = left ? x0 : x0 - 8, rx1 = left ? x1 + 8 : x1;
    // The shape runs 8 pixels past the cell towards the centre and below, more than its radius of
    // 6, so its other three corners fall outside and only the outer top one is rounded.
    Shape(k, RoundRect(rx0, y0, rx1, y1 + 8, 6), Solid(edge));
    Shape(k, RoundRect(rx0 + 1, y0 + 1, rx1 - 1, y1 + 8, 5), fill);
    // A light line along the top, inside the rounded corner.
    auto inner = RoundRect(rx0 + 2, y0 + 1, rx1 - 2, y1 + 8, 5);
    Shape(
        k, [=](double x, double y) { return y < y0 + 2 && inner(x, y); }, Solid(Mix(top, kWhite, 0.7)));
    // The frame's side columns continue below the caption.
    int side = left ? k.x : k.x + k.w - 1;
    // Starts 6 rows down, where the curve of radius 6 has reached the cell's side; higher up it
    // would fill in the corner cut away.
    FillRect(k.c, side, k.y + 6, side + 1, k.y + k.h, edge);
}

void PaintBottomCorner(const Cell& k, const Palette& p, const Part& part, char tone)
{
    bool active = tone == 'A', left = Has(part.name, "LEFT");
    Rgb edge = active ? p.borderActive : p.borderInactive;
    // The same colours as BorderActive2 and 3 and BorderInactive2 and 3 in BlueColours, written
    // out again here, so they have to be changed together.
    Rgb face = active ? C(191, 219, 255) : C(203, 215, 233);
    double x0 = k.x, y0 = k.y, x1 = k.x + k.w, y1 = k.y + k.h;
    double rx0 = left ? x0 : x0 - 8, rx1 = left ? x1 + 8 : x1;
    // Reaches 8 pixels up and towards the centre, past the radius of 4, so only the outer bottom
    // corner is rounded and the other sides stay open to the neighbouring pieces.
    Shape(k, RoundRect(rx0, y0 - 8, rx1, y1, 4), Solid(edge));
    Shape(k, RoundRect(rx0 + 1, y0 - 8, rx1 - 1, y1 - 1, 3), Solid(face));
}

// Pixels between the foot of an Access tab's slant and the end of its cell.
const double kAccessSlantFootRoom = 5;

// Layers the border shape, the face inset by a pixel and, for the hot tones, a glow along the
// foot. All of them pass through `before`, so the slant of an Access tab cuts them alike.
void PaintTab(const Cell& k, const Palette& p, const Part& part, char tone)
{
    const RoleColours& r = p.roles[part.role];
    // Relies on the context roles being numbered from RoleContextBlue upwards; a plain role placed
    // above it would get a face at rest.
    bool context = part.role >= RoleContextBlue;
    if (tone == 'N' && !context)
        return; // a resting tab shows the strip behind it
    double x0 = k.x, y0 = k.y, x1 = k.x + k.w, y1 = k.y + k.h;
    Rgb top, bottom, edge = r.border;
    switch (tone)
    {
    case 'H':
        top = Mix(r.light, kWhite, 0.5), bottom = Mix(r.light, p.hot.bottom0, 0.35);
        break;
    case 'P':
        top = r.light, bottom = Mix(r.dark, p.pressed.bottom0, 0.3);
        break;
    case 'S':
        top = kWhite, bottom = Mix(r.light, kWhite, 0.4);
        break;
    case 'K':
    case 'F':
        top = kWhite, bottom = Mix(r.light, p.hot.bottom0, 0.3), edge = Mix(r.border, p.hot.border, 0.5);
        break;
    default:
        top = Mix(r.light, kWhite, 0.3), bottom = r.light;
        break;
    }
    // An Access tab ends in a slant across its end margin, which is drawn reaching under the next
    // tab: everything beyond the slant stays keyed, and its foot stops short of the cell's end so
    // that the next tab's caption, which starts a few pixels into it, stays in view.
    const bool slanted = Has(part.name, "ACCESS");
    // The slant runs from slantTop at the cell's top to slantFoot at its bottom. With a cell 40
    // wide and 20 high and a right margin of 21, the limit is 19 at the top, 27 halfway and 35 at
    // the foot.
    const double slantTop = x1 - part.right, slantFoot = x1 - kAccessSlantFootRoom;
    // Gives a test for points left of the slant, moved left by inset; for other tabs it lets every
    // point through. The inset is measured along a row, so a slanted border is thinner than the
    // number: the face uses 1.2 there, not 1.
    auto before = [=](double inset) {
        return [=](double x, double y) {
            return !slanted || x < slantTop + (slantFoot - slantTop) * (y - y0) / (y1 - y0) - inset;
        };
    };
    // Returns a test for points inside both shapes. It copies a and b, which are parameters of
    // this call, because the result is used after the call has returned.
    auto cut = [](std::function<bool(double, double)> a, std::function<bool(double, double)> b) {
        return [=](double x, double y) { return a(x, y) && b(x, y); };
    };
    // The shape goes 4 pixels below the cell, so its lower corners and bottom border are cut off
    // and the tab opens onto what lies beneath.
    Shape(k, cut(RoundRect(x0, y0, x1, y1 + 4, 3), before(0)), Solid(edge));
    Shape(k, cut(RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 + 4, 2), before(1.2)), VGradient(y0, y1, top, bottom));
    if (tone == 'H' || tone == 'K' || tone == 'F')
        Shape(k, cut([=](double x, double y) { return x >= x0 + 2 && x < x1 - 2 && y >= y1 - 4 && y < y1; }, before(2)),
              VGradient(y1 - 4, y1, bottom, Mix(p.hot.bottom0, kWhite, 0.3)));
}

void PaintGroup(const Cell& k, const Palette& p, const Part& part, char tone)
{
    const RoleColours& r = p.roles[part.role];
    double x0 = k.x, y0 = k.y, x1 = k.x + k.w, y1 = k.y + k.h;
    bool caption = Has(part.name, "CAPTION"), hot = tone == 'H', pressed = tone == 'P';
    Rgb top = Mix(r.light, kWhite, hot ? 0.6 : 0.3), bottom = hot ? Mix(r.dark, kWhite, 0.4) : r.dark;
    if (caption)
        top = Mix(r.dark, r.border, hot ? 0.05 : 0.2), bottom = Mix(r.dark, r.border, hot ? 0.15 : 0.35);
    // Comes after the caption's colours, so a pressed caption takes the checked face too.
    if (pressed)
        top = p.checked.top0, bottom = p.checked.bottom0;
    // The outline leaves the cell where the piece joins another: a caption starts at canvas row
    // -4, above whichever state is drawn, so only its foot is rounded; a CLIENT part ends 4 rows
    // below its cell, so only its top is.
    double rt = caption ? -4 : y0, rb = caption ? y1 : y1 + (Has(part.name, "CLIENT") ? 4 : 0);
    Shape(
        k, [=](double x, double y) { return y >= y0 && y < y1 && RoundRect(x0, rt, x1, rb, 3)(x, y); },
        Solid(r.border));
    Shape(
        k, [=](double x, double y) { return y >= y0 && y < y1 && RoundRect(x0 + 1, rt + 1, x1 - 1, rb - 1, 2)(x, y); },
        VGradient(y0, y1, top, bottom));
    if (Has(part.name, "GROUPBUTTON"))
    {
        // A collapsed group: a caption band at the bottom. Its icon's well is a part of its own
        // (RIBBONGROUPBUTTONICON), drawn at its size: this picture stretches with the button.
        FillRect(k.c, k.x + 1, k.y + k.h - 17, k.x + k.w - 1, k.y + k.h - 1, Mix(r.dark, r.border, 0.35));
    }
}

// Arrow sheets: two letters a state, the direction (u, d, l, r) and the tone.
void PaintArrowSheet(const Cell& k, const Palette& p, const Part& part, int state)
{
    // Skips a state for which tones has no pair: with four letters states 0 and 1 are drawn, and
    // state 2 stops at 5 >= 5.
    if (size_t(2 * state + 1) >= part.tones.size() + 1)
        return;
    char d = part.tones[2 * state], tone = part.tones[2 * state + 1];
    int direction = d == 'u' ? 0 : d == 'd' ? 1 : d == 'l' ? 2 : 3;
    double size = std::min(k.w, k.h) * (d == 'u' || d == 'd' ? 0.8 : 0.9);
    if (part.name == "MENUPOPUPGLYPH" || Has(part.name, "SCROLLLEFT") || Has(part.name, "SCROLLRIGHT"))
        size = k.h * 0.9;
    SmallArrow(k, direction, GlyphInk(p, tone), size);
}

void PaintCaptionGlyph(const Cell& k, const Palette& p, const Part& part, int state)
{
    // The first letter picks the glyph and the rest are one tone a state, so tones needs one
    // letter more than there are states.
    char g = part.tones[0], tone = part.tones[1 + state];
    Rgb ink = GlyphInk(p, tone);
    if (tone == 'H' || tone == 'P')
        ink = part.role == RoleClose ? C(180, 40, 30) : C(20, 45, 80);
    double x0 = k.x + 0.5, y0 = k.y + 0.5, x1 = k.x + k.w - 0.5, y1 = k.y + k.h - 0.5;
    // A sixth of the width, but at least 1.6 so that the lines of a small glyph stay visible: 12
    // pixels give 2, and 9 give 1.6.
    double w = std::max(1.6, k.w / 6.0);
    switch (g)
    {
    case 'c':
        Shape(k, Stroke(x0 + 1, y0 + 1, x1 - 1, y1 - 1, w), Solid(ink));
        Shape(k, Stroke(x0 + 1, y1 - 1, x1 - 1, y0 + 1, w), Solid(ink));
        break;
    case 'n':
        FillRect(k.c, k.x + 1, k.y + k.h - 1 - int(w + 0.5), k.x + k.w - 1, k.y + k.h - 1, ink);
        break;
    case 'm':
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + k.h, ink);
        // Hollows the window out with the key colour, leaving sides and foot of 1 pixel and a
        // thicker top of 1 + int(w) as its title bar. WritePng turns the key into holes in alpha
        // parts.
        FillRect(k.c, k.x + 1, k.y + 1 + int(w), k.x + k.w - 1, k.y + k.h - 1, kMagenta);
        break;
    default: // restore: two overlapping windows
    {
        int s = k.w * 2 / 3, t = std::max(1, int(w) - 1);
        // The rear window, at the top right, goes first: the front one and its key-coloured hollow
        // then wipe out the part of it they cover. A cell 12 wide gives s = 8 and t = 1, two
        // overlapping 8-pixel squares with top bars 2 thick.
        FillRect(k.c, k.x + k.w - s, k.y, k.x + k.w, k.y + s, ink);
        FillRect(k.c, k.x + k.w - s + 1, k.y + 1 + t, k.x + k.w - 1, k.y + s - 1, kMagenta);
        FillRect(k.c, k.x, k.y + k.h - s, k.x + s, k.y + k.h, ink);
        FillRect(k.c, k.x + 1, k.y + k.h - s + 1 + t, k.x + s - 1, k.y + k.h - 1, kMagenta);
        break;
    }
    }
}

void PaintCheck(const Cell& k, const Palette& p, const Part& part, int state)
{
    bool radio = part.tones == "r";
    // The state number is packed: the low two bits give the base (0 normal, 1 hot, 2 pressed, 3
    // disabled), 4 adds the check and 8 the mixed mark. State 6 is checked and pressed, state 9
    // mixed and hot. With both 4 and 8 a box shows the mixed mark; a radio button takes no notice
    // of 8.
    int base = state & 3;
    bool checked = (state & 4) != 0, mixed = (state & 8) != 0;
    const RoleColours& r = p.roles[RoleToolbar];
    // Gives the corners round a radio button's disc a plain colour in place of the key.
    FillRect(k.c, k.x, k.y, k.x + k.w, k.y + k.h, C(250, 250, 250));
    Rgb edge = base == 3 ? p.glyphDisabled : base == 0 ? C(85, 115, 155) : p.hot.border;
    Rgb in0 = base == 3 ? C(244, 244, 244) : base == 2 ? p.pressed.top0 : base == 1 ? p.hot.top0 : C(220, 226, 236);
    Rgb in1 = base == 3 ? C(244, 244, 244) : base == 2 ? p.pressed.bottom0 : base == 1 ? p.hot.bottom0 : kWhite;
    double x0 = k.x, y0 = k.y, x1 = k.x + k.w, y1 = k.y + k.h;
    if (radio)
    {
        Shape(k, Disc(x0 + k.w / 2.0, y0 + k.h / 2.0, k.w / 2.0), Solid(edge));
        Shape(k, Disc(x0 + k.w / 2.0, y0 + k.h / 2.0, k.w / 2.0 - 1), VGradient(y0, y1, in0, in1));
        if (checked)
            Shape(k, Disc(x0 + k.w / 2.0, y0 + k.h / 2.0, 2.6), Solid(base == 3 ? p.glyphDisabled : C(60, 140, 60)));
        return;
    }
    Shape(k, RoundRect(x0, y0, x1, y1, 0), Solid(edge));
    Shape(k, RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 0), Solid(kWhite));
    Shape(k, RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 0), VGradient(y0, y1, in0, in1));
    Rgb ink = base == 3 ? p.glyphDisabled : C(33, 78, 140);
    (void)r;
    if (mixed)
        Shape(k, RoundRect(x0 + 3.5, y0 + 3.5, x1 - 3.5, y1 - 3.5, 0), Solid(C(60, 140, 60)));
    else if (checked)
    {
        // The two strokes meet at (5.5, 9), at fixed offsets, so the tick does not grow with the
        // cell.
        Shape(k, Stroke(x0 + 3.5, y0 + 6.5, x0 + 5.5, y0 + 9, 1.8), Solid(ink));
        Shape(k, Stroke(x0 + 5.5, y0 + 9, x0 + 9.5, y0 + 3.5, 1.8), Solid(ink));
    }
}

void PaintMark(const Cell& k, const Palette& p, const Part& part, int state)
{
    // Two letters a state, the mark (c for a tick, another for a dot) and the tone, so tones must
    // hold twice as many letters as there are states.
    char kind = part.tones[2 * state], tone = part.tones[2 * state + 1];
    Rgb ink = tone == 'D' ? p.glyphDisabled : C(33, 50, 80);
    double x0 = k.x, y0 = k.y;
    if (kind == 'c')
    {
        Shape(k, Stroke(x0 + 4, y0 + 8, x0 + 6.5, y0 + 11, 2), Solid(ink));
        Shape(k, Stroke(x0 + 6.5, y0 + 11, x0 + 12, y0 + 4.5, 2), Solid(ink));
    }
    else
        Shape(k, Disc(x0 + k.w / 2.0, y0 + k.h / 2.0, 3), Solid(ink));
}

void PaintSlider(const Cell& k, const Palette& p, const Part& part, int state)
{
    // The last letter is the kind and those before it are tones. A state past the last tone
    // repeats it: with NHP+ state 3 takes index min(3, 2), the P. At least two letters are needed,
    // or the subtraction wraps round.
    char kind = part.tones.back(), tone = part.tones[std::min<size_t>(state, part.tones.size() - 2)];
    double x0 = k.x, y0 = k.y, x1 = k.x + k.w, y1 = k.y + k.h;
    Palette::Face scratch;
    const Palette::Face* f = ToneFace(p, tone, scratch, p.roles[RoleToolbar]);
    switch (kind)
    {
    case '-':
    case '+':
        if (tone != 'N')
            GlossFace(k, *f, 6);
        // A bar 6 by 2 centred on (7, 7); the plus adds one of 2 by 6 across it, so both signs sit
        // in the middle of a cell of 14 by 14.
        FillRect(k.c, k.x + 4, k.y + 6, k.x + 10, k.y + 8, p.glyph);
        if (kind == '+')
            FillRect(k.c, k.x + 6, k.y + 4, k.x + 8, k.y + 10, p.glyph);
        break;
    case 't':
        FillRect(k.c, k.x, k.y + 1, k.x + k.w, k.y + 2, C(118, 144, 180));
        FillRect(k.c, k.x, k.y + 2, k.x + k.w, k.y + 3, C(176, 196, 224));
        FillRect(k.c, k.x, k.y + 3, k.x + k.w, k.y + 4, kWhite);
        break;
    case 'k':
        FillRect(k.c, k.x, k.y, k.x + 1, k.y + k.h, C(118, 144, 180));
        break;
    default: // the thumb: a pointer downwards
    {
        // Gives the test for the thumb's outline, shrunk by inset. Above bodyEnd it is a plain
        // rectangle; in the last 4 rows the half width falls to nothing. For 11 by 20 and inset 0
        // the body ends at 16, where the half width is 5.5, and at 18 it is 2.75.
        auto thumb = [=](double inset) {
            return [=](double x, double y) {
                double bodyEnd = y1 - 4 - inset;
                if (x < x0 + inset || x >= x1 - inset || y < y0 + inset)
                    return false;
                if (y < bodyEnd)
                    return true;
                double half = (x1 - x0) / 2 - inset, cx = (x0 + x1) / 2;
                return std::fabs(x - cx) <= half * (1 - (y - bodyEnd) / (y1 - inset - bodyEnd));
            };
        };
        Shape(k, thumb(0), Solid(tone == 'N' ? C(85, 115, 155) : f->border));
        Shape(k, thumb(1), VGradient(y0, y1, Mix(f->top0, kWhite, 0.2), f->bottom0));
        break;
    }
    }
}

void PaintGripper(const Cell& k, const Palette& p, const Part& part, char tone)
{
    Rgb dark = tone == 'H' || tone == 'P' ? p.glyphHot : C(112, 140, 178), light = kWhite;
    // The light square goes first, one pixel down and right; the dark one then covers its corner
    // and leaves an L-shaped highlight. Together they take 3 by 3 pixels.
    auto dot = [&](int x, int y) {
        FillRect(k.c, x + 1, y + 1, x + 3, y + 3, light);
        FillRect(k.c, x, y, x + 2, y + 2, dark);
    };
    if (part.name == "STATUSBARGRIPPER" || part.name == "POPUPBARRESIZEGRIPPERWIDTH")
    {
        // A triangle of dots in the bottom-right corner.
        int n = part.name == "STATUSBARGRIPPER" ? 3 : 2;
        // The lowest row has n dots and each row above one fewer, counted from the right edge.
        // Dots stand 4 apart, and the offset of 3 lets the last one end exactly at the cell's
        // corner.
        for (int row = 0; row < n; ++row)
            for (int col = 0; col <= row; ++col)
                dot(k.x + k.w - 3 - 4 * col, k.y + k.h - 3 - 4 * (n - 1 - row));
    }
    else if (part.name == "POPUPBARRESIZEGRIPPERHEIGHT")
    {
        for (int x = 2; x + 3 <= k.w; x += 4)
            dot(k.x + x, k.y + 2);
    }
    else if (Has(part.name, "VERTICAL"))
    {
        // Every other row is drawn, dark where y is a multiple of 4 and light between: rows 0, 4,
        // 8 dark and 2, 6, 10 light. Odd rows keep the background.
        for (int y = 0; y + 2 <= k.h; y += 2)
            FillRect(k.c, k.x, k.y + y, k.x + k.w, k.y + y + 1, y % 4 ? light : dark);
    }
    else
    {
        for (int x = 0; x + 2 <= k.w; x += 2)
            FillRect(k.c, k.x + x, k.y, k.x + x + 1, k.y + k.h, x % 4 ? light : dark);
    }
}

void PaintLine(const Cell& k, const Palette& p, const Part& part)
{
    const RoleColours& r = p.roles[part.role];
    if (part.name == "STATUSBARDEVIDER")
    {
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + k.h, p.roles[RoleStatusDark].light);
        FillRect(k.c, k.x, k.y, k.x + 1, k.y + k.h, r.border);
        FillRect(k.c, k.x + 1, k.y, k.x + 2, k.y + k.h, kWhite);
        // The top row goes last, over both lines, so the upper border runs through unbroken.
        FillRect(k.c, k.x, k.y, k.x + k.w, k.y + 1, r.border);
        return;
    }
    if (part.name == "STATUSBARSEPARATOR")
    {
        Shape(
            k, [](double, double) { return true; }, VGradient(k.y, k.y + k.h, r.light, r.dark));
        FillRect(k.c, k.x, k.y + 3, k.x + 1, k.y + k.h - 2, C(140, 170, 210));
        FillRect(k.c, k.x + 1, k.y + 3, k.x + 2, k.y + k.h - 2, kWhite);
        return;
    }
    Shape(
        k, [](double, double) { return true; }, VGradient(k.y, k.y + k.h, Mix(r.light, kWhite, 0.3), r.border));
}

void PaintOrb(const Cell& k, const Palette& p, char tone)
{
    // The orb is sized by width alone, with a pixel to spare at the sides, so the cell should be
    // at least as high as it is wide.
    double cx = k.x + k.w / 2.0, cy = k.y + k.h / 2.0, rad = k.w / 2.0 - 1;
    Rgb rim = C(72, 104, 150), top = C(210, 226, 248), bottom = C(62, 112, 186);
    if (tone == 'H')
        top = C(255, 236, 180), bottom = C(240, 150, 40), rim = C(160, 110, 50);
    else if (tone == 'P')
        top = C(250, 200, 140), bottom = C(220, 110, 20), rim = C(140, 90, 40);
    (void)p;
    Shape(k, Disc(cx, cy, rad), Solid(rim));
    Shape(k, Disc(cx, cy, rad - 1), VGradient(cy - rad, cy + rad, top, bottom));
    // The gloss of the upper half and a small logo of four panes.
    Shape(
        k, [=](double x, double y) { return y < cy && Disc(cx, cy, rad - 2.5)(x, y); },
        VGradient(cy - rad, cy, Mix(top, kWhite, 0.6), Mix(top, bottom, 0.3)));
    double s = rad * 0.28;
    const Rgb panes[] = {C(236, 96, 52), C(120, 186, 60), C(40, 140, 230), C(250, 196, 40)};
    for (int i = 0; i < 4; ++i)
    {
        // Here i % 2 picks the column and i / 2 the row, so pane 1 is top right and pane 2 bottom
        // left. Each pane keeps 0.6 from the centre lines, a gap of 1.2; an orb 42 wide has rad 20
        // and panes of 5.6.
        double px = cx + (i % 2 ? 0.6 : -s - 0.6), py = cy + (i / 2 ? 0.6 : -s - 0.6);
        Shape(k, RoundRect(px, py, px + s, py + s, 1), Solid(panes[i]));
    }
}

void PaintProgressChunk(const Cell& k, const Palette&)
{
    double y0 = k.y, y1 = k.y + k.h;
    Rgb top = C(190, 240, 170), mid = C(80, 190, 60), bottom = C(150, 225, 120);
    auto fill = [=](double, double y) {
        // Two gradients joined at mid height: top to mid for t under 0.5, then mid to bottom, each
        // half stretched to 0 to 1. At t = 0.75 the colour is halfway between mid and bottom.
        double t = (y - y0) / (y1 - y0);
        return t < 0.5 ? Mix(top, mid, t * 2) : Mix(mid, bottom, (t - 0.5) * 2);
    };
    Shape(
        k, [](double, double) { return true; }, fill);
    FillRect(k.c, k.x, k.y, k.x + k.w, k.y + 1, C(60, 140, 50));
    FillRect(k.c, k.x, k.y + k.h - 1, k.x + k.w, k.y + k.h, C(60, 140, 50));
    // The leading edge: its four last columns fade towards the track.
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < k.h; ++y)
        {
            // A reference, so the mix works on the pixel already painted, edge lines included; the
            // fade therefore has to come last. The four columns take 0.25, 0.43, 0.61 and 0.79 of
            // the pale colour. The cell must be at least 4 wide.
            Rgb& px = k.c.At(k.x + k.w - 4 + c, k.y + y);
            px = Mix(px, C(220, 228, 238), 0.25 + 0.18 * c);
        }
}

void PaintSwitches(const Cell& k, const Palette& p, const Part& part, char tone)
{
    // Whole pixels only, so a width not divisible by 4 leaves up to 3 columns at the right
    // undrawn: 90 gives four of 22 and leaves 2.
    int column = k.w / 4;
    for (int c = 0; c < 4; ++c)
    {
        Cell sub = {k.c, k.x + c * column, k.y, column, k.h};
        Palette::Face scratch;
        const Palette::Face* f = ToneFace(p, tone, scratch, p.roles[RoleStatus]);
        if (tone != 'N')
            GlossFace(sub, *f, 2);
        else
        {
            // Resting switches are separated by a groove.
            bool left = c == 1 || c == 2, right = c == 0 || c == 1;
            // A groove takes two lines, the dark one closing a column and the white one opening
            // the next: columns 0 and 1 make one pair, 1 and 2 the other.
            if (left)
                FillRect(k.c, sub.x, sub.y + 3, sub.x + 1, sub.y + sub.h - 3, kWhite);
            if (right)
                FillRect(k.c, sub.x + sub.w - 1, sub.y + 3, sub.x + sub.w, sub.y + sub.h - 3,
                         p.roles[RoleStatus].border);
        }
    }
    (void)part;
}

void PaintWorkspace(const Cell& k, const Palette& p, const std::map<std::string, Rgb>& colours)
{
    Rgb ribbon = p.roles[RoleRibbon].dark, top = colours.at("WorkspaceClientTop");
    Shape(
        k, [](double, double) { return true; }, VGradient(k.y, k.y + k.h, ribbon, top));
    // Two faint arcs sweeping across the backdrop.
    for (int i = 0; i < 2; ++i)
    {
        // Both circles are centred above the cell, so only their lowest part crosses it. The first
        // has its centre 1.2 heights up and a radius of 2.1, and so reaches 0.9 of the way down;
        // the second reaches 2.4 - 1.6 = 0.8.
        double cx = k.x + k.w * (0.9 + 0.25 * i), cy = k.y - k.h * (1.2 + 0.4 * i), rad = k.h * (2.1 + 0.3 * i);
        Shape(
            k,
            [=](double x, double y) {
                double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                return d < rad && d > rad - 14;
            },
            [=](double, double y) {
                // Works out the backdrop's colour again instead of reading the canvas, so it has
                // to follow the gradient painted above, or the arcs would no longer be a faint
                // tint of it.
                Rgb base = Mix(ribbon, top, (y - k.y) / k.h);
                return Mix(base, kWhite, 0.12);
            });
    }
}

// ---- output ----

struct Picture
{
    Canvas c;
    std::vector<unsigned char> alpha; // per pixel, for alpha parts
    Picture(int w, int h) : c(w, h), alpha(size_t(w) * h, 255)
    {
    }
};

bool WritePng(const std::string& path, const Canvas& c, bool withAlpha)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order of the tests matters: png_jmpbuf needs a valid png. setjmp gives 0 at first; a
    // libpng error in a later call jumps back here with another value, and the clean-up below
    // frees the structures and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, c.w, c.h, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(c.w) * 4);
    for (int y = 0; y < c.h; ++y)
    {
        size_t n = 0;
        for (int x = 0; x < c.w; ++x)
        {
            const Rgb& px = c.px[size_t(y) * c.w + x];
            // Alpha is all or nothing: a key-coloured pixel becomes transparent black and any
            // other is fully opaque. Without alpha the key colour is written as it is.
            bool hole = withAlpha && IsMagenta(px);
            // Clamped before the cast, since a value past 255 would wrap in a byte.
            row[n++] = hole ? 0 : (unsigned char)std::lround(std::clamp(px.r, 0.0, 255.0));
            row[n++] = hole ? 0 : (unsigned char)std::lround(std::clamp(px.g, 0.0, 255.0));
            row[n++] = hole ? 0 : (unsigned char)std::lround(std::clamp(px.b, 0.0, 255.0));
            if (withAlpha)
                row[n++] = hole ? 0 : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

void PaintPart(Canvas& c, const Palette& p, const Part& part, const std::map<std::string, Rgb>& colours)
{
    for (int s = 0; s < part.states; ++s)
    {
        // States are stacked from the top: with a height of 22, state 2 covers rows 44 to 65.
        Cell k = {c, 0, s * part.height, part.width, part.height};
        // States past the end of tones rest as N. The sheet, glyph and slider painters take the
        // state number instead, since they read tones, or the number's bits, in their own way.
        char tone = s < int(part.tones.size()) ? part.tones[s] : 'N';
        switch (part.painter)
        {
        case FaceButton:
            PaintFaceButton(k, p, part, tone);
            break;
        case FramePanel:
            PaintFramePanel(k, p, part);
            break;
        case Gradient:
            PaintGradient(k, p, part, tone);
            break;
        case HGradientStrip:
            PaintHGradient(k, p, part, tone);
            break;
        case CaptionCorner:
        case CaptionCentre:
            PaintCaption(k, p, part, tone);
            break;
        case BottomCorner:
            PaintBottomCorner(k, p, part, tone);
            break;
        case TabShape:
            PaintTab(k, p, part, tone);
            break;
        case GroupPanel:
            PaintGroup(k, p, part, tone);
            break;
        case ArrowSheet:
            PaintArrowSheet(k, p, part, s);
            break;
        case CaptionGlyph:
            PaintCaptionGlyph(k, p, part, s);
            break;
        case CheckSheet:
            PaintCheck(k, p, part, s);
            break;
        case MarkSheet:
            PaintMark(k, p, part, s);
            break;
        case SliderPart:
            PaintSlider(k, p, part, s);
            break;
        case Gripper:
            PaintGripper(k, p, part, tone);
            break;
        case Line:
            PaintLine(k, p, part);
            break;
        case Orb:
            PaintOrb(k, p, tone);
            break;
        case ProgressChunk:
            PaintProgressChunk(k, p);
            break;
        case Switches:
            PaintSwitches(k, p, part, tone);
            break;
        case WorkspaceArt:
            PaintWorkspace(k, p, colours);
            break;
        }
    }
    // Opaque parts keep no key colour: what the painter left is the popup or bar behind them.
    if (part.mode == Opaque)
        for (Rgb& px : c.px)
            if (IsMagenta(px))
                px = part.role == RolePopup ? C(250, 250, 250) : p.roles[part.role].light;
}

void PaintProbe(Canvas& c, int index, const Part& part)
{
    for (int s = 0; s < part.states; ++s)
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
            {
                // Margins are measured within each state's cell, not over the sheet. In a cell 20
                // wide with left and right margins of 3, columns 0 to 2 and 17 to 19 are margin.
                bool margin =
                    x < part.left || x >= part.width - part.right || y < part.top || y >= part.height - part.bottom;
                c.At(x, s * part.height + y) =
                    C(ProbeRed(index), ProbeGreen(s), margin ? kProbeMarginBlue : kProbeCentreBlue);
            }
}

std::string ResourceName(const std::string& prefix, const std::string& part)
{
    std::string name = prefix + "_" + part + "_PNG";
    // Only a to z are raised, by ASCII arithmetic, so the result does not depend on the locale.
    for (char& ch : name)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 32);
    return name;
}

// Makes one set in one pass over the parts: each gets its PNG, a resource line and an INI line,
// the two texts being gathered in memory and written after the colours. It stops at the first
// failure it finds, leaving the files written so far.
bool WriteSet(const std::string& out, const std::string& rcDir, bool probe)
{
    const std::string setName = probe ? "office2007probe" : "office2007blue";
    const std::string prefix = probe ? "O7PROBE" : "O7BLUE";
    const std::string folder = probe ? "probe" : "blue";
    // mkdir -p also makes missing parents and succeeds when the folder exists, so the tool can be
    // run again over its own output.
    if (std::system(("mkdir -p '" + out + "/" + folder + "'").c_str()) != 0)
        return false;
    Palette palette = BluePalette();
    std::map<std::string, Rgb> colours = BlueColours();
    std::vector<Part> parts = Parts();
    std::string rc = "// Generated by tools/o7gen: the " + setName + " image set.\n";
    std::string ini = "; The Office 2007 image set (" + setName + "), drawn by tools/o7gen.\r[Images]\r";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const Part& part = parts[i];
        // The height limit covers the whole sheet: 24 states of 22 rows make 528 and fail the set.
        if (part.width > 512 || part.height * part.states > 512)
            return false;
        Canvas c(part.width, part.height * part.states);
        // A probe picture's red comes from the part's position in Parts(), so the order of that
        // table is part of what the probe colours mean.
        if (probe)
            PaintProbe(c, int(i), part);
        else
            PaintPart(c, palette, part, colours);
        std::string file = part.name + ".png";
        if (!WritePng(out + "/" + folder + "/" + file, c, part.mode == Alpha))
            return false;
        // The one name goes into both the resource script and the INI, which is how an INI entry
        // leads to its picture.
        std::string resource = ResourceName(prefix, part.name);
        rc += resource + " PNG \"" + rcDir + "/" + folder + "/" + file + "\"\n";
        ini += part.name + "=" + resource + "\r";
    }
    std::vector<ColourKey> keys = ColourKeys();
    std::string section;
    for (size_t k = 0; k < keys.size(); ++k)
    {
        // A header is written when the section differs from the last key's, so the keys of a
        // section have to stand together in ColourKeys or its header would appear twice.
        if (section != keys[k].section)
        {
            section = keys[k].section;
            ini += "\r[" + section + "]\r";
        }
        unsigned r, g, b;
        if (probe)
            ProbeKeyColour(int(k), r, g, b);
        else
        {
            auto it = colours.find(keys[k].key);
            if (it == colours.end())
            {
                std::fprintf(stderr, "o7gen: no colour for %s\n", keys[k].key);
                return false;
            }
            r = unsigned(it->second.r), g = unsigned(it->second.g), b = unsigned(it->second.b);
        }
        char line[160];
        // snprintf cuts a line past 159 characters, and the carriage return would go with it, so
        // keys have to stay short.
        std::snprintf(line, sizeof line, "%s=%u %u %u\r", keys[k].key, r, g, b);
        ini += line;
    }
    std::string iniFile = setName + ".ini";
    FILE* f = std::fopen((out + "/" + iniFile).c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(ini.data(), 1, ini.size(), f);
    std::fclose(f);
    std::string iniName = probe ? "OFFICE2007PROBE_INI" : "OFFICE2007BLUE_INI";
    rc += iniName + " TEXTFILE \"" + rcDir + "/" + iniFile + "\"\n";
    f = std::fopen((out + "/" + setName + ".rc").c_str(), "w");
    if (!f)
        return false;
    std::fputs(rc.c_str(), f);
    std::fclose(f);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: o7gen OUTPUT_DIR RC_DIR\n");
        return 2;
    }
    // The blue set comes first, and a failure ends the run before the probe set is begun. The exit
    // code is 2 for a wrong number of arguments and 1 for a set that failed.
    for (bool probe : {false, true})
        if (!WriteSet(argv[1], argv[2], probe))
        {
            std::fprintf(stderr, "o7gen: cannot write the %s set into %s\n", probe ? "probe" : "blue", argv[1]);
            return 1;
        }
    return 0;
}
