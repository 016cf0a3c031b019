// Why an outline is refused, in plain words for the person who drew it.
#pragma once

#include <cstddef>

#include "geometry/corners.h"

// Room for any refusal text: two lengths of up to 309 digits and a list of
// every point.
inline constexpr std::size_t kRefusalTextMax = 1024;

// Writes the reason and its place into `out` (room for `size` bytes) as one
// line without a line end, NUL-ended, cut short when it does not fit: point
// numbers as `why` gives them, lengths with three decimals, turns in degrees
// with one. `no_record` has bit k set for each point k of the outline (1 to
// HPmax) that no point record gave: such a point stands at 0, 0, and the
// text ends by saying so. Returns `out`.
const char* refusal_text(char* out, std::size_t size, const Reason& why, unsigned no_record);
