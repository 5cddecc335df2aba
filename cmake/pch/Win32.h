// Precompiled once per build and put before every source of the engine and its plug-ins: the
// Win32 and C++ library headers that nearly every file includes. Each file still includes what
// it uses; a build without precompiled headers (-DRW_PRECOMPILED_HEADERS=OFF) checks that.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
// The C++ maths header before windows.h, as every file of the tree includes them.
#include <cmath>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>
