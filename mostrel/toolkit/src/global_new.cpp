// The program's global allocation goes through the toolkit's allocator, so
// that every object counts and exhaustion frees the editor's journals first.
// Linked into the program only: tools and most tests keep the host's.
#include <cstdint>
#include <new>

#include "mostrel/heap.h"

namespace {

void* Allocate(std::size_t size) {
    // C++ needs a distinct block even for size 0.
    if (size == 0)
        size = 1;
    if (size > UINT32_MAX)
        throw std::bad_alloc();
    return mostrel::HeapNewLong(std::uint32_t(size));
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    mostrel::HeapDelete(p);
}
void operator delete[](void* p) noexcept {
    mostrel::HeapDelete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    mostrel::HeapDelete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    mostrel::HeapDelete(p);
}
