#pragma once
// DOS memory blocks in conventional memory: a chain of memory control blocks
// ('M', or 'Z' for the last), each with its owner and size in paragraphs,
// allocated, freed and resized as DOS functions 48h, 49h and 4Ah do.
#include <cstdint>

namespace pc {

class Memory;

class DosMemory {
public:
    // The chain starts with a control block at first and ends below end (a segment).
    DosMemory(Memory& memory, std::uint16_t first, std::uint16_t end);

    struct Result {
        std::uint16_t segment = 0; // the block (after its control block)
        std::uint16_t error = 0;
        std::uint16_t largest = 0; // largest free block, on failure
    };
    Result allocate(std::uint16_t paragraphs, std::uint16_t owner);
    std::uint16_t free(std::uint16_t segment);
    Result resize(std::uint16_t segment, std::uint16_t paragraphs);

    std::uint16_t first() const { return first_; }

private:
    bool valid(std::uint16_t mcb) const;
    void merge_free();
    void split(std::uint16_t mcb, std::uint16_t paragraphs);

    Memory& memory_;
    std::uint16_t first_, end_;
};

} // namespace pc
