#include "app/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

// The user's display language, where standard output goes and the console's
// code page, against the text printed.
TEST(UsageText, LanguageConsoleAndCodePage) {
  struct Case {
    PfConsole console;  // japanese, console, code page
    UsageText expected;
  };
  const Case cases[] = {
      {{false, false, 0}, UsageText::kEnglish},      // natively, or an English Windows to a pipe
      {{false, true, 437}, UsageText::kEnglish},
      {{false, true, 932}, UsageText::kEnglish},     // the language decides, not the code page
      {{false, true, 65001}, UsageText::kEnglish},
      {{true, false, 0}, UsageText::kShiftJis},      // a file or a pipe
      {{true, false, 65001}, UsageText::kShiftJis},  // whatever the console would show
      {{true, true, 932}, UsageText::kShiftJis},
      {{true, true, 65001}, UsageText::kUtf8},
      {{true, true, 437}, UsageText::kEnglish},      // no kana in it: the Japanese would be garbled
      {{true, true, 1252}, UsageText::kEnglish},
      {{true, true, 936}, UsageText::kEnglish},      // Chinese GBK has kanji, but not Shift_JIS's codes
      {{true, true, 0}, UsageText::kEnglish},
  };
  auto name = [](UsageText text) {
    return text == UsageText::kEnglish ? "English" : text == UsageText::kShiftJis ? "Shift_JIS" : "UTF-8";
  };
  for (const Case& c : cases)
    EXPECT_STREQ(name(usage_text(c.console)), name(c.expected))
        << "japanese " << c.console.japanese << ", console " << c.console.console << ", code page "
        << c.console.code_page;
}

// The columns a line takes on a console: a full-width character two, as its
// two bytes in Shift_JIS; a half-width kana would take one, and none is used.
int columns(const std::string& line, std::string& odd) {
  int taken = 0;
  for (std::size_t k = 0; k < line.size();) {
    unsigned char lead = line[k];
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = lead < 0x80 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t m = 1; m < length && k + m < line.size(); ++m) code = code << 6 | (line[k + m] & 0x3F);
    if (code >= 0xFF61 && code <= 0xFF9F) odd = line.substr(k, length);
    taken += lead < 0x80 ? 1 : 2;
    k += length;
  }
  return taken;
}

TEST(Usage, EveryLineFitsAnEightyColumnConsole) {
  for (const char* usage : {kUsageEnglish, kUsageJapanese}) {
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
      std::string odd;
      EXPECT_LE(columns(line, odd), 79) << line;
      EXPECT_EQ(odd, "") << "a half-width character in: " << line;
    }
  }
  std::string english = kUsageEnglish;
  EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      << "the English usage is ASCII, shown alike in every code page";
}

// The options and numbers a usage names: a word that begins with / or - and
// a number standing alone, each where no word or number goes on before it.
std::vector<std::string> named(const std::string& text) {
  auto joins = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/' || c == '-' || c == '$';
  };
  std::vector<std::string> found;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (k > 0 && static_cast<unsigned char>(text[k - 1]) < 0x80 && joins(text[k - 1])) continue;
    std::size_t end = k;
    if (text[k] == '/' || text[k] == '-') {
      while (end < text.size() && (text[end] == '/' || text[end] == '-')) ++end;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '?')) ++end;
    } else if (std::isdigit(static_cast<unsigned char>(text[k]))) {
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end < text.size() && text[end] == '.') continue;  // a version, not a number of the usage
    } else {
      continue;
    }
    found.push_back(text.substr(k, end - k));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The Japanese is no translation, but it names every option, every spelling
// and every number the English does, and nothing else.
TEST(Usage, BothLanguagesNameTheSameOptionsAndNumbers) {
  std::vector<std::string> english = named(kUsageEnglish);
  std::vector<std::string> japanese = named(kUsageJapanese);
  auto but = [](const std::vector<std::string>& these, const std::vector<std::string>& those) {
    std::vector<std::string> left;
    std::set_difference(these.begin(), these.end(), those.begin(), those.end(), std::back_inserter(left));
    std::string words;
    for (const std::string& word : left) words += " " + word;
    return words;
  };
  EXPECT_EQ(but(english, japanese), "") << "named in English only";
  EXPECT_EQ(but(japanese, english), "") << "named in Japanese only";
}

}  // namespace
