/*
 * Checks the DPG header builder byte by byte and the lookup of numbers in an argument string, both
 * on values in memory, so no media file or encoder job is needed.
 */
#include "RwTest.h"

#include "engine/dpg/DpgFile.h"

#include <vector>

TEST(DpgFile, HeaderBytes)
{
    DpgHeaderValues values = {60, 20.0, 32000, 1000, 5000};
    uint8_t header[kDpgHeaderSize];
    BuildDpgHeader(values, header);
    // Numbers are stored low byte first: 32000 is 0x7D00, so it appears as 00 7D 00 00.
    const std::vector<uint8_t> expected = {
        'D',  'P',  'G',  '0',  // magic
        60,   0,    0,    0,    // frames
        0x00, 0x14, 0x00, 0x00, // 20 frames per second as players read it: 20 x 256
        0x00, 0x7D, 0x00, 0x00, // 32000 Hz
        0,    0,    0,    0,    //
        36,   0,    0,    0,    // audio offset
        0xE8, 0x03, 0,    0,    // audio length 1000
        0x0C, 0x04, 0,    0,    // video offset 36 + 1000
        0x88, 0x13, 0,    0,    // video length 5000
    };
    EXPECT_EQ(expected, std::vector<uint8_t>(header, header + kDpgHeaderSize));
}

TEST(DpgFile, FrameRateField)
{
    // The field is the rate times 256, rounded: 23.976 makes 6137.856, which cut short would read
    // back as 23.973.
    struct Case
    {
        double fps;
        // 29.97 x 256 = 7672.32 goes down to 7672, while 23.976 goes up to 6138, so both
        // directions of rounding are covered.
        uint32_t field;
    } cases[] = {{20.0, 0x1400}, {25.0, 0x1900}, {29.97, 7672}, {0.0, 0}, {15.0, 0x0F00}, {23.976, 6138}};
    for (const Case& c : cases)
    {
        DpgHeaderValues values = {0, c.fps, 0, 0, 0};
        uint8_t header[kDpgHeaderSize];
        BuildDpgHeader(values, header);
        // The top byte is widened to unsigned before its shift, which keeps it out of an int's
        // sign bit.
        EXPECT_EQ(c.field, header[8] | header[9] << 8 | header[10] << 16 | static_cast<uint32_t>(header[11]) << 24)
            << c.fps;
    }
}

TEST(DpgFile, NumbersFromTheArguments)
{
    const char* arguments = "-vcodec mpeg1video -r 20 -s 256x192 -acodec mp2 -ar 32000 -ac 2";
    EXPECT_DOUBLE_EQ(20.0, DpgArgumentNumber(arguments, "-r "));
    EXPECT_DOUBLE_EQ(32000.0, DpgArgumentNumber(arguments, "-ar "));
    // A missing option, a value that is no number and null arguments all give 0.
    EXPECT_DOUBLE_EQ(0.0, DpgArgumentNumber("-vcodec mpeg1video", "-r "));
    EXPECT_DOUBLE_EQ(0.0, DpgArgumentNumber("-r x", "-r "));
    EXPECT_DOUBLE_EQ(0.0, DpgArgumentNumber(nullptr, "-r "));
}
