/*
 * Builds a part's path by splitting the output path at its last dot and printing the pieces
 * through the shared format.
 */
#include "common/SegmentParts.h"

#include <stdio.h>

#include <vector>

std::string SegmentFileName(const std::string& outputPath, int number)
{
    const size_t separator = outputPath.find_last_of("/\\");
    const size_t dot = outputPath.rfind('.');
    // A dot before the last separator belongs to a folder, so "/a.b/clip" counts as having no
    // extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string();
    const std::string stem = outputPath.substr(0, dot);
    const std::string extension = outputPath.substr(dot + 1);
    std::vector<char> name(stem.size() + extension.size() + 32);
    snprintf(name.data(), name.size(), kSegmentNameFormat, stem.c_str(), number, extension.c_str());
    return name.data();
}
