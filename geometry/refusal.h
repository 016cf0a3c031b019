// Why an outline is refused, in plain words for the person who drew it.
#pragma once

#include <cstddef>

#include "geometry/corners.h"

// Room for any refusal text: two lengths of up to 309 digits and a list of
// every point.
inline constexpr std::size_t kRefusalTextMax = 1024;

// The languages of a reason: English, or Japanese in UTF-8.
enum class Language { kEnglish, kJapanese };

// Writes the reason and its place into `out` (room for `size` bytes) as one
// line without a line end, NUL-ended, cut short when it does not fit: point
// numbers as `why` gives them, lengths with three decimals, turns in degrees
// with one, and where one is named the largest size that fits. `no_record`
// has bit k set for each point k of the outline (1 to kMaxPoints) that no
// point record gave: such a point stands at 0, 0, and the text ends by
// saying so. Returns `out`.
const char* refusal_text(char* out, std::size_t size, const Reason& why, unsigned no_record,
                         Language language = Language::kEnglish);

// Writes why a corner was left sharp under the partial rule, in English, as
// refusal_text writes a reason, in the words of `rule`'s cut: "the corner at
// point 3: its cut needs 3.536 from the corner, the side from point 2 to
// point 3 has 2.464 left" ("its round needs" for a round), for a corner that
// turns straight back "the corner at point 2 turns straight back on itself
// (180.0 degrees)", and for one that turns no more than the cut's angle the
// words of that refusal. Returns `out`.
const char* sharp_text(char* out, std::size_t size, const Cut& cut, const CutRule& rule = CutRule{});
