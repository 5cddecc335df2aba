// The process's share of the processors on a busy machine. Wine takes the Windows priorities
// (SetPriorityClass, SetThreadPriority) without changing its threads' Unix scheduling: measured on
// this Wine, a process of HIGH_PRIORITY_CLASS whose thread is THREAD_PRIORITY_HIGHEST keeps nice
// 0. So the nice value of every thread of the process is set itself; a thread made later takes
// that of the thread that makes it.
#pragma once

// The nice value a close that ends the program gives its threads: about nine times the share of a
// thread of nice 0, so that the jobs' wind-down and the settings' save are not left waiting behind
// other programs' work.
const int kClosingNice = -10;

// Moves the process into a session of its own where it is not one already. Linux shares the
// processors between sessions first (the automatic grouping by session) and only then between the
// threads of a session: a program started from a terminal or a script beside busy work of that
// session (36 busy loops) got the share of one loop per thread, so that its window took seconds to
// answer a key and a close seconds to end; in a session of its own it gets a session's share, as
// a program that the desktop starts does, with no right the account lacks. False where the process
// stays where it is: a process group's leader (started by a shell with job control) may not leave.
bool StartOwnSession();

// Sets the nice value of every thread of the process (and asks Windows for the matching priority
// class); false when no thread's could be set (a user without the right to raise it).
bool SetProcessNice(int nice);
