#include "engine/converter/CopiedTurn.h"

#include "engine/converter/ContainerCodecs.h"

extern "C"
{
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/mem.h>
#include <libavutil/spherical.h>
}

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace
{
const int kMatrixEntries = 9;
// Matroska's elements of a projection (EBML identifiers) and the one that fills a gap.
const unsigned char kProjection[] = {0x76, 0x70};
const unsigned char kProjectionType[] = {0x76, 0x71};
const unsigned char kProjectionPrivate[] = {0x76, 0x72};
const unsigned char kVoid = 0xEC;
const unsigned char kFlatProjection = 0;
const unsigned char kSphericalProjection = 1;
// The tracks lie within the file's first bytes, before its first cluster.
const size_t kHeaderBytes = 1 << 20;

bool NamedAmong(const AVFormatContext* file, const char* const* names)
{
    for (; *names; ++names)
        if (strcmp(file->oformat->name, *names) == 0)
            return true;
    return false;
}

bool IsMatroska(const AVFormatContext* file)
{
    static const char* const kNames[] = {"matroska", "webm", nullptr};
    return NamedAmong(file, kNames);
}

const int32_t* Matrix(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return data && size >= kMatrixEntries * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data) : nullptr;
}

// An EBML size's length in bytes from its first byte (0: not a size).
size_t SizeLength(unsigned char first)
{
    for (size_t length = 1; length <= 8; ++length)
        if (first & (0x80 >> (length - 1)))
            return length;
    return 0;
}

uint64_t SizeValue(const unsigned char* bytes, size_t length)
{
    uint64_t value = bytes[0] & (0xFF >> length);
    for (size_t i = 1; i < length; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Within the projection's bytes: its type set to flat, and its private data (the spherical
// mapping's bounds) made a gap of the same length. False when the bytes are not as expected.
bool MakeFlat(unsigned char* bytes, size_t size)
{
    if (size < sizeof kProjectionType + 2 || memcmp(bytes, kProjectionType, sizeof kProjectionType) != 0 ||
        bytes[2] != 0x81 || bytes[3] != kSphericalProjection)
        return false;
    bytes[3] = kFlatProjection;
    size_t at = 4;
    if (size - at < sizeof kProjectionPrivate + 1 || memcmp(bytes + at, kProjectionPrivate, 2) != 0)
        return true;
    const size_t length = SizeLength(bytes[at + 2]);
    if (!length || size - at - 2 < length)
        return true;
    const uint64_t value = SizeValue(bytes + at + 2, length) + 1;
    if (value >= (uint64_t(1) << (7 * length)) - 1 || at + 2 + length + value - 1 > size)
        return true;
    // The gap's identifier is a byte shorter than the private data's: its size counts that byte.
    bytes[at] = kVoid;
    for (size_t i = 0; i < length; ++i)
        bytes[at + 1 + i] = static_cast<unsigned char>(value >> (8 * (length - 1 - i)));
    bytes[at + 1] |= static_cast<unsigned char>(0x80 >> (length - 1));
    memset(bytes + at + 1 + length, 0, value);
    return true;
}
} // namespace

namespace copiedturn
{
bool KeepTurn(const AVFormatContext* file, AVStream* out, const AVStream* in)
{
    const int32_t* matrix = Matrix(in);
    if (!matrix)
        return true;
    const double angle = av_display_rotation_get(matrix);
    if (isnan(angle) || lround(angle) % 360 == 0)
        return true;
    if (IsMp4Family(file->oformat))
    {
        uint8_t* kept = av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, kMatrixEntries * sizeof(int32_t));
        if (!kept)
            return false;
        memcpy(kept, matrix, kMatrixEntries * sizeof(int32_t));
        return true;
    }
    // A spherical source's own mapping is not overwritten.
    if (!IsMatroska(file) || av_stream_get_side_data(in, AV_PKT_DATA_SPHERICAL, nullptr))
        return false;
    size_t size = 0;
    AVSphericalMapping* pose = av_spherical_alloc(&size);
    if (!pose)
        return false;
    pose->projection = AV_SPHERICAL_EQUIRECTANGULAR;
    // Matroska's reader turns a flat picture counter-clockwise by its roll, as the matrix does.
    pose->roll = static_cast<int32_t>(lround(angle * (1 << 16)));
    if (av_stream_add_side_data(out, AV_PKT_DATA_SPHERICAL, reinterpret_cast<uint8_t*>(pose), size) < 0)
    {
        av_free(pose);
        return false;
    }
    // Marks the stream as one whose projection is made flat after the trailer (MarkTurnFlat).
    uint8_t* kept = av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, kMatrixEntries * sizeof(int32_t));
    if (kept)
        memcpy(kept, matrix, kMatrixEntries * sizeof(int32_t));
    return true;
}

bool MarkTurnFlat(const AVFormatContext* file, const char* unixPath)
{
    if (!IsMatroska(file))
        return true;
    bool posed = false;
    for (unsigned i = 0; i < file->nb_streams; ++i)
        posed = posed ||
                (av_stream_get_side_data(file->streams[i], AV_PKT_DATA_SPHERICAL, nullptr) && Matrix(file->streams[i]));
    if (!posed)
        return true;
    FILE* stream = fopen(unixPath, "r+b");
    if (!stream)
        return false;
    std::vector<unsigned char> bytes(kHeaderBytes);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), stream));
    bool done = false;
    for (size_t at = 0; at + sizeof kProjection + 1 < bytes.size(); ++at)
    {
        if (memcmp(&bytes[at], kProjection, sizeof kProjection) != 0)
            continue;
        const size_t length = SizeLength(bytes[at + 2]);
        if (!length || at + 2 + length > bytes.size())
            continue;
        const size_t start = at + 2 + length;
        const uint64_t size = SizeValue(&bytes[at + 2], length);
        if (size > bytes.size() - start || !MakeFlat(&bytes[start], size))
            continue;
        done = fseek(stream, static_cast<long>(start), SEEK_SET) == 0 && fwrite(&bytes[start], 1, size, stream) == size;
        break;
    }
    return fclose(stream) == 0 && done;
}
} // namespace copiedturn
