#include "app/staging.h"

#include <gtest/gtest.h>

namespace {

// The host's file under its own name stands apart from "JWC_TEMP.TXT" (and
// so wins over a stranded one, and is no last result): natively whenever it
// is there; where names ignore case only in a folder that tells case apart,
// where it is another file than "JWC_TEMP.TXT" or the only one of the two.
TEST(Staging, HostFileApart) {
  struct {
    bool ignore_case, host, exchange, one_file, apart;
  } rows[] = {
      {false, false, false, false, false},  // nothing under the host's name
      {false, true, false, false, true},
      {false, true, true, false, true},     // natively two names, two files
      {true, false, true, false, false},    // Windows: nothing under the host's name
      {true, true, true, true, false},      // an ordinary Windows folder: one file
      {true, true, true, false, true},      // a folder that tells case apart: two files
      {true, true, false, false, true},     // ... and no JWC_TEMP.TXT beside it
  };
  for (const auto& r : rows)
    EXPECT_EQ(host_file_apart(r.ignore_case, r.host, r.exchange, r.one_file), r.apart)
        << r.ignore_case << r.host << r.exchange << r.one_file;
}

}  // namespace
