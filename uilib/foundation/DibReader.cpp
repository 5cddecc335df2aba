/*
 * Turns BMP data into top-down BGRA pixels and refuses data whose header does not agree with the
 * bytes present. ReadLayout checks the header and works out the offsets, and Decode then walks the
 * rows by that layout; the packed, file and resource readers all end in this pair. Reading from a
 * path first goes through OpenFileLayout, which judges the file by its first bytes and its length,
 * so that no large buffer is allocated for a bad one. CreateDibSection makes a GDI bitmap of the
 * decoded result. The functions share no state, and a caller must look at the return value before
 * using a layout.
 */
#include "uilib/foundation/DibReader.h"
#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
const DWORD kCoreHeaderSize = 12;        // BITMAPCOREHEADER
const DWORD kInfoHeaderSize = 40;        // BITMAPINFOHEADER
const DWORD kMasksInHeaderSize = 52;     // BITMAPV2INFOHEADER: red, green and blue masks in the header
const DWORD kAlphaMaskInHeaderSize = 56; // BITMAPV3INFOHEADER: and the alpha mask
const DWORD kAlphaBitFields = 6;         // BI_ALPHABITFIELDS
const SIZE_T kFileHeaderSize = 14;
const WORD kFileSignature = 0x4D42; // "BM"
const DWORD kHeadBytes = 512;       // read of a file for its headers alone
// Bytes a file may hold past its pixels (a colour profile, an editor's tail). A file longer than
// this past them lies about its picture's size and is refused before it is read.
const ULONGLONG kMaxTrailingBytes = 1024 * 1024;

// Builds the little-endian value byte by byte, so p needs no alignment. The caller must have
// checked that four bytes are there.
DWORD ReadDword(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD ReadWord(const BYTE* p)
{
    return WORD(p[0] | p[1] << 8);
}

// One channel of a bit-field pixel scaled to 8 bits.
struct Channel
{
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(DWORD m) : mask(m)
    {
        // A zero mask has no set bit for the loop below to stop at; bits stays 0 and Get returns
        // 0.
        if (!mask)
            return;
        // The shift is the position of the lowest set bit, and bits the length of the run of ones
        // from there: 0x03E0 gives shift 5 and bits 5.
        while (!(mask >> shift & 1))
            ++shift;
        while (shift + bits < 32 && (mask >> (shift + bits) & 1))
            ++bits;
    }

    BYTE Get(DWORD pixel) const
    {
        if (!bits)
            return 0;
        const DWORD value = (pixel & mask) >> shift;
        // Wide channels keep their top eight bits: the 10-bit value 1023 becomes 1023 >> 2 = 255.
        if (bits >= 8)
            return BYTE(value >> (bits - 8));
        // Narrow channels are stretched so that their maximum becomes 255: with 5 bits, 31 gives
        // 255 and 16 gives 16 * 255 / 31 = 131.
        const DWORD top = (1u << bits) - 1;
        return BYTE((value & top) * 255 / top);
    }
};

// Closes the file the reader opened.
struct DibFileCloser
{
    void operator()(HANDLE file) const
    {
        ::CloseHandle(file);
    }
};

// Whether a file of the length holds its picture without lying about its size: its pixels, where
// its file header or its colour table puts them, end no further than the trailing bytes from its end.
bool LengthFitsLayout(const BYTE* head, const CWVPDibLayout& layout, ULONGLONG length)
{
    // Takes the pixel end from the file header's offset when that lies inside the file and beyond
    // the packed end, otherwise the packed end. A 24-bit picture of 1 x 2 pixels has a stride of
    // 4, so its packed end is 14 + 40 + 8 = 62: a 62-byte file passes and a 61-byte one does not.
    const ULONGLONG pixels = ULONGLONG(layout.stride) * ULONGLONG(layout.height);
    const ULONGLONG packedEnd = kFileHeaderSize + ULONGLONG(layout.pixelOffset) + pixels;
    const ULONGLONG offsetEnd = ULONGLONG(ReadDword(head + 10)) + pixels;
    const ULONGLONG end = offsetEnd <= length && offsetEnd > packedEnd ? offsetEnd : packedEnd;
    return end <= length && length - end <= kMaxTrailingBytes;
}
} // namespace

