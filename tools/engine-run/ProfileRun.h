// The driver's profile commands ("--list-profiles", "--profile NAME SOURCE OUTPUT-FOLDER").
#pragma once

bool IsProfileCommand(int argc, char** argv);
// The process exit code; the task's log goes to the standard error stream.
int RunProfileCommand(int argc, char** argv);
