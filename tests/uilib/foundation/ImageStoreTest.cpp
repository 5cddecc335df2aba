// The image manager's icon store: pools that reuse their cells, icon sets by width, adding icons
// from strips and image lists with the id rules, the state images and the made variants (faded,
// shadow, disabled) with the pixels they must have, and drawing clipped at the top.
#include "RwTest.h"

#include <vector>

#include "DibCanvas.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/foundation/ImageManagerResource.h"

namespace
{
// The fixture path in the Win32 form that LoadBitmapFile is given.
CString StoreFixture(const char* name)
{
    return CString(rwtest::ToWin32Path(std::string(RW_FOUNDATION_FIXTURES) + "/" + name).c_str());
}

// A bottom-up 32-bit bitmap filled with one BGRA word.
HBITMAP Solid(int width, int height, DWORD word)
{
    // CreateDIBSection32 hands back the pixel memory, which is filled directly. The caller must
    // delete the bitmap or pass it on to an image.
    void* bits = nullptr;
    HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, width, height, &bits);
    for (int i = 0; i < width * height; ++i)
        static_cast<DWORD*>(bits)[i] = word;
    return bitmap;
}

// Returns the bottom left pixel alone, which is enough where the whole bitmap has one colour. The
// bitmap must be readable: the copy below takes four bytes even after a reported failure.
DWORD FirstWord(HBITMAP bitmap)
{
    BITMAPINFOHEADER header;
    std::vector<BYTE> pixels;
    EXPECT_TRUE(CWVPImageManager::GetBitmapBits32(bitmap, header, pixels));
    DWORD word = 0;
    memcpy(&word, pixels.data(), 4);
    return word;
}

// An alpha image owned by the caller's manager-less image.
void AlphaImage(CWVPImageManagerIconImage& image, int width, int height, DWORD word)
{
    // The new bitmap's handle is not kept here, so from now on it can be reached only through the
    // image.
    image.SetBitmap(Solid(width, height, word));
}
} // namespace

TEST(ImageStore, PoolReusesCellsAndEmptiesWhenAllAreFree)
{
    CWVPImageManager manager;
    // Pools are kept by cell size: asking again for 16x16 must give the same pool, not a second
    // one.
    CWVPImageManagerResource* pool = manager.GetResource(CSize(16, 16));
    EXPECT_EQ(pool, manager.GetResource(CSize(16, 16)));
    CWVPImageManagerIconImage image;
    AlphaImage(image, 16, 16, 0xFF204060);
    std::vector<WVP_IMAGERESOURCE_INFO*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(pool->Add(image));
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(nullptr, cells[i]);
        // Cells lie side by side, so with a width of 16 the left edges are 0, 16, 32 and 48, and
        // the used width checked below is 4 * 16 = 64.
        EXPECT_EQ(16 * i, cells[i]->rcImage.left);
        EXPECT_TRUE(cells[i]->bAlpha);
    }
    EXPECT_EQ(64, pool->GetUsedWidth());
    pool->FreeBitmap(cells[1]);
    WVP_IMAGERESOURCE_INFO* fifth = pool->Add(image);
    ASSERT_NE(nullptr, fifth);
    // The fifth image lands in the gap at 16 that the freed second cell left, so the used width
    // stays at 64.
    EXPECT_EQ(16, fifth->rcImage.left);
    EXPECT_EQ(64, pool->GetUsedWidth());
    CWVPImageManagerIconImage wrongSize;
    AlphaImage(wrongSize, 8, 16, 0xFF000000);
    // An image must have exactly the pool's cell size; 8x16 does not fit a 16x16 pool.
    EXPECT_EQ(nullptr, pool->Add(wrongSize));
    // cells[1] is left out because it was freed above and its place now belongs to fifth. Once the
    // last cell is free, the used width drops back to 0.
    for (WVP_IMAGERESOURCE_INFO* cell : {cells[0], fifth, cells[2], cells[3]})
        pool->FreeBitmap(cell);
    EXPECT_EQ(0, pool->GetUsedWidth());

    // A copied-out cell holds the premultiplied pixels.
    WVP_IMAGERESOURCE_INFO* cell = pool->Add(image);
    CWVPImageManagerIconImage out;
    pool->CopyImage(out, cell);
    ASSERT_NE(nullptr, out.GetBitmap());
    // The pixel is opaque, so its premultiplied form equals the word it was made from.
    EXPECT_EQ(0xFF204060u, FirstWord(out.GetBitmap()));
    pool->FreeBitmap(cell);
}