// Reads the header and the masks but not the colour table or the pixels; size serves as the bound
// for those. After FALSE the layout may be partly filled and must not be used.
BOOL CWVPDibReader::ReadLayout(const void* data, SIZE_T size, CWVPDibLayout& layout)
{
    layout = CWVPDibLayout();
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (!bytes || size < 4)
        return FALSE;
    const DWORD headerSize = ReadDword(bytes);
    // Once the header is known to fit, the field reads below stay inside the data, since each
    // branch reads no further than its smallest header size.
    if (headerSize > size)
        return FALSE;
    LONGLONG width = 0;
    LONGLONG height = 0;
    WORD planes = 0;
    DWORD clrUsed = 0;
    if (headerSize == kCoreHeaderSize)
    {
        // The core header has unsigned 16-bit sides, so its height cannot be negative, and its
        // colour entries take three bytes instead of four.
        width = ReadWord(bytes + 4);
        height = ReadWord(bytes + 6);
        planes = ReadWord(bytes + 8);
        layout.bitCount = ReadWord(bytes + 10);
        layout.colourEntrySize = 3;
    }
    else if (headerSize >= kInfoHeaderSize)
    {
        // The casts to LONG keep the sign: a negative height marks rows stored from the top down.
        width = LONG(ReadDword(bytes + 4));
        height = LONG(ReadDword(bytes + 8));
        planes = ReadWord(bytes + 12);
        layout.bitCount = ReadWord(bytes + 14);
        layout.compression = ReadDword(bytes + 16);
        clrUsed = ReadDword(bytes + 32);
    }
    else
        return FALSE;

    // The most negative height has no positive counterpart: refused before it is turned.
    if (planes != 1 || width <= 0 || height == 0 || height < -kMaxSide)
        return FALSE;
    if (height < 0)
    {
        layout.topDown = TRUE;
        height = -height;
    }
    // The product is taken in 64 bits and limited apart from the sides: 32768 x 2048 is exactly
    // the most pixels allowed, 32768 x 2049 is refused.
    if (width > kMaxSide || height > kMaxSide || ULONGLONG(width) * ULONGLONG(height) > kMaxPixels)
        return FALSE;
    layout.width = int(width);
    layout.height = int(height);

    SIZE_T next = headerSize;
    switch (layout.bitCount)
    {
    case 1:
    case 4:
    case 8:
        if (layout.compression != BI_RGB)
            return FALSE;
        // A count of 0 stands for a full table, such as 16 entries at 4 bits. Larger counts are
        // cut to 256, which also limits the table size computed below.
        layout.colourCount = clrUsed ? int(clrUsed > 256 ? 256 : clrUsed) : 1 << layout.bitCount;
        break;
    case 16:
    case 24:
    case 32:
        if (layout.compression == BI_RGB)
        {
            if (layout.bitCount == 16)
            {
                // Uncompressed 16-bit pixels have five bits for each colour and leave the top bit
                // unused.
                layout.masks[0] = 0x7C00;
                layout.masks[1] = 0x03E0;
                layout.masks[2] = 0x001F;
            }
            else
            {
                layout.masks[0] = 0xFF0000;
                layout.masks[1] = 0x00FF00;
                layout.masks[2] = 0x0000FF;
                // The top byte of an uncompressed 32-bit pixel is taken as alpha, so
                // hasAlphaChannel is set even when all those bytes are zero.
                layout.masks[3] = layout.bitCount == 32 ? 0xFF000000 : 0;
            }
        }
        else if ((layout.compression == BI_BITFIELDS || layout.compression == kAlphaBitFields) && layout.bitCount != 24)
        {
            // Masks sit inside a V2 or later header, or follow a 40-byte one.
            const int count = layout.compression == kAlphaBitFields ? 4 : 3;
            // The masks start at byte 40 in either case, but only those behind a 40-byte header
            // move the colour table: three of them put it at 40 + 12 = 52.
            SIZE_T at = kInfoHeaderSize;
            if (headerSize == kInfoHeaderSize)
                next += SIZE_T(count) * 4;
            // The earlier check covered the header alone; masks behind a 40-byte header may lie
            // past the end of the data.
            if (at + SIZE_T(count) * 4 > size)
                return FALSE;
            for (int i = 0; i < count; ++i)
                layout.masks[i] = ReadDword(bytes + at + i * 4);
            // With three masks, a header of 56 bytes or more still supplies alpha from byte 52.
            // Headers of 41 to 51 bytes are refused because three masks do not fit inside them.
            if (headerSize >= kAlphaMaskInHeaderSize && count == 3)
                layout.masks[3] = ReadDword(bytes + kInfoHeaderSize + 12);
            else if (headerSize < kMasksInHeaderSize && headerSize != kInfoHeaderSize)
                return FALSE;
            // One or two empty colour masks are accepted and decode to 0; a picture with none of
            // the three is refused.
            if (!layout.masks[0] && !layout.masks[1] && !layout.masks[2])
                return FALSE;
        }
        else
            return FALSE;
        // A colour table may still be present (an optimisation hint for palette devices): skip it.
        layout.colourCount = clrUsed > 256 ? 0 : int(clrUsed);
        if (clrUsed > 256)
            return FALSE;
        break;
    default:
        return FALSE;
    }

    layout.colourOffset = next;
    next += SIZE_T(layout.colourCount) * SIZE_T(layout.colourEntrySize);
    layout.pixelOffset = next;
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes.
    layout.stride = SIZE_T((ULONGLONG(layout.width) * ULONGLONG(layout.bitCount) + 31) / 32 * 4);
    const ULONGLONG need = ULONGLONG(layout.pixelOffset) + ULONGLONG(layout.stride) * ULONGLONG(layout.height);
    return need <= size && layout.colourOffset + SIZE_T(layout.colourCount) * layout.colourEntrySize <= size;
}

