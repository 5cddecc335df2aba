// Precompiled once per build and put before every source of the framework layer, the user-
// interface library, the program and the tests: the Win32 headers, the framework's umbrella
// header and the C++ library headers that nearly every file includes.
#pragma once

#include "cmake/pch/Win32.h"

#include <commctrl.h>

#include "platform/mfc/Mfc.h"
