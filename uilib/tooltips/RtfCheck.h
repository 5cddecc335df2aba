// Checks RTF before the system's rich-edit text services read it: they abort, overflow their stack
// or take minutes on some well-formed input (rows of many cells, deep table nesting, long table
// entries, huge numeric arguments), and lay a long text out slowly. The rich-text renderer shows
// RTF that fails the check as plain text.
#pragma once

#include <windows.h>

#include <string>

// The limits an RTF text must keep to be read as RTF.
struct WVPRtfLimits
{
    int nMaxGroupDepth;  // groups ("{" ... "}") within one another
    int nMaxTableDepth;  // tables within table cells (the \itap argument)
    int nMaxCellsPerRow; // cells defined (\cellx) or ended (\cell) in one row
    int nMaxEntryLength; // text characters of one font, colour, style or list table entry
    int nMaxEntryBytes;  // bytes of one such entry, control words included
};

// The limits the rich-text tips use.
const WVPRtfLimits& WVPTipRtfLimits();

// Checks RTF bytes against the limits: FALSE when they break one (or when a control word is
// malformed, carries binary data, or has an argument outside the range that word can mean). Bytes
// that pass are cut, at the end of a control word or character, after maxChars characters of text
// or maxBytes bytes, with the groups open there closed, so that no more is read than is shown.
BOOL WVPCheckRtf(std::string& bytes, const WVPRtfLimits& limits, int maxChars, size_t maxBytes);
