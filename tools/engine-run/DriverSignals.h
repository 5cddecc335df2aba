// The signals that stop the console driver from outside (Ctrl+C's INT, TERM, HUP, QUIT) end it
// failed, with 128 and the signal's number as its exit code, as a shell reports a program a signal
// ended; never with Wine's handling (INT ended the process with status 0, TERM and HUP at once with
// the job's temporary file left behind). While jobs run, a stop signal is noted for the driver's
// polling thread, which abandons the jobs (each removes the file it was writing; the file already
// at the output's name stays as it was) and then ends. A signal ignored when the driver started
// (`nohup`) stays ignored.
#pragma once

// From now on a stop signal ends the process at once (nothing is being written yet).
void CatchStopSignals();
// From now on a stop signal is only noted: call before the first job starts, and poll.
void HoldStopSignals();
// The stop signal noted so far, 0 for none. Safe to call from any thread.
int StopSignalCaught();
// The exit code of a driver that a signal stopped.
int StopSignalExitCode(int signal);
