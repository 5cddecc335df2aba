// Precompiled once per build and put before every source of the test programs: GoogleTest and
// the framework's headers.
#pragma once

#include "cmake/pch/Framework.h"

#include "tests/support/RwTest.h"
