// Test listings name an emulation in words rather than as a byte dump.
#pragma once

#include <ostream>

#include "output_fixture.h"

// Found by argument-dependent lookup, so it stands in Emulation's own (the global) namespace.
inline void PrintTo(Emulation emulation, std::ostream* os) { *os << output_test::EmulationName(emulation); }
