// Plain-text files as a user's folder holds them, each of a kind some FFmpeg demuxer reads as media:
// the suites that open sources check that none of them is taken for one.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

namespace rwtest
{
struct TextFile
{
    const char* name;
    std::string text;
    const char* takenBy; // the demuxer that read it as media before sources were held to pictures or sound
};

// SubRip subtitles, one for each of the first `seconds` seconds, each saying its number and `words`
// (a line long enough breaks on a narrow picture).
inline std::string SubtitlesEverySecond(int seconds, const std::string& words)
{
    std::string text;
    auto stamp = [](int second) { return std::string("00:00:") + (second < 10 ? "0" : "") + std::to_string(second); };
    for (int second = 0; second < seconds; ++second)
        text += std::to_string(second + 1) + "\n" + stamp(second) + ",000 --> " + stamp(second + 1) + ",000\nLine " +
                std::to_string(second) + " " + words + "\n\n";
    return text;
}

// Lines of prose, enough of them that the ANSI-art demuxer takes a .txt or .nfo file.
inline std::string Prose(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "Line " + std::to_string(i) + " of a plain note: nothing here is a picture or a sound.\n";
    return text;
}

inline const std::vector<TextFile>& TextFiles()
{
    static const std::vector<TextFile>* files = new std::vector<TextFile>{
        {"notes.txt", Prose(40), "tty"},
        {"release.nfo", Prose(40), "tty"},
        {"LICENSE", "[The \"BSD licence\"]\nCopyright (c) 2003 Someone\nAll rights reserved.\n\n" + Prose(10), "lrc"},
        {"README.md", "[![Build](https://ci.example.org/badge.svg)](https://ci.example.org)\n\n# Tool\n\n" + Prose(5),
         "lrc"},
        {"list.json", "[\n  {\"name\": \"a\", \"value\": 1},\n  {\"name\": \"b\", \"value\": 2}\n]\n", "lrc"},
        {"setup.ini", "[section]\nkey=value\n", "lrc"},
        {"COPYING", "Copyright (c) 2024 Someone\n\n" + Prose(40), ""},
        {"main.cpp", "#include <cstdio>\n\nint main()\n{\n    std::puts(\"hi\");\n}\n", ""},
        {"data.xml", "<?xml version=\"1.0\"?>\n<root><item a=\"1\"/></root>\n", ""},
        {"empty.txt", "", ""},
        {"empty", "", ""},
    };
    return *files;
}

// Writes the file into the folder; its path, or empty when it could not be written.
inline std::string WriteTextFile(const TextFile& file, const std::string& dir)
{
    const std::string path = dir + "/" + file.name;
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return std::string();
    const bool written = file.text.empty() || fwrite(file.text.data(), 1, file.text.size(), out) == file.text.size();
    return fclose(out) == 0 && written ? path : std::string();
}
} // namespace rwtest
