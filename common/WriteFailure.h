// What the system's refusal of a write says in words ("the disk is full", "access is denied"), as
// the lines about an output that cannot be written put it: the converter's, the DPG job's and the
// RealMedia producer's.
#pragma once

#include <string>

// The words for a system error number (errno); the C library's own text for one without words of
// ours.
std::string WriteFailureWords(int error);