BOOL CWVPDibReader::Decode(const BYTE* data, SIZE_T size, const CWVPDibLayout& layout, CWVPDibImage& image)
{
    image = CWVPDibImage();
    if (!data || layout.width <= 0 || layout.height <= 0)
        return FALSE;
    // Checked again although ReadLayout did so, because the layout comes from the caller and
    // ReadFileBytes may have moved its pixel offset.
    const ULONGLONG need = ULONGLONG(layout.pixelOffset) + ULONGLONG(layout.stride) * ULONGLONG(layout.height);
    if (need > size || layout.colourOffset + SIZE_T(layout.colourCount) * layout.colourEntrySize > size)
        return FALSE;

    image.width = layout.width;
    image.height = layout.height;
    image.bitCount = layout.bitCount;
    image.hasAlphaChannel = layout.masks[3] != 0;
    // The zero fill is also a result: palette pixels keep alpha 0, and an index past the colour
    // table stays black.
    image.pixels.assign(SIZE_T(layout.width) * SIZE_T(layout.height) * 4, 0);

    const Channel channels[4] = {Channel(layout.masks[0]), Channel(layout.masks[1]), Channel(layout.masks[2]),
                                 Channel(layout.masks[3])};
    const BYTE* table = data + layout.colourOffset;
    for (int y = 0; y < layout.height; ++y)
    {
        // Bottom-up sources are turned over here: with height 3, output row 0 comes from stored
        // row 2.
        const int sourceRow = layout.topDown ? y : layout.height - 1 - y;
        const BYTE* in = data + layout.pixelOffset + SIZE_T(sourceRow) * layout.stride;
        BYTE* out = image.pixels.data() + SIZE_T(y) * SIZE_T(layout.width) * 4;
        for (int x = 0; x < layout.width; ++x, out += 4)
        {
            if (layout.bitCount <= 8)
            {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives byte 1 with
                // shift 4, and x = 3 gives byte 1 with shift 0.
                const int perByte = 8 / layout.bitCount;
                const int shift = 8 - layout.bitCount * (x % perByte + 1);
                const int index = (in[x / perByte] >> shift) & ((1 << layout.bitCount) - 1);
                if (index < layout.colourCount)
                    std::memcpy(out, table + SIZE_T(index) * layout.colourEntrySize, 3);
                continue;
            }
            DWORD pixel = 0;
            if (layout.bitCount == 16)
                pixel = ReadWord(in + SIZE_T(x) * 2);
            else if (layout.bitCount == 24)
                pixel = DWORD(in[x * 3]) | DWORD(in[x * 3 + 1]) << 8 | DWORD(in[x * 3 + 2]) << 16;
            else
                pixel = ReadDword(in + SIZE_T(x) * 4);
            // The masks are ordered red, green, blue, while the output is blue first, hence the
            // crossed indexes.
            out[0] = channels[2].Get(pixel);
            out[1] = channels[1].Get(pixel);
            out[2] = channels[0].Get(pixel);
            out[3] = channels[3].Get(pixel);
        }
    }
    return TRUE;
}