TEST(ImageStore, IconSetsChooseByWidth)
{
    CWVPImageManager manager;
    CWVPImageManagerIconImage narrowImage, wideImage;
    AlphaImage(narrowImage, 16, 16, 0xFF000000);
    AlphaImage(wideImage, 32, 32, 0xFF000000);
    // Only a normal image can start a set here: the hot image is refused and must not leave an
    // empty set behind. The same call succeeds below, once a 16 wide icon exists.
    EXPECT_FALSE(manager.SetIcon(narrowImage, 7, 0, 0, wvpImageHot)); // no set yet
    EXPECT_EQ(nullptr, manager.GetIconSet(7));
    // With no width given the image's own size counts, so after these two calls set 7 holds the
    // widths 16 and 32.
    ASSERT_TRUE(manager.SetIcon(narrowImage, 7));
    ASSERT_TRUE(manager.SetIcon(wideImage, 7));
    EXPECT_TRUE(manager.SetIcon(narrowImage, 7, 0, 0, wvpImageHot));
    CWVPImageManagerIconSet* set = manager.GetIconSet(7);
    ASSERT_NE(nullptr, set);
    CWVPImageManagerIcon* nearest = set->GetIcon(24, TRUE);
    ASSERT_NE(nullptr, nearest);
    // 24 is 8 away from both 16 and 32, so either icon is a right answer.
    EXPECT_TRUE(nearest->GetWidth() == 16 || nearest->GetWidth() == 32);
    // 20 is 4 away from 16 and 12 away from 32.
    EXPECT_EQ(16, set->GetIcon(20, TRUE)->GetWidth());
    EXPECT_EQ(16, set->GetIcon(0, TRUE)->GetWidth());
    // The widths 0 and 1 are not treated as distances: 0 gives the 16 wide icon, but 1 gives the
    // 32 wide one although 16 is nearer.
    EXPECT_EQ(32, set->GetIcon(1, TRUE)->GetWidth());
    // FALSE asks for the exact width, and the set has none of 24.
    EXPECT_EQ(nullptr, set->GetIcon(24, FALSE));
    EXPECT_TRUE(manager.Lookup(7, 32));
    // Lookup wants the exact width too, except that 0 is satisfied by the set as such. GetImage
    // below picks the nearest instead: 30 is 2 away from 32 and 14 away from 16.
    EXPECT_FALSE(manager.Lookup(7, 24));
    EXPECT_TRUE(manager.Lookup(7, 0));
    EXPECT_FALSE(manager.Lookup(8, 16));
    EXPECT_EQ(nullptr, manager.GetImage(8, 16));
    EXPECT_EQ(32, manager.GetImage(7, 30)->GetWidth());
    CWVPImageManagerIconImage empty;
    // An image without a bitmap is refused, even with the default type that may start a set.
    EXPECT_FALSE(manager.SetIcon(empty, 9));
}

