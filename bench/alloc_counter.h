#pragma once
#include <cstddef>

// Counts global operator new calls, so benchmarks can report allocations per step.
namespace eng_bench {
std::size_t AllocationCount();
}
