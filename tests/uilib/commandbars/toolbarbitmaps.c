/* Writes the tool-bar test bitmaps: 24-bit strips of 16 x 16 cells, each cell a colour inside a 2-pixel frame of the
   transparent magenta
   (cell n is red n * 40 + 40, green 0x80, blue 255 - n * 40), so a test can tell the icons apart.
   Usage: toolbarbitmaps DIR */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void put16(unsigned char* p, unsigned v)
{
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}
static void put32(unsigned char* p, unsigned v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

/* A zeroed 24-bit bitmap file of the size with its headers written (a negative stored height gives top-down
   rows); null when out of memory. */
static unsigned char* new_bitmap(int width, int height, int storedHeight, unsigned* size)
{
    const int stride = (width * 3 + 3) & ~3;
    unsigned char* data;
    *size = 54 + (unsigned)(stride * height);
    data = calloc(1, *size);
    if (!data)
        return NULL;
    data[0] = 'B';
    data[1] = 'M';
    put32(data + 2, *size);
    put32(data + 10, 54);
    put32(data + 14, 40);
    put32(data + 18, (unsigned)width);
    put32(data + 22, (unsigned)storedHeight);
    put16(data + 26, 1);
    put16(data + 28, 24);
    put32(data + 34, (unsigned)(stride * height));
    return data;
}

/* Writes the bitmap into the folder and frees it; 1 when it could not be written. */
static int save_bitmap(const char* dir, const char* name, unsigned char* data, unsigned size)
{
    char path[1024];
    FILE* f;
    int failed;
    snprintf(path, sizeof path, "%s/%s", dir, name);
    f = fopen(path, "wb");
    failed = !f || fwrite(data, 1, size, f) != size;
    if (f)
        fclose(f);
    free(data);
    return failed;
}

static int write_strip(const char* dir, const char* name, int cells)
{
    const int width = cells * 16, height = 16, stride = (width * 3 + 3) & ~3;
    unsigned size;
    unsigned char* data = new_bitmap(width, height, height, &size);
    if (!data)
        return 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* px = data + 54 + y * stride + x * 3;
            const int cell = x / 16, cx = x % 16;
            const int edge = cx < 2 || cx > 13 || y < 2 || y > 13;
            px[0] = edge ? 255 : (unsigned char)(255 - cell * 40);
            px[1] = edge ? 0 : 0x80;
            px[2] = edge ? 255 : (unsigned char)(cell * 40 + 40);
        }
    return save_bitmap(dir, name, data, size);
}

/* The command-bar scene's strip: twelve 16 x 16 cells on the transparent magenta, each a shape (square, disc,
   triangle, diamond) in a colour of its own with a dark outline, so that the buttons look apart. */
static int write_scene_strip(const char* dir)
{
    static const unsigned char colours[12][3] = {{30, 110, 200}, {40, 160, 60},  {210, 60, 50},  {230, 170, 20},
                                                 {130, 70, 170}, {20, 150, 150}, {200, 100, 20}, {90, 90, 90},
                                                 {60, 60, 200},  {170, 40, 120}, {100, 150, 30}, {20, 90, 140}};
    const int cells = 12, width = cells * 16, height = 16, stride = (width * 3 + 3) & ~3;
    unsigned size;
    unsigned char* data = new_bitmap(width, height, -height, &size); /* top-down rows */
    if (!data)
        return 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* px = data + 54 + y * stride + x * 3;
            const int cell = x / 16, cx = x % 16, dx = cx * 2 - 15, dy = y * 2 - 15;
            int inside, outline;
            switch (cell % 4)
            {
            case 0: /* square */
                inside = cx >= 2 && cx <= 13 && y >= 2 && y <= 13;
                outline = inside && (cx == 2 || cx == 13 || y == 2 || y == 13);
                break;
            case 1: /* disc */
                inside = dx * dx + dy * dy <= 13 * 13;
                outline = inside && dx * dx + dy * dy > 10 * 10;
                break;
            case 2: /* triangle, point up */
                inside = y >= 2 && y <= 13 && (dx < 0 ? -dx : dx) <= (y - 1);
                outline = inside && (y == 13 || (dx < 0 ? -dx : dx) > y - 3);
                break;
            default: /* diamond */
                inside = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= 14;
                outline = inside && (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > 11;
                break;
            }
            if (!inside)
            {
                px[0] = 255;
                px[1] = 0;
                px[2] = 255;
            }
            else if (outline)
                px[0] = px[1] = px[2] = 30;
            else
            {
                px[0] = colours[cell][2];
                px[1] = colours[cell][1];
                px[2] = colours[cell][0];
            }
        }
    return save_bitmap(dir, "scene.bmp", data, size);
}

/* The menu bar's caption images: four 16 x 16 black glyphs on the transparent magenta, in the order restore (two
   overlapping boxes), minimise (a bar at the foot), maximise (one box) and close (a cross). */
static int write_caption_strip(const char* dir)
{
    const int width = 64, height = 16, stride = (width * 3 + 3) & ~3;
    unsigned size;
    unsigned char* data = new_bitmap(width, height, -height, &size); /* top-down rows */
    if (!data)
        return 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* px = data + 54 + y * stride + x * 3;
            const int cell = x / 16, cx = x % 16;
            int ink;
            switch (cell)
            {
            case 0: /* restore: a front box below left of a back box */
                ink = ((cx == 6 || cx == 13) && y >= 3 && y <= 9) ||
                      ((y == 3 || y == 4 || y == 9) && cx >= 6 && cx <= 13) ||
                      ((cx == 3 || cx == 10) && y >= 6 && y <= 12) ||
                      ((y == 6 || y == 7 || y == 12) && cx >= 3 && cx <= 10);
                break;
            case 1: /* minimise */
                ink = y >= 11 && y <= 12 && cx >= 4 && cx <= 10;
                break;
            case 2: /* maximise */
                ink = ((cx == 3 || cx == 12) && y >= 3 && y <= 12) ||
                      ((y == 3 || y == 4 || y == 12) && cx >= 3 && cx <= 12);
                break;
            default: /* close */
                ink = cx >= 3 && cx <= 12 && y >= 3 && y <= 12 &&
                      (cx - y == 0 || cx - y == 1 || cx + y == 15 || cx + y == 16);
                break;
            }
            px[0] = ink ? 0 : 255;
            px[1] = 0;
            px[2] = ink ? 0 : 255;
        }
    return save_bitmap(dir, "caption.bmp", data, size);
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    return write_strip(argv[1], "strip3.bmp", 3) || write_strip(argv[1], "strip2.bmp", 2) ||
           write_scene_strip(argv[1]) || write_caption_strip(argv[1]);
}