TEST(ImageStore, StripsFollowTheIdRules)
{
    CWVPImageManager manager;
    BOOL alpha = TRUE;
    HBITMAP strip = CWVPImageManager::LoadBitmapFile(StoreFixture("strip24.bmp"), &alpha);
    ASSERT_NE(nullptr, strip);
    EXPECT_FALSE(alpha);
    // Four ids for the three images of the strip: the 0 then only marks a gap and uses up no
    // image, so 100, 101 and 102 get images 0, 1 and 2.
    const UINT ids[] = {100, 0, 101, 102};
    ASSERT_TRUE(manager.SetIconsFromBitmap(strip, ids, 4, CSize(16, 15), wvpImageNormal, FALSE));
    EXPECT_FALSE(manager.Lookup(0, 16));
    for (UINT id : {100u, 101u, 102u})
        ASSERT_NE(nullptr, manager.GetImage(id, 16)) << id;
    // The strip's corner colour is transparent; each image keeps its own colour.
    DibCanvas canvas(16, 15, RGB(0, 0, 0));
    struct Expected
    {
        UINT id;
        COLORREF centre;
    };
    // Every image has its own centre colour, so a shifted assignment of ids would show.
    for (Expected e : {Expected{100, RGB(0, 0, 192)}, Expected{101, RGB(0, 192, 0)}, Expected{102, RGB(192, 0, 0)}})
    {
        canvas.Fill(RGB(0, 0, 0));
        manager.GetImage(e.id, 16)->Draw(canvas.dc(), CPoint(0, 0));
        EXPECT_EQ(RGB(0, 0, 0), canvas.At(0, 0)) << e.id;
        EXPECT_EQ(e.centre, canvas.At(8, 7)) << e.id;
    }
    // As many ids as images: the 0 takes the second image.
    const UINT three[] = {200, 0, 201};
    // With the size left at 0 it has to come from the strip and the count: 48 / 3 = 16 wide, the
    // width looked up below.
    ASSERT_TRUE(manager.SetIconsFromBitmap(strip, three, 3, 0, 0, wvpImageNormal, FALSE));
    EXPECT_TRUE(manager.Lookup(0, 16));
    EXPECT_TRUE(manager.Lookup(201, 16));
    ::DeleteObject(strip);

    // Alpha strips must be a whole number of images wide.
    manager.RemoveAll();
    // 70 is four images of 16 and 6 pixels over, so the strip must be refused.
    HBITMAP odd = Solid(70, 16, 0xFF000000);
    EXPECT_FALSE(manager.SetIconsFromBitmap(odd, nullptr, 0, 16, 16, wvpImageNormal, TRUE));
    ::DeleteObject(odd);
    HBITMAP alphaStrip = Solid(32, 16, 0x80404040);
    // 32 / 16 gives two images for three ids, so the 0 is skipped again and 301 takes the second
    // image.
    const UINT two[] = {300, 0, 301};
    ASSERT_TRUE(manager.SetIconsFromBitmap(alphaStrip, two, 3, 16, 16, wvpImageNormal, TRUE));
    EXPECT_TRUE(manager.Lookup(300, 16));
    EXPECT_TRUE(manager.Lookup(301, 16));
    // Id 0 was stored from the first strip, so this check depends on the RemoveAll above.
    EXPECT_FALSE(manager.Lookup(0, 16));
    EXPECT_TRUE(manager.GetImage(300, 16)->IsAlpha());
    ::DeleteObject(alphaStrip);
    EXPECT_FALSE(manager.SetIconsFromBitmap(nullptr, nullptr, 0, 16, 16, wvpImageNormal, FALSE));
}

