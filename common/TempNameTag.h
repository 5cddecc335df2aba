// The part of a temporary file's name that makes it its writer's own: ".<process>-<count>". The
// writers that work beside their output under temporary names (the converter's outputs and parts,
// the DPG job's streams and file, the RealMedia session's spool and parts) put it into each name, so that two of them
// started at once on one output path, in one process or two, never read, write or remove each other's files.
#pragma once

#include <string>

// A tag no earlier call of this process answered.
std::string NextTempNameTag();