BOOL CWVPDibReader::ReadPacked(const void* data, SIZE_T size, CWVPDibImage& image)
{
    CWVPDibLayout layout;
    if (!ReadLayout(data, size, layout))
    {
        image = CWVPDibImage();
        return FALSE;
    }
    return Decode(static_cast<const BYTE*>(data), size, layout, image);
}

BOOL CWVPDibReader::ReadFileBytes(const void* data, SIZE_T size, CWVPDibImage& image)
{
    image = CWVPDibImage();
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (!bytes || size < kFileHeaderSize + 4 || ReadWord(bytes) != kFileSignature)
        return FALSE;
    const BYTE* dib = bytes + kFileHeaderSize;
    const SIZE_T dibSize = size - kFileHeaderSize;
    CWVPDibLayout layout;
    if (!ReadLayout(dib, dibSize, layout))
        return FALSE;
    // The file header's offset wins when the pixels fit behind it and it does not point into the
    // header or colour table.
    const DWORD offBits = ReadDword(bytes + 10);
    // The file offset counts from the start of the file and pixelOffset from the DIB, 14 bytes
    // later. With a 40-byte header and no table, 54 is the smallest usable offset, and 70 moves
    // pixelOffset to 56. Otherwise the packed offset stays.
    if (offBits >= kFileHeaderSize + layout.pixelOffset)
    {
        const ULONGLONG end = ULONGLONG(offBits - kFileHeaderSize) + ULONGLONG(layout.stride) * layout.height;
        if (end <= dibSize)
            layout.pixelOffset = offBits - kFileHeaderSize;
    }
    return Decode(dib, dibSize, layout, image);
}

BOOL CWVPDibReader::ReadFile(LPCWSTR path, CWVPDibImage& image)
{
    image = CWVPDibImage();
    CWVPDibLayout layout;
    LONGLONG length = 0;
    HANDLE file = OpenFileLayout(path, layout, length);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    const std::unique_ptr<void, DibFileCloser> owner(file);
    LARGE_INTEGER start = {};
    // OpenFileLayout has already read the head through this handle, so the whole read must start
    // again from the beginning.
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return FALSE;
    // The length is at most kMaxFile, 268500992 bytes, so the cast to DWORD below loses nothing.
    std::vector<BYTE> bytes(static_cast<SIZE_T>(length));
    DWORD read = 0;
    if (!::ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) || read != bytes.size())
        return FALSE;
    return ReadFileBytes(bytes.data(), bytes.size(), image);
}

