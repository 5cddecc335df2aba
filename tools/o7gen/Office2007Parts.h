// The parts of the Office 2007 image set: one row per picture, the one table that drives both the
// build-time generator (tools/o7gen) and the tests that read the generated set back. Plain C++,
// used on the build machine and in Winelib code alike.
//
// A part stacks its states vertically; each state is a cell of width x height pixels drawn with
// the given sizing margins. The mode says how the picture is stored: keyed on magenta (drawn
// with RGB(255, 0, 255) left out), with per-pixel alpha, or opaque.
#pragma once

#include <string>
#include <vector>

namespace o7parts
{

enum Mode
{
    Keyed,
    Alpha,
    Opaque
};

// How the generator paints a part. Faces, tabs and groups take one tone letter per state:
// N normal (nothing or the resting face), H hot, P pressed, C checked, K checked and hot,
// S selected, F selected with the focus, D disabled, I inactive, A active.
enum Painter
{
    FaceButton,     // rounded face in a state tone (buttons, split buttons, menu items)
    FramePanel,     // bordered panel (popup frames, tooltip, quick-access frame)
    Gradient,       // vertical gradient strip in the part's two role colours
    HGradientStrip, // horizontal gradient strip
    CaptionCorner,  // top corner of the window frame: rounded outside, caption gradient
    CaptionCentre,  // the caption band between the corners
    BottomCorner,   // bottom corner of the window frame
    TabShape,       // tab with rounded top corners
    GroupPanel,     // ribbon group client or caption band
    ArrowSheet,     // arrow glyphs: per state a direction and a tone (the glyph string)
    CaptionGlyph,   // caption-button glyph (close, minimise, maximise, restore)
    CheckSheet,     // check boxes (12 states) and radio buttons (8 states)
    MarkSheet,      // menu check and radio marks
    SliderPart,     // slider track, tick and thumb
    Gripper,        // dot grippers
    Line,           // one-pixel separators and dividers
    Orb,            // the round application button
    ProgressChunk,  // progress fill with its four-column leading edge
    Switches,       // status-bar switch strip (four columns per state)
    WorkspaceArt    // the workspace's top-left backdrop
};

// Palette roles a row names for its painter.
enum Role
{
    RoleToolbar,
    RoleRibbon,
    RoleGroup,
    RoleStatus,
    RoleStatusDark,
    RoleCaption,
    RolePopup,
    RoleScrollLight,
    RoleScrollDark,
    RoleTooltip,
    RoleAccent,
    RoleContextBlue,
    RoleContextYellow,
    RoleContextGreen,
    RoleContextRed,
    RoleContextPurple,
    RoleContextCyan,
    RoleContextOrange,
    RoleClose
};

struct Part
{
    std::string name;
    int width, height; // one state's cell
    int states;
    int left, top, right, bottom; // sizing margins
    Mode mode;
    Painter painter;
    Role role;
    std::string tones; // per state, see Painter (or the glyph spec of ArrowSheet / CaptionGlyph)
};

// The colours of the probe set: every state cell is flat, its margins one colour and its centre
// another, both naming the part (by index) and the state, so a test reading a pixel back knows
// what landed where.
inline unsigned ProbeRed(int part)
{
    return 24 + unsigned(part);
}
inline unsigned ProbeGreen(int state)
{
    return 24 + 12 * unsigned(state);
}
const unsigned kProbeCentreBlue = 0x30;
const unsigned kProbeMarginBlue = 0xC0;

inline const char* const kContextColours[] = {"BLUE", "YELLOW", "GREEN", "RED", "PURPLE", "CYAN", "ORANGE"};

inline std::vector<Part> Parts()
{
    std::vector<Part> p = {
        // The window frame.
        {"FRAMETOPLEFT", 12, 30, 2, 0, 5, 0, 3, Keyed, CaptionCorner, RoleCaption, "AI"},
        {"FRAMETOPRIGHT", 12, 30, 2, 0, 5, 0, 3, Keyed, CaptionCorner, RoleCaption, "AI"},
        {"FRAMETOPCENTER", 8, 30, 2, 0, 5, 0, 3, Opaque, CaptionCentre, RoleCaption, "AI"},
        {"FRAMEBOTTOMLEFT", 6, 6, 2, 0, 0, 0, 0, Keyed, BottomCorner, RoleCaption, "AI"},
        {"FRAMEBOTTOMRIGHT", 6, 6, 2, 0, 0, 0, 0, Keyed, BottomCorner, RoleCaption, "AI"},
        {"FRAMECAPTIONBUTTON", 26, 22, 2, 3, 3, 3, 3, Keyed, FaceButton, RoleToolbar, "HP"},
        {"FRAMESYSTEMBUTTON", 40, 40, 3, 0, 0, 0, 0, Alpha, Orb, RoleAccent, "NHP"},
        {"FRAMESYSTEMBUTTON52", 52, 52, 3, 0, 0, 0, 0, Alpha, Orb, RoleAccent, "NHP"},
        // The status bar and the workspace.
        {"STATUSBARLIGHT", 8, 23, 1, 0, 0, 0, 0, Opaque, Gradient, RoleStatus, "N"},
        {"STATUSBARDARK", 8, 23, 1, 0, 0, 0, 0, Opaque, Gradient, RoleStatusDark, "N"},
        {"STATUSBARDEVIDER", 4, 23, 1, 0, 0, 0, 0, Opaque, Line, RoleStatus, "N"},
        {"STATUSBARSEPARATOR", 2, 23, 1, 0, 2, 0, 2, Opaque, Line, RoleStatus, "N"},
        {"STATUSBARGRIPPER", 12, 12, 1, 0, 0, 0, 0, Keyed, Gripper, RoleStatus, "N"},
        {"STATUSBARSWITCHES", 76, 20, 6, 2, 2, 2, 2, Keyed, Switches, RoleStatus, "NHPCKD"},
        {"WORKSPACETOPLEFT", 256, 96, 1, 0, 0, 0, 0, Opaque, WorkspaceArt, RoleRibbon, "N"},
        // Tool bars and menus.
        {"TOOLBARBUTTONS22", 22, 22, 4, 8, 8, 8, 8, Alpha, FaceButton, RoleToolbar, "HPCK"},
        {"TOOLBARBUTTONS50", 50, 50, 4, 8, 8, 8, 8, Alpha, FaceButton, RoleToolbar, "HPCK"},
        {"TOOLBARBUTTONSSPLIT22", 22, 22, 6, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "HPCKDS"},
        {"TOOLBARBUTTONSSPLITDROPDOWN22", 12, 22, 5, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "HPPDS"},
        {"TOOLBARBUTTONSSPLIT50", 50, 36, 6, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "HPCKDS"},
        {"TOOLBARBUTTONSSPLITDROPDOWN50", 50, 22, 5, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "HPPDS"},
        {"TOOLBARBUTTONSSPECIALSINGLE", 22, 22, 5, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPCK"},
        {"TOOLBARBUTTONSSPECIALLEFT", 22, 22, 5, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPCK"},
        {"TOOLBARBUTTONSSPECIALRIGHT", 22, 22, 5, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPCK"},
        {"TOOLBARBUTTONSSPECIALCENTER", 22, 22, 5, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPCK"},
        {"TOOLBARBUTTONSSPECIALSPLITLEFT", 22, 22, 7, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPCKDS"},
        {"TOOLBARBUTTONSSPECIALSPLITCENTER", 22, 22, 7, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPCKDS"},
        {"TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT", 12, 22, 6, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPPDS"},
        {"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER", 12, 22, 6, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHPPDS"},
        {"TOOLBARBUTTONSCOMBODROPDOWN", 14, 20, 5, 2, 2, 2, 2, Opaque, FaceButton, RoleToolbar, "NHHPD"},
        {"TOOLBARBUTTONSPINARROWSVERTICAL", 17, 10, 10, 0, 0, 0, 0, Keyed, FaceButton, RoleToolbar, "NHHPDNHHPD"},
        {"TOOLBARBUTTONSPINARROWGLYPHS", 7, 7, 16, 0, 0, 0, 0, Keyed, ArrowSheet, RoleToolbar,
         "uNuHuPuDdNdHdPdDlNlHlPlDrNrHrPrD"},
        {"TOOLBARBUTTONDROPDOWNGLYPH", 5, 4, 4, 0, 0, 0, 0, Alpha, ArrowSheet, RoleToolbar, "dNdHdPdD"},
        {"TOOLBARBUTTONCHECKBOX", 13, 13, 12, 0, 0, 0, 0, Opaque, CheckSheet, RoleToolbar, "c"},
        {"TOOLBARBUTTONRADIOBUTTON", 13, 13, 8, 0, 0, 0, 0, Opaque, CheckSheet, RoleToolbar, "r"},
        {"TOOLBAREXPANDBUTTONHORIZONTAL", 12, 24, 3, 3, 3, 3, 3, Opaque, FaceButton, RoleAccent, "NHP"},
        {"TOOLBAREXPANDBUTTONVERTICAL", 24, 12, 3, 3, 3, 3, 3, Opaque, FaceButton, RoleAccent, "NHP"},
        {"TOOLBARFACEHORIZONTAL", 16, 26, 1, 5, 5, 5, 5, Opaque, FramePanel, RoleToolbar, "N"},
        {"TOOLBARFACEVERTICAL", 26, 16, 1, 5, 5, 5, 5, Opaque, FramePanel, RoleToolbar, "N"},
        {"POPUPBARFRAME", 16, 16, 1, 4, 4, 4, 4, Opaque, FramePanel, RolePopup, "N"},
        {"MOREPOPUPBARFRAME", 16, 16, 1, 4, 4, 4, 4, Opaque, FramePanel, RoleToolbar, "N"},
        {"MENUCHECKEDITEM", 22, 22, 2, 4, 4, 4, 4, Opaque, FaceButton, RolePopup, "CD"},
        {"MENUSELECTEDITEM22", 22, 22, 1, 4, 4, 4, 4, Opaque, FaceButton, RolePopup, "H"},
        {"MENUSELECTEDITEM54", 54, 54, 1, 4, 4, 4, 4, Opaque, FaceButton, RolePopup, "H"},
        {"MENUSELECTEDDISABLEDITEM22", 22, 22, 1, 4, 4, 4, 4, Opaque, FaceButton, RolePopup, "D"},
        {"MENUSELECTEDDISABLEDITEM54", 54, 54, 1, 4, 4, 4, 4, Opaque, FaceButton, RolePopup, "D"},
        {"MENUSPLITITEM", 22, 22, 3, 2, 2, 2, 2, Keyed, FaceButton, RolePopup, "NSH"},
        {"MENUSPLITDROPDOWN", 14, 22, 3, 2, 2, 2, 2, Keyed, FaceButton, RolePopup, "NHP"},
        {"MENUPOPUPGLYPH", 4, 7, 2, 0, 0, 0, 0, Keyed, ArrowSheet, RolePopup, "rNrD"},
        {"MENUCHECKEDITEMMARK", 16, 16, 4, 0, 0, 0, 0, Keyed, MarkSheet, RolePopup, "cNcDrNrD"},
        {"POPUPBARRESIZEGRIPPERFACE", 8, 8, 1, 1, 1, 1, 1, Keyed, FramePanel, RoleToolbar, "N"},
        {"POPUPBARRESIZEGRIPPERHEIGHT", 20, 6, 1, 0, 0, 0, 0, Keyed, Gripper, RoleToolbar, "N"},
        {"POPUPBARRESIZEGRIPPERWIDTH", 8, 8, 1, 0, 0, 0, 0, Keyed, Gripper, RoleToolbar, "N"},
        {"TOOLTIPFRAME", 12, 12, 1, 3, 3, 3, 3, Keyed, FramePanel, RoleTooltip, "N"},
        // Galleries, sliders and progress bars.
        {"CONTROLGALLERYUP", 15, 21, 5, 0, 0, 0, 0, Keyed, FaceButton, RoleToolbar, "NNHPD"},
        {"CONTROLGALLERYDOWN", 15, 19, 5, 0, 0, 0, 0, Keyed, FaceButton, RoleToolbar, "NNHPD"},
        {"CONTROLGALLERYPOPUP", 15, 20, 5, 0, 0, 0, 0, Keyed, FaceButton, RoleToolbar, "NNHPD"},
        {"CONTROLGALLERYSCROLLARROWGLYPHS", 9, 9, 16, 0, 0, 0, 0, Keyed, ArrowSheet, RoleToolbar,
         "uNuHuPuDdNdHdPdDlNlHlPlDrNrHrPrD"},
        {"CONTROLGALLERYSCROLLVERTICALLIGHT", 17, 20, 2, 1, 0, 1, 0, Opaque, HGradientStrip, RoleScrollLight, "NP"},
        {"CONTROLGALLERYSCROLLVERTICALDARK", 17, 20, 2, 1, 0, 1, 0, Opaque, HGradientStrip, RoleScrollDark, "NP"},
        {"CONTROLGALLERYSCROLLHORIZONTALLIGHT", 20, 17, 2, 0, 1, 0, 1, Opaque, Gradient, RoleScrollLight, "NP"},
        {"CONTROLGALLERYSCROLLHORIZONTALDARK", 20, 17, 2, 0, 1, 0, 1, Opaque, Gradient, RoleScrollDark, "NP"},
        {"CONTROLGALLERYSCROLLARROWSVERTICALLIGHT", 15, 17, 4, 3, 3, 3, 3, Keyed, FaceButton, RoleToolbar, "NSHP"},
        {"CONTROLGALLERYSCROLLARROWSVERTICALDARK", 15, 17, 4, 3, 3, 3, 3, Keyed, FaceButton, RoleScrollDark, "NSHP"},
        {"CONTROLGALLERYSCROLLARROWSHORIZONTALLIGHT", 17, 15, 4, 3, 3, 3, 3, Keyed, FaceButton, RoleToolbar, "NSHP"},
        {"CONTROLGALLERYSCROLLARROWSHORIZONTALDARK", 17, 15, 4, 3, 3, 3, 3, Keyed, FaceButton, RoleScrollDark, "NSHP"},
        {"CONTROLGALLERYSCROLLTHUMBVERTICAL", 15, 16, 3, 5, 5, 5, 5, Keyed, FaceButton, RoleToolbar, "SHP"},
        {"CONTROLGALLERYSCROLLTHUMBHORIZONTAL", 16, 15, 3, 5, 5, 5, 5, Keyed, FaceButton, RoleToolbar, "SHP"},
        {"CONTROLGALLERYSCROLLTHUMBGRIPPERVERTICAL", 8, 7, 3, 0, 0, 0, 0, Keyed, Gripper, RoleToolbar, "NHP"},
        {"CONTROLGALLERYSCROLLTHUMBGRIPPERHORIZONTAL", 7, 8, 3, 0, 0, 0, 0, Keyed, Gripper, RoleToolbar, "NHP"},
        {"SLIDERUP", 14, 14, 3, 0, 0, 0, 0, Keyed, SliderPart, RoleToolbar, "NHP-"},
        {"SLIDERDOWN", 14, 14, 3, 0, 0, 0, 0, Keyed, SliderPart, RoleToolbar, "NHP+"},
        {"SLIDERTRACK", 12, 5, 1, 0, 0, 0, 0, Keyed, SliderPart, RoleToolbar, "Nt"},
        {"SLIDERTICK", 1, 7, 1, 0, 0, 0, 0, Keyed, SliderPart, RoleToolbar, "Nk"},
        {"SLIDERTHUMB", 11, 14, 3, 0, 0, 0, 0, Keyed, SliderPart, RoleToolbar, "NHPm"},
        {"PROGRESSTRACK", 12, 12, 1, 2, 2, 2, 2, Keyed, FramePanel, RoleStatus, "N"},
        {"PROGRESSCHUNK", 16, 12, 1, 2, 2, 2, 2, Opaque, ProgressChunk, RoleAccent, "N"},
        // The ribbon.
        {"RIBBONGROUPS", 24, 24, 1, 8, 8, 8, 8, Opaque, FramePanel, RoleRibbon, "N"},
        {"RIBBONGROUPCLIENT", 24, 80, 2, 5, 5, 5, 5, Opaque, GroupPanel, RoleGroup, "NH"},
        {"RIBBONGROUPCAPTION", 24, 17, 2, 5, 5, 5, 5, Opaque, GroupPanel, RoleGroup, "NH"},
        {"RIBBONGROUPBUTTON", 42, 66, 3, 5, 5, 5, 5, Opaque, GroupPanel, RoleGroup, "NHP"},
        {"RIBBONGROUPBUTTONICON", 30, 30, 1, 0, 0, 0, 0, Keyed, FaceButton, RoleGroup, "A"},
        {"RIBBONGROUPQUICKACCESS", 22, 22, 3, 2, 2, 2, 2, Keyed, FaceButton, RoleToolbar, "NHP"},
        {"RIBBONOPTIONBUTTON", 15, 14, 4, 3, 2, 2, 2, Keyed, FaceButton, RoleGroup, "NHPD"},
        {"RIBBONTAB", 24, 23, 6, 5, 5, 5, 5, Keyed, TabShape, RoleRibbon, "NHPSKF"},
        {"RIBBONTABSEPARATOR", 1, 23, 1, 0, 0, 0, 0, Opaque, Line, RoleRibbon, "N"},
        {"CONTEXTTABSEPARATOR", 1, 23, 1, 0, 0, 0, 0, Opaque, Line, RoleAccent, "N"},
        {"CONTEXTTABGROUPCLIENT", 24, 80, 2, 5, 5, 5, 5, Opaque, GroupPanel, RoleGroup, "NH"},
        {"CONTEXTTABGROUPCAPTION", 24, 17, 2, 5, 5, 5, 5, Opaque, GroupPanel, RoleGroup, "NH"},
        {"RIBBONQUICKACCESSFRAME", 16, 26, 1, 3, 3, 3, 3, Opaque, FramePanel, RoleRibbon, "N"},
        {"RIBBONQUICKACCESSAREA", 40, 26, 1, 16, 3, 16, 3, Opaque, FramePanel, RoleCaption, "N"},
        {"RIBBONQUICKACCESSAREADWM", 40, 26, 1, 16, 3, 16, 3, Opaque, FramePanel, RoleCaption, "N"},
        {"RIBBONQUICKACCESSBUTTON", 13, 22, 4, 2, 2, 2, 2, Alpha, FaceButton, RoleToolbar, "NHPD"},
        {"RIBBONQUICKACCESSMORE", 13, 22, 4, 2, 2, 2, 2, Alpha, FaceButton, RoleToolbar, "NHPD"},
        {"RIBBONGROUPSSCROLLLEFT", 12, 24, 3, 4, 6, 3, 6, Keyed, FaceButton, RoleRibbon, "NHP"},
        {"RIBBONGROUPSSCROLLRIGHT", 12, 24, 3, 4, 6, 3, 6, Keyed, FaceButton, RoleRibbon, "NHP"},
        {"RIBBONGROUPSSCROLLLEFTGLYPH", 5, 8, 3, 0, 0, 0, 0, Keyed, ArrowSheet, RoleRibbon, "lNlHlP"},
        {"RIBBONGROUPSSCROLLRIGHTGLYPH", 5, 8, 3, 0, 0, 0, 0, Keyed, ArrowSheet, RoleRibbon, "rNrHrP"},
        {"RIBBONSYSTEMMENU", 40, 64, 1, 6, 18, 6, 29, Opaque, FramePanel, RolePopup, "N"},
        {"RIBBONSYSTEMMENUBUTTON", 22, 22, 2, 2, 2, 2, 2, Keyed, FaceButton, RolePopup, "NH"},
        {"ACCESSTAB", 40, 24, 4, 5, 10, 22, 10, Keyed, TabShape, RoleRibbon, "NHSK"},
    };
    // The frame's caption-button glyphs in three sizes.
    const char* const glyphs[] = {"CLOSE", "MINIMIZE", "MAXIMIZE", "RESTORE"};
    const int classes[] = {13, 17, 23};
    const int cells[] = {9, 11, 15};
    for (int c = 0; c < 3; ++c)
        for (const char* g : glyphs)
            p.push_back({std::string("FRAMECAPTION") + g + std::to_string(classes[c]), cells[c], cells[c], 5, 0, 0, 0,
                         0, Keyed, CaptionGlyph, g[0] == 'C' ? RoleClose : RoleCaption,
                         std::string(1, g[0] == 'M' && g[1] == 'I' ? 'n' : (char)(g[0] + 32)) + "NHPID"});
    // The context tabs of the ribbon, one set per colour.
    for (int i = 0; i < 7; ++i)
    {
        std::string colour = kContextColours[i];
        Role role = Role(RoleContextBlue + i);
        p.push_back({"CONTEXTTAB" + colour, 24, 23, 5, 5, 5, 5, 5, Opaque, TabShape, role, "NHPSK"});
        p.push_back({"CONTEXTTAB" + colour + "CLIENT", 24, 24, 1, 8, 8, 8, 8, Opaque, FramePanel, role, "N"});
        p.push_back({"CONTEXTTAB" + colour + "GROUPBUTTON", 42, 66, 3, 5, 5, 5, 5, Opaque, GroupPanel, role, "NHP"});
        std::string header = colour.substr(0, 1);
        for (size_t k = 1; k < colour.size(); ++k)
            header += char(colour[k] + 32);
        p.push_back({"ContextTab" + header + "Header", 16, 20, 1, 1, 1, 1, 1, Opaque, Gradient, role, "N"});
    }
    return p;
}

// The index of a part in the table (its probe colours' part number), -1 when there is none.
inline int PartIndex(const std::string& name)
{
    std::vector<Part> parts = Parts();
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == name)
            return int(i);
    return -1;
}

// The colour keys of the set's INI text: section, key.
struct ColourKey
{
    const char* section;
    const char* key;
};

inline std::vector<ColourKey> ColourKeys()
{
    std::vector<ColourKey> keys;
    auto add = [&](const char* section, std::initializer_list<const char*> names) {
        for (const char* name : names)
            keys.push_back({section, name});
    };
    add("StatusBar", {"StatusBarText", "StatusBarShadow", "StatusBarFaceTopDark", "StatusBarFaceTopLight",
                      "StatusBarFaceBottomDark", "StatusBarFaceBottomLight"});
    add("Toolbar", {"DockBarFace",
                    "ToolbarFaceDark",
                    "ToolbarFaceLight",
                    "ToolbarFaceShadow",
                    "ControlToolbarExpandDark",
                    "ControlToolbarExpandLight",
                    "ControlHighlightPopupedDark",
                    "ControlHighlightPopupedLight",
                    "MenuPopupGripperDark",
                    "MenuPopupGripperLight",
                    "MenuPopupExpandedGripperDark",
                    "MenuPopupExpandedGripperLight",
                    "MenuPopupTearOffGripper",
                    "MenuBarText",
                    "MenuPopupBorder",
                    "ToolbarGripper",
                    "FloatingBarGripper",
                    "FloatingBarGripperText",
                    "FloatingBarBorder",
                    "ToolbarFace",
                    "ToolbarSeparator",
                    "ControlDisabledIcon",
                    "ControlLabel",
                    "ControlEditBorder",
                    "ControlDisabledIconDark",
                    "ControlDisabledIconLight",
                    "ControlGallerySelected",
                    "ControlGalleryNormal",
                    "ControlGalleryBorder"});
    add("Window", {"WindowFrame",
                   "ButtonFace",
                   "HighlightSelected",
                   "HighlightSelectedBorder",
                   "HighlightPressed",
                   "HighlightPressedBorder",
                   "HighlightChecked",
                   "HighlightCheckedBorder",
                   "HighlightSelectedDark",
                   "HighlightSelectedLight",
                   "HighlightCheckedDark",
                   "HighlightCheckedLight",
                   "HighlightPressedDark",
                   "HighlightPressedLight",
                   "BorderActive0",
                   "BorderActive1",
                   "BorderActive2",
                   "BorderActive3",
                   "BorderInactive0",
                   "BorderInactive1",
                   "BorderInactive2",
                   "BorderInactive3",
                   "CaptionTextActiveTitle",
                   "CaptionTextInActive",
                   "CaptionTextActive",
                   "TooltipLight",
                   "TooltipDark",
                   "TooltipBorder"});
    add("Workspace", {"AppWorkspace", "WorkspaceClientTop", "WorkspaceClientMiddle", "WorkspaceClientBottom"});
    add("MessageBar", {"MessageBarDark", "MessageBarLight", "MessageBarFrame", "MessageBarText", "MessageBar"});
    add("Ribbon",
        {"RibbonFace", "TabNormalText", "TabSelectedText", "GroupCaptionText", "GroupClientText", "RibbonText",
         "ControlEditNormal", "MinimizedFrameEdgeHighLight", "MinimizedFrameEdgeShadow", "MenuPopupText",
         "MenuPopupGripper", "MenuPopupExpandedGripperLight", "MenuPopupExpandedGripperDark", "ControlHighlightText",
         "RecentFileListEdgeShadow", "RecentFileListEdgeHighLight", "RecentFileListBackground"});
    add("TabManager", {"FrameBorder", "DarkShadow", "LightShadow", "AccessBorder", "AccessHeader"});
    return keys;
}

// The probe set's colour of key number k: distinct for every key.
inline void ProbeKeyColour(int k, unsigned& r, unsigned& g, unsigned& b)
{
    r = unsigned(k);
    g = 255 - unsigned(k);
    b = 7;
}

} // namespace o7parts
