/*
 * Turns an errno value into words: a small table is searched first, and a number it lacks gets the
 * C library's own text.
 */
#include "common/WriteFailure.h"

#include <errno.h>
#include <string.h>

namespace
{
struct WriteFailureText
{
    int error;
    const char* words;
};

const WriteFailureText kWriteFailureTexts[] = {
    {EISDIR, "a folder of that name is in the way"},
    {EACCES, "access is denied"},
    {EPERM, "access is denied"},
    {EROFS, "the drive is read-only"},
    {ENOSPC, "the disk is full"},
    {EDQUOT, "the disk quota is used up"},
    {ENOENT, "its folder does not exist"},
    {ENOTDIR, "a file stands where its folder should be"},
    {ENAMETOOLONG, "its name is too long"},
    {EFBIG, "the file would grow past the largest size the system lets this program write"},
};
} // namespace

std::string WriteFailureWords(int error)
{
    for (const WriteFailureText& text : kWriteFailureTexts)
        if (error == text.error)
            return text.words;
    // Local to the call, so threads asking at once share no buffer; the return copies the text
    // into a std::string before the buffer is gone.
    char buffer[256] = {};
    // The GNU strerror_r gives its text, in the buffer or not.
    return strerror_r(error, buffer, sizeof(buffer));
}
