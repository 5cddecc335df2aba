#include "app/shell/FailureText.h"

#include "app/core/LangMgr.h"

namespace
{
// A part of the converter's line and the text key of the sentence for it; the first that the line
// holds wins, so the narrower parts come before the wider ones.
struct FailureTextRule
{
    LPCWSTR part;
    LPCWSTR key;
};
const FailureTextRule kFailureTextRules[] = {
    {L"for option 'fs'", L"fail_size_limit"},
    {L"with its pad bands is larger than", L"fail_pad_bands"},
    {L"size must be a multiple of 2", L"fail_frame_size"},
    {L"Incorrect frame size", L"fail_frame_size"},
    {L"crop dimensions are outside", L"fail_crop"},
    {L"the disk has only", L"fail_disk_full"},
    {L"for pass-1 encoding", L"fail_pass_log"},
    {L"for pass-2 encoding", L"fail_pass_log"},
    {L"for writing: a folder of that name is in the way", L"fail_output_folder"},
    {L"for writing: access is denied", L"fail_output_denied"},
    {L"for writing: the drive is read-only", L"fail_output_denied"},
    {L"for writing: the disk is full", L"fail_disk_full"},
    {L"for writing: its folder does not exist", L"fail_output_no_folder"},
    {L"Could not open '", L"fail_output_open"},
    {L"Could not write header for output file", L"fail_output_settings"},
    {L"Can not resample", L"fail_audio_convert"},
    {L"Error while opening file", L"fail_source"},
    {L": Unknown format", L"fail_source"},
    {L": The file is not a media file Reelwright can read", L"fail_source"},
    {L": Invalid data found when processing input", L"fail_source"},
    {L"could not find codec parameters", L"fail_source"},
    {L"Error while decoding stream", L"fail_source"},
    {L"that this target (", L"fail_no_stream"},
    {L"Out of memory", L"fail_memory"},
    {L"memory allocation error", L"fail_memory"},
    {L"Invalid value '", L"fail_bad_value"},
};
// The task manager's own lines in a task's log begin with the program's name; a tip names no
// program, so the sentence after it starts the text.
const WCHAR kOwnLinePrefix[] = L"Reelwright: ";

CString WithoutProgramName(const CString& line)
{
    const int prefix = ::lstrlenW(kOwnLinePrefix);
    if (line.GetLength() <= prefix || line.Left(prefix) != kOwnLinePrefix)
        return line;
    CString rest = line.Mid(prefix);
    ::CharUpperBuffW(rest.GetBuffer(), 1);
    rest.ReleaseBuffer();
    return rest;
}
} // namespace

CString PlainFailureText(const CString& converterLine)
{
    for (const FailureTextRule& rule : kFailureTextRules)
        if (converterLine.Find(rule.part) >= 0)
        {
            const CString sentence = LangMgr::GetText(rule.key);
            return sentence.IsEmpty() ? converterLine : sentence;
        }
    return WithoutProgramName(converterLine);
}
