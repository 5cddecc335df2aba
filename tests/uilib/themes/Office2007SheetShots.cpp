// Pictures of the generated Office 2007 image set (run by tools/screenshots.sh, not by the suite):
// a contact sheet of every part in every state, each also stretched through its sizing margins,
// and a small window put together from the parts, to judge the look as a whole.
#include "DibCanvas.h"
#include "PngWriter.h"
#include "tools/o7gen/Office2007Parts.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"

#include <cstdio>
#include <string>

namespace
{
// Renders two PNG files from the generated image set, drawing into an in-memory canvas through a
// CDC attached to that canvas's DC. Both pictures load their parts by name through Painter, which
// cuts the wanted state out of the part's image and treats magenta pixels as transparent.
// ContactSheet walks the part table and flows the cells in rows; Window places parts at fixed
// offsets, so later drawing covers earlier drawing. main checks that the image set is valid before
// either runs, and turns their results into the exit code.
const COLORREF kKey = RGB(255, 0, 255);

CString Wide(const std::string& text)
{
    return CString(text.c_str());
}

// Borrows the image set and the DC, so both must outlive it. A part that does not load is skipped
// without a message; only the return value of Part tells the caller.
struct Painter
{
    CWVPOffice2007Images* images;
    CDC* dc;
    // Draws state s of n of a part into rc with its margins.
    bool Part(const char* name, int s, int n, const CRect& rc, const CRect& margins = CRect(0, 0, 0, 0))
    {
        CWVPOffice2007Image* image = images->LoadFile(Wide(name));
        if (!image)
            return false;
        image->DrawImageTransparent(dc, rc, image->GetSource(s, n), margins, kKey);
        return true;
    }
    // At its own size, centred in rc.
    void Centred(const char* name, int s, int n, const CRect& rc)
    {
        CWVPOffice2007Image* image = images->LoadFile(Wide(name));
        if (!image)
            return;
        // The offset is half the spare room, rounded down: a source 10 wide in a 25 wide rc starts
        // 7 in and leaves 8 on the right. Nothing clips to rc, so a larger source spills over its
        // edges.
        CRect src = image->GetSource(s, n);
        CPoint at(rc.left + (rc.Width() - src.Width()) / 2, rc.top + (rc.Height() - src.Height()) / 2);
        image->DrawImageTransparent(dc, CRect(at, src.Size()), src, CRect(0, 0, 0, 0), kKey);
    }
    void Text(const char* text, const CRect& rc, COLORREF colour, UINT flags = DT_SINGLELINE | DT_VCENTER)
    {
        ::SetBkMode(dc->GetSafeHdc(), TRANSPARENT);
        ::SetTextColor(dc->GetSafeHdc(), colour);
        // DrawText takes a rectangle it may change, so it gets a copy and the caller's stays as it
        // was.
        CRect r = rc;
        ::DrawTextA(dc->GetSafeHdc(), text, -1, &r, flags);
    }
    void Fill(const CRect& rc, COLORREF colour)
    {
        dc->FillSolidRect(rc, colour);
    }
};

// Returns 0 only if the PNG was written and every state of every part loaded, otherwise 1.
int ContactSheet(CWVPOffice2007Images* images, const std::string& folder)
{
    DibCanvas canvas(1400, 1900, RGB(191, 219, 255));
    CDC dc;
    dc.Attach(canvas.dc());
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    Painter p = {images, &dc};
    int x = 8, y = 8, rowHeight = 0, missing = 0;
    for (const o7parts::Part& part : o7parts::Parts())
    {
        // The states side by side, then the first state stretched through its margins.
        int stretchW = part.width * 2 + 6, stretchH = part.height + part.height / 2;
        // Width of the whole entry. A part 40 wide with 4 states takes 4 * 43 for the states, 86
        // for the stretched copy and 6 for gaps, 264 in all. This must agree with the positions
        // worked out for cell and sx below, or neighbours overlap.
        int cells = part.states * (part.width + 3) + stretchW + 6;
        int height = std::max(stretchH, part.height) + 14;
        // States that would take more than 300 pixels side by side are stacked downwards instead,
        // so the entry is one state wide and its height grows with the number of states. The test
        // for stacked below must stay the same as this one.
        if (part.width * part.states > 300)
            cells = (part.width + 3) + stretchW + 6, height = std::max(stretchH, part.height * part.states) + 14;
        // Gives narrow parts room for their name, which is drawn across the entry's width.
        cells = std::max(cells, 130);
        // Starts a new row once the entry would enter the 8 pixel right margin of the 1400 wide
        // canvas. The row just finished decides how far y moves, so rowHeight is cleared only
        // after it has been added.
        if (x + cells > 1392)
            x = 8, y += rowHeight + 6, rowHeight = 0;
        p.Text(part.name.c_str(), CRect(x, y, x + cells, y + 12), RGB(21, 66, 139), DT_SINGLELINE | DT_TOP);
        int cx = x, cy = y + 13;
        bool stacked = part.width * part.states > 300;
        for (int s = 0; s < part.states; ++s)
        {
            CRect cell = stacked ? CRect(cx, cy + s * part.height, cx + part.width, cy + (s + 1) * part.height)
                                 : CRect(cx + s * (part.width + 3), cy, cx + s * (part.width + 3) + part.width,
                                         cy + part.height);
            // Counts states, not parts: a part with four states that does not load adds four. The
            // stretched copy below is left out of the count.
            if (!p.Part(part.name.c_str(), s, part.states, cell))
                ++missing;
        }
        int sx = stacked ? cx + part.width + 6 : cx + part.states * (part.width + 3) + 3;
        p.Part(part.name.c_str(), 0, part.states, CRect(sx, cy, sx + stretchW, cy + stretchH),
               CRect(part.left, part.top, part.right, part.bottom));
        rowHeight = std::max(rowHeight, height);
        x += cells + 10;
    }
    // The canvas still owns its DC, so the CDC has to let go of it before it is destroyed.
    dc.Detach();
    std::string path = folder + "/office2007-parts.png";
    // y is still the top of the last row, so that row's height is added before cropping. The
    // minimum keeps the crop inside the canvas.
    bool ok = rwtest::WritePng(path, canvas, CRect(0, 0, 1400, std::min(1900, y + rowHeight + 8)));
    std::printf("%s %s (%d parts missing)\n", ok ? "wrote" : "failed", path.c_str(), missing);
    return ok && !missing ? 0 : 1;
}

// A window assembled from the parts: caption, ribbon tabs and groups, gallery, slider, progress and
// status bar.
int Window(CWVPOffice2007Images* images, const std::string& folder)
{
    const int w = 640, h = 360;
    DibCanvas canvas(w + 40, h + 40, RGB(90, 110, 140));
    CDC dc;
    dc.Attach(canvas.dc());
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    Painter p = {images, &dc};
    // The canvas is 40 larger than the window each way, which leaves a 20 pixel strip of desktop
    // colour on all sides.
    CRect win(20, 20, 20 + w, 20 + h);
    COLORREF ribbon = images->GetImageColor(L"Ribbon", L"RibbonFace");
    COLORREF text = images->GetImageColor(L"Ribbon", L"RibbonText");
    // Caption (its rounded corners show the desktop behind them).
    const int caption = 30;
    // Starts below the caption, so that the desktop colour stays visible through the transparent
    // corners of the caption pictures.
    p.Fill(CRect(win.left, win.top + caption, win.right, win.bottom), ribbon);
    // The three caption pieces are 12, 616 and 12 wide, together the window's 640. Their margins
    // keep the top 5 and bottom 3 rows unstretched, whatever the caption's height.
    p.Part("FRAMETOPLEFT", 0, 2, CRect(win.left, win.top, win.left + 12, win.top + caption), CRect(0, 5, 0, 3));
    p.Part("FRAMETOPCENTER", 0, 2, CRect(win.left + 12, win.top, win.right - 12, win.top + caption), CRect(0, 5, 0, 3));
    p.Part("FRAMETOPRIGHT", 0, 2, CRect(win.right - 12, win.top, win.right, win.top + caption), CRect(0, 5, 0, 3));
    p.Text("Reelwright - Office 2007 blue", CRect(win.left + 60, win.top + 4, win.right - 100, win.top + caption),
           images->GetImageColor(L"Window", L"CaptionTextActive"), DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // The buttons are 21 high, which belongs to the 17 glyph size: the theme tests expect it for
    // heights from 15 to 26.
    const char* glyphs[] = {"FRAMECAPTIONMINIMIZE17", "FRAMECAPTIONMAXIMIZE17", "FRAMECAPTIONCLOSE17"};
    for (int i = 0; i < 3; ++i)
    {
        CRect b(win.right - 86 + i * 26, win.top + 5, win.right - 86 + i * 26 + 25, win.top + 26);
        // Only the close button gets a face, drawn before its glyph so that the glyph stays on
        // top. Face state 0 with glyph state 1 is the pair the theme tests expect for a selected,
        // unpressed button on an active frame.
        if (i == 2)
            p.Part("FRAMECAPTIONBUTTON", 0, 2, b, CRect(3, 3, 3, 3));
        p.Centred(glyphs[i], i == 2 ? 1 : 0, 5, b);
    }
    // This cell reaches 16 pixels below the 30 pixel caption, so it has to come after the ribbon
    // fill. The tabs start at 56, clear of its right edge at 46.
    p.Centred("FRAMESYSTEMBUTTON", 0, 3, CRect(win.left + 2, win.top + 2, win.left + 46, win.top + 46));
    // Frame sides.
    COLORREF border = images->GetImageColor(L"Window", L"BorderActive0");
    // The border is one pixel wide; the workspace and status bar below are inset by one pixel so
    // they do not paint over it.
    p.Fill(CRect(win.left, win.top + caption, win.left + 1, win.bottom), border);
    p.Fill(CRect(win.right - 1, win.top + caption, win.right, win.bottom), border);
    p.Fill(CRect(win.left, win.bottom - 1, win.right, win.bottom), border);
    // Tabs.
    int tabTop = win.top + caption + 2;
    const char* tabs[] = {"Home", "Convert", "Preview", "View"};
    for (int i = 0; i < 4; ++i)
    {
        // Tabs are 64 wide at a step of 70. Home and Preview show the picture in two different
        // states, while the other two have only their text on the ribbon colour.
        CRect t(win.left + 56 + i * 70, tabTop, win.left + 56 + i * 70 + 64, tabTop + 23);
        if (i == 0)
            p.Part("RIBBONTAB", 3, 6, t, CRect(5, 5, 5, 5));
        else if (i == 2)
            p.Part("RIBBONTAB", 1, 6, t, CRect(5, 5, 5, 5));
        p.Text(tabs[i], t, text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // Groups.
    CRect groups(win.left + 3, tabTop + 23, win.right - 3, tabTop + 23 + 96);
    p.Part("RIBBONGROUPS", 0, 1, groups, CRect(8, 8, 8, 8));
    const char* names[] = {"Clipboard", "Convert", "Preview"};
    for (int g = 0; g < 3; ++g)
    {
        CRect group(groups.left + 4 + g * 200, groups.top + 4, groups.left + 4 + g * 200 + 194, groups.bottom - 4);
        // The comparison gives state 1 for the middle group and 0 for the others. Client and
        // caption must use the same state, as they meet 17 pixels above the group's bottom to form
        // one box.
        p.Part("RIBBONGROUPCLIENT", g == 1, 2, CRect(group.left, group.top, group.right, group.bottom - 17),
               CRect(5, 5, 5, 5));
        p.Part("RIBBONGROUPCAPTION", g == 1, 2, CRect(group.left, group.bottom - 17, group.right, group.bottom),
               CRect(5, 5, 5, 5));
        p.Text(names[g], CRect(group.left, group.bottom - 17, group.right, group.bottom),
               images->GetImageColor(L"Ribbon", L"GroupCaptionText"), DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        CRect button(group.left + 6, group.top + 4, group.left + 56, group.top + 54);
        if (g == 0)
            p.Part("TOOLBARBUTTONS50", 0, 4, button, CRect(8, 8, 8, 8));
        if (g == 1)
            p.Part("TOOLBARBUTTONS50", 1, 4, button, CRect(8, 8, 8, 8));
        p.Text("Big", button, text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        for (int r = 0; r < 3; ++r)
        {
            // Three rows of 22 from offset 3 end at 69, just inside the 71 pixel client part of
            // the 88 pixel group.
            CRect item(group.left + 64, group.top + 3 + r * 22, group.left + 124, group.top + 25 + r * 22);
            // Each group gives a face to one item only, a row lower each time, and the third group
            // shows state 2 instead of 0.
            if (r == g)
                p.Part("TOOLBARBUTTONS22", r == 2 ? 2 : 0, 4, item, CRect(8, 8, 8, 8));
            p.Text("Item", CRect(item.left + 22, item.top, item.right, item.bottom), text);
        }
        if (g == 2)
        {
            CRect check(group.left + 130, group.top + 8, group.left + 143, group.top + 21);
            p.Part("TOOLBARBUTTONCHECKBOX", 4, 12, check);
            p.Part("TOOLBARBUTTONRADIOBUTTON", 5, 8, CRect(check.left, check.top + 24, check.right, check.bottom + 24));
        }
    }
    // Workspace with a gallery, a slider and a progress bar.
    CRect work(win.left + 1, groups.bottom + 2, win.right - 1, win.bottom - 24);
    p.Fill(work, images->GetImageColor(L"Workspace", L"WorkspaceClientTop"));
    // The left margin of 255 keeps that many columns at their own size; the remaining columns are
    // stretched over the other 383 of the workspace's 638 pixels.
    p.Part("WORKSPACETOPLEFT", 0, 1, CRect(work.left, work.top, work.right, work.top + 96), CRect(255, 0, 0, 0));
    CRect gallery(work.left + 16, work.top + 16, work.left + 216, work.top + 76);
    p.Fill(gallery, images->GetImageColor(L"Toolbar", L"ControlGalleryNormal"));
    dc.Draw3dRect(gallery, images->GetImageColor(L"Toolbar", L"ControlGalleryBorder"),
                  images->GetImageColor(L"Toolbar", L"ControlGalleryBorder"));
    // The column is 15 wide, with buttons 21, 19 and 20 high that fill the gallery's 60 pixels
    // without a gap. They are drawn last, over the gallery's right border.
    p.Part("CONTROLGALLERYUP", 0, 5, CRect(gallery.right - 15, gallery.top, gallery.right, gallery.top + 21));
    p.Part("CONTROLGALLERYDOWN", 2, 5, CRect(gallery.right - 15, gallery.top + 21, gallery.right, gallery.top + 40));
    p.Part("CONTROLGALLERYPOPUP", 0, 5, CRect(gallery.right - 15, gallery.top + 40, gallery.right, gallery.bottom));
    CRect track(work.left + 260, work.top + 30, work.left + 420, work.top + 44);
    p.Part("SLIDERUP", 0, 3, CRect(track.left, track.top, track.left + 14, track.bottom));
    p.Part("SLIDERTRACK", 0, 1, CRect(track.left + 16, track.top + 5, track.right - 16, track.top + 10));
    p.Centred("SLIDERTICK", 0, 1, CRect(track.left + 16, track.top, track.right - 16, track.bottom));
    p.Part("SLIDERDOWN", 1, 3, CRect(track.right - 14, track.top, track.right, track.bottom));
    // Comes after the track and the tick, so the thumb lies on top. In the slider test, state 1 is
    // the thumb with the mouse on it and no tracking.
    p.Centred("SLIDERTHUMB", 1, 3, CRect(track.left + 50, track.top, track.left + 62, track.bottom));
    CRect progress(work.left + 260, work.top + 60, work.left + 560, work.top + 74);
    p.Part("PROGRESSTRACK", 0, 1, progress, CRect(2, 2, 2, 2));
    CRect chunk = progress;
    chunk.DeflateRect(2, 2);
    // Loaded directly, because the chunk is cut into body and edge by columns rather than by
    // state, which Painter cannot do.
    CWVPOffice2007Image* bar = images->LoadFile(L"PROGRESSCHUNK");
    if (bar)
    {
        // Multiplying first keeps the integer division from giving zero: 296 * 62 / 100 is 183.
        // The picture's last 4 columns then follow unstretched at 183 to 187, as the bar's leading
        // edge.
        int filled = chunk.Width() * 62 / 100;
        CRect body(0, 0, bar->GetWidth() - 4, bar->GetHeight()),
            edge(bar->GetWidth() - 4, 0, bar->GetWidth(), bar->GetHeight());
        bar->DrawImage(&dc, CRect(chunk.left, chunk.top, chunk.left + filled, chunk.bottom), body, CRect(2, 2, 2, 2));
        bar->DrawImage(&dc, CRect(chunk.left + filled, chunk.top, chunk.left + filled + 4, chunk.bottom), edge,
                       CRect(0, 2, 0, 2));
    }
    // Status bar.
    CRect status(win.left + 1, win.bottom - 24, win.right - 1, win.bottom - 1);
    // Light part, a 4 pixel divider and a 156 pixel dark part cover the bar from end to end. They
    // go first, since the separator, text, switches and gripper are drawn over them.
    p.Part("STATUSBARLIGHT", 0, 1, CRect(status.left, status.top, status.right - 160, status.bottom));
    p.Part("STATUSBARDEVIDER", 0, 1, CRect(status.right - 160, status.top, status.right - 156, status.bottom));
    p.Part("STATUSBARDARK", 0, 1, CRect(status.right - 156, status.top, status.right, status.bottom));
    p.Part("STATUSBARSEPARATOR", 0, 1, CRect(status.left + 120, status.top, status.left + 122, status.bottom),
           CRect(0, 2, 0, 2));
    p.Text("Ready", CRect(status.left + 6, status.top, status.left + 120, status.bottom),
           images->GetImageColor(L"StatusBar", L"StatusBarText"));
    p.Part("STATUSBARSWITCHES", 3, 6, CRect(status.right - 100, status.top + 2, status.right - 24, status.bottom - 1),
           CRect(2, 2, 2, 2));
    p.Centred("STATUSBARGRIPPER", 0, 1, CRect(status.right - 14, status.bottom - 14, status.right, status.bottom));
    dc.Detach();
    std::string path = folder + "/office2007-window.png";
    bool ok = rwtest::WritePng(path, canvas, CRect(0, 0, w + 40, h + 40));
    std::printf("%s %s\n", ok ? "wrote" : "failed", path.c_str());
    // Only a failed write counts here; parts that do not load are reported by the contact sheet.
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    CWVPOffice2007Images* images = CWVPOffice2007Images::Instance();
    if (!images->IsValid())
    {
        std::printf("the Office 2007 image set is missing from this program\n");
        return 1;
    }
    // Adding the results runs both functions even if one fails, where a logical or could skip the
    // second. Either can run first, as each has its own canvas.
    int failures = ContactSheet(images, folder) + Window(images, folder);
    AfxRunExitHandlers();
    return failures ? 1 : 0;
}
