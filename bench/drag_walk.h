#pragma once
// The path of a drag as a user's hand makes it, for the benchmarks that stand
// for drag steps: every step goes somewhere new, back and forth over enough
// places that no processor learns the answers (branches, the maths library's
// paths, caches) from steps it has already run.
#include <cstdint>

namespace walk {

// Distinct places one sweep of the walk visits.
inline constexpr int kPlaces = 1024;

// Step k of the walk as a place 0 .. kPlaces - 1: out and back again, so
// that two consecutive steps are never at the same place.
inline int Place(std::int64_t step) {
    constexpr std::int64_t period = 2 * (kPlaces - 1);
    std::int64_t p = step % period;
    if (p < 0)
        p += period;
    return int(p < kPlaces ? p : period - p);
}

// A number dragged from `start` by `stride` a step.
inline double Value(std::int64_t step, double start, double stride) {
    return start + stride * Place(step);
}

// A pointer dragged over a square of 32 x 32 places `spacing` pixels apart,
// row by row, turning at each end like a hand sweeping the figure; (x, y) is
// the first place.
struct Pixel {
    int x, y;
};
inline Pixel Pointer(std::int64_t step, int x, int y, int spacing) {
    constexpr int columns = 32;
    static_assert(kPlaces % columns == 0);
    const int place = Place(step);
    const int row = place / columns;
    const int column = row % 2 == 0 ? place % columns : columns - 1 - place % columns;
    return {x + column * spacing, y + row * spacing};
}

} // namespace walk