BOOL CWVPDibReader::ReadFileLayout(LPCWSTR path, CWVPDibLayout& layout)
{
    LONGLONG length = 0;
    HANDLE file = OpenFileLayout(path, layout, length);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(file);
    return TRUE;
}

// On success the caller owns the handle, whose file position is behind the head already read. On
// failure the layout is empty and the length 0.
HANDLE CWVPDibReader::OpenFileLayout(LPCWSTR path, CWVPDibLayout& layout, LONGLONG& length)
{
    layout = CWVPDibLayout();
    length = 0;
    if (!path)
        return INVALID_HANDLE_VALUE;
    // Write sharing is not granted, so others cannot open the file for writing between the length
    // check and the full read in ReadFile.
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    std::unique_ptr<void, DibFileCloser> owner(file);
    LARGE_INTEGER size = {};
    // A bitmap of the largest accepted size, with header and table, stays well below this.
    const LONGLONG kMaxFile = LONGLONG(kMaxPixels) * 4 + 65536;
    if (!::GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > kMaxFile)
        return INVALID_HANDLE_VALUE;
    // The file header, the largest info header and its masks fit in the first bytes.
    BYTE head[kHeadBytes];
    DWORD read = 0;
    if (!::ReadFile(file, head, sizeof head, &read, nullptr) || read < kFileHeaderSize + 4 ||
        ReadWord(head) != kFileSignature)
        return INVALID_HANDLE_VALUE;
    // The layout reads the info header and the masks behind a 40-byte one, nothing further: it
    // may be given the file's whole length when those bytes are here.
    const SIZE_T here = read - kFileHeaderSize;
    // At least 56 bytes are asked for, a 40-byte header and four masks, or more when the header is
    // larger. Of a longer file 512 - 14 = 498 bytes are here, which bounds the header it may have.
    // A file read whole needs no such test, as ReadLayout's own bounds match the bytes in head.
    const SIZE_T needed = std::max<SIZE_T>(ReadDword(head + kFileHeaderSize), kInfoHeaderSize + 16);
    if (LONGLONG(read) < size.QuadPart && needed > here)
        return INVALID_HANDLE_VALUE;
    if (!ReadLayout(head + kFileHeaderSize, SIZE_T(size.QuadPart) - kFileHeaderSize, layout) ||
        !LengthFitsLayout(head, layout, ULONGLONG(size.QuadPart)))
    {
        layout = CWVPDibLayout();
        return INVALID_HANDLE_VALUE;
    }
    length = size.QuadPart;
    // Release gives up ownership, so the handle stays open for the caller; every earlier return
    // closes it.
    return owner.release();
}

BOOL CWVPDibReader::ReadResource(HMODULE module, LPCWSTR name, CWVPDibImage& image)
{
    image = CWVPDibImage();
    HRSRC resource = ::FindResourceW(module, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    if (!resource)
        return FALSE;
    // The resource memory belongs to the module and is not freed here; decoding copies the pixels
    // out of it.
    HGLOBAL loaded = ::LoadResource(module, resource);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return FALSE;
    return ReadPacked(data, ::SizeofResource(module, resource), image);
}

// The caller owns the returned bitmap and must delete it; the pointer in bits is valid as long as
// the bitmap exists.
HBITMAP CWVPDibReader::CreateDibSection(const CWVPDibImage& image, void** bits)
{
    if (bits)
        *bits = nullptr;
    // The pixel vector must have exactly the size its sides imply, since the copy below fills the
    // whole section from it.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != SIZE_T(image.width) * SIZE_T(image.height) * 4)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // A negative height asks for top-down rows, the order of the image. Rows of 32-bit pixels have
    // no padding, so one copy moves them all.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = DWORD(image.pixels.size());
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap || !pixels)
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    std::memcpy(pixels, image.pixels.data(), image.pixels.size());
    if (bits)
        *bits = pixels;
    return bitmap;
}
