// What a source file looked like when it was opened: its size and last change. The converter's
// read loop and the RealMedia reader compare them at the source's end, so that a file cut short or
// rewritten under a running job fails it instead of passing for a file that ended.
#pragma once

#include <stdint.h>

#include <string>

struct AVFormatContext;

struct SourceFileState
{
    int64_t size;    // bytes; -1 when the path is not a plain file (a pipe, a device, a URL)
    int64_t changed; // nanoseconds since 1970
};

SourceFileState ReadSourceFileState(const char* unixPath);

// True when both describe plain files and the file's size or time differs.
bool SourceFileChanged(const SourceFileState& before, const SourceFileState& now);

// Whether a read of the file that gave no packet (readResult < 0) ended the source: its true end,
// or a read error once every byte of a file still as it was opened (`opened`) was read, which is
// where a file already cut short ends early, whatever its demuxer makes of its last bytes. A read
// error before the file's last byte, or in a file that changed, is none.
bool ReadReachedEnd(AVFormatContext* file, int readResult, const SourceFileState& opened);

// A source that ends more than this before the length its header claims says so (microseconds).
const int64_t kShortSourceMargin = 1000000;

// The log line of a source whose packets reached `reached` of the `claimed` microseconds its header
// gives ("... the source ends at 0.7 s of the 3.0 s its header claims (25%); what it holds was
// converted"); empty when it ended within kShortSourceMargin of the claim or claims nothing.
std::string ShortSourceLine(const char* url, int64_t reached, int64_t claimed);
