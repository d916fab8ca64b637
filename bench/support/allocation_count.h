// Counts every heap allocation of the program it is linked into (operator new is replaced), so a
// benchmark can report allocations per unit of work.
#pragma once
#include <cstdint>

uint64_t AllocationCount();
