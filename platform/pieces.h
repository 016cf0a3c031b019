// Counting the pieces of a text file from its bytes as they are on disk,
// without reading them one by one: the count tf_read_piece would reach.
//
// A line of L characters once CR LF is read as LF (its line end not counted)
// is L / kPieceMax + 1 pieces; a last line without a line end is one piece for
// each kPieceMax characters or part of them. A lone CR is a character.
#pragma once

#include <cstddef>
#include <cstdint>

// Most characters in one piece of a line, its line end included: a line is
// handed over as a C runtime's fgets with a 255-byte buffer hands it over.
inline constexpr std::size_t kPieceMax = 254;

struct PieceCount {
  std::uint64_t pieces = 0;  // pieces of the lines ended so far
  std::uint64_t run = 0;     // bytes of the line not yet ended, a CR at its end included
  bool cr = false;           // the last byte seen was a CR
};

// Counts the bytes p[0, n), the next part of the file, into `c`: blocks may
// end anywhere, a CR LF split between two of them included.
void pc_add(PieceCount& c, const char* p, std::size_t n);

// The pieces of all bytes given so far, the last line's too when it has no
// line end.
std::uint64_t pc_total(const PieceCount& c);
