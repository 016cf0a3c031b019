#include "app/help.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef CHAMFER_VERSION
#error "CHAMFER_VERSION (the project's version) must be defined by the build"
#endif

namespace {

// What the program says to someone who typed "chamfer /?" in a console:
// enough to recognise it and every option the guide lists, and where to read
// more. Every line fits an 80-column console (at most 79 characters), which
// would otherwise wrap it.
constexpr char kUsage[] =
    "chamfer " CHAMFER_VERSION ": cuts off every corner of an outline for the CAD program.\n"
    "The CAD program writes jwc_temp.txt and starts chamfer in that file's folder;\n"
    "chamfer writes the outline with its corners cut back into JWC_TEMP.TXT.\n"
    "\n"
    "  chamfer [option ...]\n"
    "\n"
    "  /cW   width of each cut: W drawing units (below 20; default 5)\n"
    "  /gW   width W divided by the scale of the current layer group (below 200);\n"
    "        wins over /c\n"
    "  /l    equal legs: each cut's ends lie W from its corner (C5 is /c5 /l)\n"
    "  /jD   two legs: each cut lies W back along the side before its corner and\n"
    "        D on along the side after it (5 x 10 is /c5 /j10)\n"
    "  /vA   a leg and an angle: each cut lies W back along the side before its\n"
    "        corner and leaves it at A degrees (5 x 30 degrees is /c5 /v30)\n"
    "  /k    round corners: each corner an arc of radius W (R5 is /c5 /k)\n"
    "  /p    cut the corners that fit, leave the others sharp\n"
    "  /z    close the outline: a side from the last point back to point 1, and\n"
    "        both those corners cut\n"
    "  /r    when the points cannot be cut, the reason in the CAD program's message\n"
    "  /tN   test run, N from 1 to 6: shows what chamfer does on the screen;\n"
    "        jwc_temp.txt becomes JWC_TEMP.TXT unchanged, the result stays in\n"
    "        JWC_TEMP.$$$\n"
    "  /aN   accepted; only shown by a test run from /t3 on\n"
    "  /b /d /e /f /h /m /n /o /s /u /w   accepted, no effect\n"
    "  /?    this help (also -?, /help, -help and --help)\n"
    "  --version   the version\n"
    "\n"
    "/l0, /j0, /v0, /k0, /p0, /z0 and /r0 switch them off again; the later\n"
    "option counts.\n"
    "Of /l, /j, /v and /k given together, /k counts over /v over /j over /l.\n"
    "Options may begin with / or -, in upper or lower case (/C5 is -c5).\n"
    "More in the guide, in chamfer's folder: guide.en.txt (English) and\n"
    "guide.ja.txt (Japanese).\n";

[[noreturn]] void answer(HelpRequest request) {
  if (request == HelpRequest::kVersion)
    std::fputs("chamfer " CHAMFER_VERSION "\n", stdout);
  else
    std::fputs(kUsage, stdout);
  std::exit(0);
}

}  // namespace

HelpRequest help_request(const char* word) {
  // "/help" and "-help" are what Windows users type for help; as "/h" with a
  // value they would otherwise be accepted and the folder's file chamfered.
  for (const char* usage : {"/?", "-?", "--help", "/help", "-help"})
    if (std::strcmp(word, usage) == 0) return HelpRequest::kUsage;
  if (std::strcmp(word, "--version") == 0) return HelpRequest::kVersion;
  return HelpRequest::kNone;
}

HelpRequest help_request_in_command_line(const char* line) {
  // A word longer than the longest request ("--version") asks for nothing:
  // only its first characters are kept, and it is marked too long.
  char word[12];
  bool first = true;
  const char* p = line;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    std::size_t n = 0;
    bool too_long = false;
    bool quoted = false;
    for (; *p != '\0' && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      if (*p == '"') {
        quoted = !quoted;
      } else if (n + 1 < sizeof word) {
        word[n++] = *p;
      } else {
        too_long = true;
      }
    }
    word[n] = '\0';
    if (!first && !too_long) {
      HelpRequest request = help_request(word);
      if (request != HelpRequest::kNone) return request;
    }
    first = false;
  }
  return HelpRequest::kNone;
}

void answer_help_or_version(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  HelpRequest request = help_request_in_command_line(GetCommandLineA());
  if (request != HelpRequest::kNone) answer(request);
#else
  for (int k = 1; k < argc; ++k) {
    HelpRequest request = help_request(argv[k]);
    if (request != HelpRequest::kNone) answer(request);
  }
#endif
}
