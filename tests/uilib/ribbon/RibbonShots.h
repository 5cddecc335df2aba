#pragma once
// Further pictures of RibbonShots. Each source file RibbonShots*.cpp may add its own with a static
// ribbonshots::Picture; main writes them, in the order they registered, after ribbon.png.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ribbonshots
{
// Writes one or more PNG files into the folder; false when one could not be written.
using PictureFunction = std::function<bool(const std::string& folder)>;

std::vector<std::pair<std::string, PictureFunction>>& Pictures();

struct Picture
{
    Picture(const char* name, PictureFunction write)
    {
        Pictures().emplace_back(name, std::move(write));
    }
};
} // namespace ribbonshots
