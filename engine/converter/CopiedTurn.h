// The turn of copied pictures: a phone stores a portrait clip as landscape pictures with a display
// matrix, and a copy keeps the pictures as stored, so it must keep the matrix, or every player shows
// the copy on its side. The MP4 family (MP4, MOV, 3GP, ...) writes the matrix from the stream's
// side data. Matroska says it with a flat picture's projection pose (its roll), which FFmpeg 5.1's
// Matroska muxer writes only for spherical video: the stream is given a spherical mapping with
// that roll, and once the file is written its projection type is set to flat (rectangular). Other
// containers cannot say it, and the log says so.
#pragma once

struct AVFormatContext;
struct AVStream;

namespace copiedturn
{
// Carries the input picture stream's display matrix to the copy's output stream. False when the
// input is turned and the output's container cannot say so (nothing is carried then).
bool KeepTurn(const AVFormatContext* file, AVStream* out, const AVStream* in);

// After the file's trailer, with its bytes flushed to the file at `unixPath`: a Matroska file whose
// copied pictures were given the turn as a projection pose gets the flat projection type. True
// when nothing needed it or it was done.
bool MarkTurnFlat(const AVFormatContext* file, const char* unixPath);
} // namespace copiedturn
