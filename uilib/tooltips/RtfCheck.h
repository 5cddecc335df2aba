// Checks RTF before the system's rich-edit text services read it: they crash, abort, overflow their
// stack, hang or take minutes on some well-formed input (a Unicode escape whose fallback is cut
// short by a group, paragraph numbering, rows of many cells, deep table nesting, long table
// entries, huge numeric arguments), and lay a long text out slowly. Only the control words a tip
// needs pass (text and Unicode escapes, fonts, colours, bold, italic, underline, sizes, paragraphs
// and alignment, simple tables); the rich-text renderer shows RTF that fails the check as plain
// text.
#pragma once

#include <windows.h>

#include <string>

// The limits an RTF text must keep to be read as RTF.
struct WVPRtfLimits
{
    int nMaxGroupDepth;  // groups ("{" ... "}") within one another
    int nMaxTableDepth;  // tables within table cells (the \itap argument)
    int nMaxCellsPerRow; // cells defined (\cellx) or ended (\cell) in one row
    int nMaxEntryLength; // text characters of one font or colour table entry
    int nMaxEntryBytes;  // characters of one such entry, control words included
};

// The limits the rich-text tips use.
const WVPRtfLimits& WVPTipRtfLimits();

// Filters an RTF text into the 7-bit bytes the text services read: control words off the tip's
// allow-list are dropped, destinations a tip does not show (\* groups, style sheets, pictures,
// numbering, document information...) are dropped whole, every Unicode escape is written with
// exactly one fallback character after the fallback the text gave (\uc skipping as the reader
// does it, \uc itself dropped) and characters beyond 7 bits become such escapes. A table larger
// than the limits (more cells in a row, or tables nested deeper) or a row that ends more cells than
// it defines is written as its text, the rest
// as it stands: cell ends become tabs, row ends paragraph ends, and the words that shape tables
// go. Answers FALSE when the text breaks another limit (or when a control word is malformed, carries binary data, an
// allowed word has an argument outside the range that word can mean, a nested row ends more cells
// than it defines, or an outer cell or row ends nested table text before its \nestcell or nested
// cells before their \nestrow). The bytes are cut, at the end of a control word or character, after
// maxChars characters of text or maxBytes bytes, with the groups open there closed, so that no more
// is read than is shown.
BOOL WVPFilterRtf(LPCWSTR text, std::string& bytes, const WVPRtfLimits& limits, int maxChars, size_t maxBytes);
