// Coroutine frames come from size-class free lists, so a routine started in steady play
// reuses a frame instead of allocating one.
#include <array>
#include <cstdlib>
#include <new>

#include "platform/routine.h"

namespace eng {
namespace {

constexpr std::size_t kClassSizes[] = {128, 256, 512, 1024, 2048, 4096};
constexpr std::size_t kClassCount = sizeof(kClassSizes) / sizeof(kClassSizes[0]);

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClassCount> g_free{};

int ClassFor(std::size_t size) {
    for (std::size_t i = 0; i < kClassCount; ++i)
        if (size <= kClassSizes[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    int c = ClassFor(size);
    if (c < 0) return ::operator new(size);
    if (FreeBlock* b = g_free[c]) {
        g_free[c] = b->next;
        return b;
    }
    return ::operator new(kClassSizes[c]);
}

void Routine::promise_type::operator delete(void* ptr, std::size_t size) {
    int c = ClassFor(size);
    if (c < 0) {
        ::operator delete(ptr);
        return;
    }
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = g_free[c];
    g_free[c] = b;
}

}  // namespace eng