// Negative counts and sizes are refused, and nothing is stored for them.
TEST(ImageStore, NegativeCountsAndSizesAreRefused)
{
    CWVPImageManager manager;
    CWVPImageManagerIconImage image;
    AlphaImage(image, 16, 16, 0xFF000000);
    HBITMAP strip = Solid(32, 16, 0xFF404040);
    HIMAGELIST list = ::ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
    // ImageList_Add returns the index of the first image added, so 0 means success. The 32 wide
    // strip supplies two images of 16.
    ASSERT_EQ(0, ::ImageList_Add(list, strip, nullptr));
    const UINT ids[] = {10, 11};
    // The calls run while the array is being filled, one after the other on the same manager. Each
    // has one negative argument among valid ones, so a refusal can be traced to that argument.
    const struct
    {
        const char* call;
        BOOL result;
    } cases[] = {
        {"SetIcon width -5", manager.SetIcon(image, 10, -5, 16)},
        {"SetIcon height -5", manager.SetIcon(image, 10, 16, -5)},
        {"SetIconsFromBitmap count -1", manager.SetIconsFromBitmap(strip, ids, -1, 16, 16, wvpImageNormal, FALSE)},
        {"SetIconsFromBitmap alpha count -1", manager.SetIconsFromBitmap(strip, ids, -1, 16, 16, wvpImageNormal, TRUE)},
        {"SetIconsFromBitmap height -16", manager.SetIconsFromBitmap(strip, ids, 2, 16, -16, wvpImageNormal, TRUE)},
        {"SetIconsFromImageList count -2", manager.SetIconsFromImageList(list, ids, -2, 16, 16)},
        {"SetIconsFromImageList width -16", manager.SetIconsFromImageList(list, ids, 2, -16, 16)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.result) << c.call;
    // Checked after all the calls: ids 10 and 11 are the only ones used, so a set for either means
    // that a refused call stored something.
    EXPECT_EQ(nullptr, manager.GetIconSet(10));
    EXPECT_EQ(nullptr, manager.GetIconSet(11));
    EXPECT_EQ(nullptr, manager.GetImage(10, 16));
    ::ImageList_Destroy(list);
    ::DeleteObject(strip);
}

TEST(ImageStore, StateImagesAndTheirFallBacks)
{
    CWVPImageManager manager;
    CWVPImageManagerIconImage normal, hot, pressed;
    AlphaImage(normal, 16, 16, 0xFF102030);
    AlphaImage(hot, 16, 16, 0xFF405060);
    AlphaImage(pressed, 16, 16, 0xFF708090);
    ASSERT_TRUE(manager.SetIcon(normal, 1));
    CWVPImageManagerIcon* icon = manager.GetImage(1, 16);
    // Addresses are compared, not pixels: a missing state image falls back to the very object of
    // another state, without a copy.
    EXPECT_EQ(&icon->GetNormalIcon(), &icon->GetHotIcon());
    EXPECT_EQ(&icon->GetNormalIcon(), &icon->GetCheckedIcon());
    ASSERT_TRUE(manager.SetIcon(hot, 1, 16, 16, wvpImageHot));
    ASSERT_TRUE(manager.SetIcon(pressed, 1, 16, 16, wvpImagePressed));
    // The checked state falls back to the hot image once there is one, and to the normal image
    // before that. The icon pointer fetched earlier stays in use, because SetIcon fills in the
    // same 16 wide icon.
    EXPECT_EQ(&icon->GetHotIcon(), &icon->GetCheckedIcon());
    EXPECT_NE(&icon->GetHotIcon(), &icon->GetPressedIcon());
    EXPECT_EQ(&icon->GetPressedIcon(), &icon->GetIcon(wvpImagePressed));
    EXPECT_EQ(&icon->GetHotIcon(), &icon->GetIcon(wvpImageHot));
    // A state number that is not known gives the normal image.
    EXPECT_EQ(&icon->GetNormalIcon(), &icon->GetIcon(99));
    // Has to be asked before the next line, since that request creates the disabled image.
    EXPECT_FALSE(icon->HasDisabledIcon());
    EXPECT_FALSE(icon->GetIcon(wvpImageDisabled).IsEmpty()); // made on request
    EXPECT_TRUE(icon->IsAlpha());
    EXPECT_EQ(CSize(16, 16), icon->GetExtent());

    // Each state draws its own pixels (blended over black they show the premultiplied colour).
    DibCanvas canvas(16, 16, RGB(0, 0, 0));
    icon->DrawImage(canvas.dc(), CPoint(0, 0), icon->GetPressedIcon());
    EXPECT_EQ(RGB(0x70, 0x80, 0x90), canvas.At(3, 3));
    // No refill is needed between the two drawings, because the opaque hot image covers every
    // pixel of the pressed one.
    icon->DrawImage(canvas.dc(), CPoint(0, 0), icon->GetHotIcon());
    EXPECT_EQ(RGB(0x40, 0x50, 0x60), canvas.At(3, 3));
}

TEST(ImageStore, MadeVariantsHaveTheirPixels)
{
    CWVPImageManager manager;
    manager.SetUseResources(FALSE); // images keep their bitmaps, so their pixels can be read
    // Grey 128 and black at alpha 255, and grey 128 at alpha 128 (premultiplied to 64 first).
    struct Case
    {
        DWORD pixel;
        DWORD disabled, faded;
    };
    COLORREF base = WVPColorManager()->GetColor(31);
    // Blue and red are passed to RGB in swapped places, because bitmap words hold red in bits 16
    // to 23 and a COLORREF holds it in the lowest byte.
    DWORD shadow = RGB((int)(GetBValue(base) * 0.75), (int)(GetGValue(base) * 0.75), (int)(GetRValue(base) * 0.75));
    const Case cases[] = {
        {0xFF808080, 0xFFB4B4B4, 0xFFA6A6A6}, // gamma: trunc(sqrt(128/255)*255) = 180; fade: 0.3*255+0.7*128
        {0xFF000000, 0xFF000000, 0xFF4C4C4C},
        // Unpremultiplied 127 -> grey 179 -> premultiplied 89; fade: 0.3*128+0.7*64 = 83.
        {0x80808080, 0x80595959, 0x80535353},
    };
    // Each case gets an id of its own, so the icons of earlier cases stay in the manager; the grey
    // one, id 1, is used again at the end.
    UINT id = 1;
    for (const Case& c : cases)
    {
        CWVPImageManagerIconImage image;
        AlphaImage(image, 4, 4, c.pixel);
        ASSERT_TRUE(manager.SetIcon(image, id));
        CWVPImageManagerIcon* icon = manager.GetImage(id, 4);
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(c.disabled, FirstWord(icon->GetDisabledIcon().GetBitmap())) << std::hex << c.pixel;
        EXPECT_EQ(c.faded, FirstWord(icon->GetFadedIcon().GetBitmap())) << std::hex << c.pixel;
        DWORD alpha = c.pixel >> 24;
        DWORD expectedShadow = (alpha << 24) | (((shadow >> 16) & 0xFF) * alpha / 255 << 16) |
                               (((shadow >> 8) & 0xFF) * alpha / 255 << 8) | ((shadow & 0xFF) * alpha / 255);
        // Compared for opaque pixels only, where scaling by alpha / 255 leaves the shadow colour
        // as it is.
        if (alpha == 255)
            EXPECT_EQ(expectedShadow, FirstWord(icon->GetShadowIcon().GetBitmap())) << std::hex << c.pixel;
        ++id;
    }
    // Colour mode: between the dark and the light colour by luminance.
    CWVPImageManagerIconImage white;
    AlphaImage(white, 4, 4, 0xFFFFFFFF);
    ASSERT_TRUE(manager.SetIcon(white, 50));
    CWVPImageManagerIcon* icon = manager.GetImage(50, 4);
    icon->CreateDisabledIcon(RGB(200, 100, 50), RGB(0, 0, 0));
    // White has full luminance and so takes the light colour unchanged: 200, 100, 50 is C8, 64,
    // 32.
    EXPECT_EQ(0xFFC86432u, FirstWord(icon->GetDisabledIcon().GetBitmap()));

    // A new normal image drops the made variants of the set.
    CWVPImageManagerIcon* grey = manager.GetImage(1, 4);
    // Makes the faded variant of the grey image first, so that there is something to drop. If it
    // were kept, the last check would still read A6 and not the 4C of black.
    EXPECT_EQ(0xFFA6A6A6u, FirstWord(grey->GetFadedIcon().GetBitmap()));
    CWVPImageManagerIconImage black;
    AlphaImage(black, 4, 4, 0xFF000000);
    grey->SetNormalIcon(black);
    EXPECT_EQ(0xFF4C4C4Cu, FirstWord(grey->GetFadedIcon().GetBitmap()));
}

TEST(ImageStore, IconImagesFadeShadowAndDisable)
{
    CWVPImageManager manager;
    BOOL alpha = FALSE;
    HBITMAP strip = CWVPImageManager::LoadBitmapFile(StoreFixture("strip24.bmp"), &alpha);
    const UINT ids[] = {10, 11, 12};
    // A size of 0 by 0 with three ids cuts the 48 wide strip into images of 16.
    ASSERT_TRUE(manager.SetIconsFromBitmap(strip, ids, 3, 0, 0, wvpImageNormal, FALSE));
    ::DeleteObject(strip);
    CWVPImageManagerIcon* icon = manager.GetImage(12, 16); // red 192 in the middle
    ASSERT_NE(nullptr, icon);
    EXPECT_FALSE(icon->IsAlpha());
    DibCanvas canvas(16, 15, RGB(0, 255, 0));
    struct Case
    {
        const char* name;
        CWVPImageManagerIconImage* image;
        COLORREF centre;
    };
    COLORREF base = WVPColorManager()->GetColor(31);
    // In plain RGB order, unlike the bitmap word in the test above, because it is compared with
    // canvas colours.
    COLORREF shadow = RGB((int)(GetRValue(base) * 0.75), (int)(GetGValue(base) * 0.75), (int)(GetBValue(base) * 0.75));
    // Red 192 has luminance 0.299 * 192 = 57.4; the square root of 57.4 / 255 is about 0.4745,
    // times 255 is 120.99, truncated to 120.
    int grey = (int)(sqrt(0.299 * 192 / 255.0) * 255);
    // The getters run here, so all the variants exist before the first one is drawn. For faded,
    // red is 76.5 + 134.4, cut to 210, and the zero channels give 76.
    const Case cases[] = {
        {"normal", &icon->GetNormalIcon(), RGB(192, 0, 0)},
        {"faded", &icon->GetFadedIcon(), RGB(210, 76, 76)}, // trunc(0.3*255 + 0.7*c)
        {"shadow", &icon->GetShadowIcon(), shadow},
        {"disabled", &icon->GetDisabledIcon(), RGB(grey, grey, grey)},
    };
    for (const Case& c : cases)
    {
        canvas.Fill(RGB(0, 255, 0));
        icon->DrawImage(canvas.dc(), CPoint(0, 0), *c.image);
        EXPECT_EQ(RGB(0, 255, 0), canvas.At(0, 0)) << c.name; // still transparent
        EXPECT_EQ(c.centre, canvas.At(8, 7)) << c.name;
    }
}

// The mono form paints the icon's non-white pixels in one colour and leaves the rest alone; an alpha
// image is not drawn.
TEST(ImageStore, MonoDrawingPaintsOnlyThePicture)
{
    CWVPImageManager manager;
    BOOL alpha = FALSE;
    HBITMAP strip = CWVPImageManager::LoadBitmapFile(StoreFixture("strip24.bmp"), &alpha);
    const UINT ids[] = {10, 11, 12};
    ASSERT_TRUE(manager.SetIconsFromBitmap(strip, ids, 3, 0, 0, wvpImageNormal, FALSE));
    ::DeleteObject(strip);
    CWVPImageManagerIcon* icon = manager.GetImage(12, 16);
    ASSERT_NE(nullptr, icon);
    DibCanvas canvas(16, 15, RGB(0, 255, 0));
    // A size of (0, 0) does not mean an empty drawing: the middle pixel is still expected in the
    // new colour.
    icon->DrawMono(canvas.dc(), CPoint(0, 0), icon->GetNormalIcon(), CSize(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(0, 0)); // transparent corner
    EXPECT_EQ(RGB(0, 0, 200), canvas.At(8, 7)); // the red middle, now in the colour

    CWVPImageManagerIconImage alphaImage;
    AlphaImage(alphaImage, 16, 15, 0xFF0000FF);
    // Clears away the first mono drawing, so that anything counted below was painted by the call
    // on the alpha image.
    canvas.Fill(RGB(0, 255, 0));
    icon->DrawMono(canvas.dc(), CPoint(0, 0), alphaImage, CSize(16, 15), RGB(0, 0, 200));
    EXPECT_EQ(0, canvas.Painted());
}

TEST(ImageStore, AlphaImageAboveTheTopDrawsOnlyItsLowerRows)
{
    CWVPImageManager manager;
    manager.SetUseResources(FALSE);
    // Rows from the top: 0..9 red, 10..15 blue (the bitmap is bottom-up).
    void* bits = nullptr;
    HBITMAP bitmap = CWVPImageManager::CreateDIBSection32(nullptr, 4, 16, &bits);
    // row counts from the bottom, so rows 0 to 5 are the image's rows 10 to 15 from the top. The
    // blue word is 0xFF0000FF, with blue in the lowest byte.
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 4; ++x)
            static_cast<DWORD*>(bits)[row * 4 + x] = row < 6 ? 0xFF0000FF : 0xFFFF0000;
    CWVPImageManagerIconImage image;
    image.SetBitmap(bitmap);
    DibCanvas canvas(4, 16, RGB(0, 255, 0));
    // With the top at -5, canvas row y shows source row y + 5. The last source row, 15, lands on
    // canvas row 10, and row 11 keeps the background.
    image.Draw(canvas.dc(), 0, -5, 4, 16, FALSE);
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(1, 0));  // source row 5
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(1, 4));  // source row 9
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(1, 5));  // source row 10
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(1, 10)); // source row 15
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(1, 11)); // below the image
    canvas.Fill(RGB(0, 255, 0));
    // At -16 the 16 rows end just above the canvas, so nothing may be drawn.
    image.Draw(canvas.dc(), 0, -16, 4, 16, FALSE);
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(1, 0));
}
