/*
 * Checks which words count as a request for help or the version, first one word at a time, then
 * inside a whole command line. Both tests run a table of inputs through functions that only return
 * a HelpRequest, so nothing is printed and the process does not end. The second function passes
 * its split words to the first, so a change to the accepted words can break both tables.
 */
#include "app/help.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpRequest, OnlyTheExactWordsAsk) {
  struct Case {
    const char* word;
    HelpRequest expected;
  };
  // The comparison is by whole string and case-sensitive, so a prefix ("/hel"), an extension
  // ("/helpx") and another case ("/HELP") all give kNone.
  const Case cases[] = {
      {"/?", HelpRequest::kUsage},      {"-?", HelpRequest::kUsage},
      {"--help", HelpRequest::kUsage},  {"--version", HelpRequest::kVersion},
      {"/help", HelpRequest::kUsage},   {"-help", HelpRequest::kUsage},
      {"/?x", HelpRequest::kNone},      {"?", HelpRequest::kNone},
      {"/", HelpRequest::kNone},        {"--HELP", HelpRequest::kNone},
      {"/HELP", HelpRequest::kNone},    {"-Help", HelpRequest::kNone},
      {"/helpx", HelpRequest::kNone},   {"/hel", HelpRequest::kNone},
      {"/h", HelpRequest::kNone},       {"-h", HelpRequest::kNone},
      {"help", HelpRequest::kNone},     {"//help", HelpRequest::kNone},
      {"--versio", HelpRequest::kNone}, {"--versions", HelpRequest::kNone},
      {"/a", HelpRequest::kNone},       {"", HelpRequest::kNone},
  };
  // The quotes around the word keep the empty case visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(help_request(c.word), c.expected) << '"' << c.word << '"';
}

// The command line as Windows hands it over: the program's name first (it
// never counts, even when it looks like a request), then the words as typed.
TEST(HelpRequest, WordsOfACommandLine) {
  struct Case {
    const char* line;
    HelpRequest expected;
  };
  const Case cases[] = {
      {"chamfer.exe /?", HelpRequest::kUsage},
      {"chamfer /c5 /t1 -?", HelpRequest::kUsage},
      {"chamfer\t--version\t", HelpRequest::kVersion},
      {"chamfer --version /?", HelpRequest::kVersion},  // the first one decides
      {"\"C:\\Program Files\\chamfer\\chamfer.exe\" --help", HelpRequest::kUsage},
      {"chamfer \"/?\"", HelpRequest::kUsage},
      {"chamfer /c5 /help", HelpRequest::kUsage},
      {"C:\\Tools\\chamfer.exe -help /t1", HelpRequest::kUsage},
      {"chamfer /HELP /hx", HelpRequest::kNone},
      {"chamfer \"/c5 /?\"", HelpRequest::kNone},  // one word with a blank in it
      {"\"C:\\x\\ /? \\chamfer.exe\" /c5", HelpRequest::kNone},
      {"/?", HelpRequest::kNone},
      {"--version", HelpRequest::kNone},
      {"chamfer /c5", HelpRequest::kNone},
      {"chamfer /?x --versions", HelpRequest::kNone},
      {"chamfer --version-and-more-than-a-buffer-holds", HelpRequest::kNone},
      {"chamfer --version9", HelpRequest::kNone},
      {"chamfer    ", HelpRequest::kNone},
      {"", HelpRequest::kNone},
  };
  // EXPECT_EQ lets the remaining cases run after a mismatch, and the printed line tells which one
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(help_request_in_command_line(c.line), c.expected) << c.line;
}

}  // namespace
