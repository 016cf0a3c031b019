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

// What the program says to someone who typed "chamfer /?" in a console:
// enough to recognise it and every option the guide lists, and where to read
// more. Every line fits an 80-column console (at most 79 characters), which
// would otherwise wrap it.
extern const char kUsageEnglish[] =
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

// The same for a Japanese reader, as a drafter words it rather than word for
// word. A full-width character takes two columns (and two bytes in
// Shift_JIS): every line is within 79 of them.
extern const char kUsageJapanese[] =
    "chamfer " CHAMFER_VERSION ": CAD プログラムの輪郭の角を、すべて面取りします。\n"
    "CAD プログラムが jwc_temp.txt を書き、そのフォルダーで chamfer を起動すると、\n"
    "chamfer は角を面取りした輪郭を JWC_TEMP.TXT に書き戻します。\n"
    "\n"
    "  chamfer [オプション ...]\n"
    "\n"
    "  /cW   面取りの幅: 面取り線の長さ W（図面の単位。20 未満、指定がなければ 5）\n"
    "  /gW   幅 W を現在のレイヤグループの縮尺で割ります（W は 200 未満）。\n"
    "        /c より優先します\n"
    "  /l    C 面取り: 角から両側の辺に沿って W の位置を結びます（C5 は /c5 /l）\n"
    "  /jD   長さ×長さ: 角の手前の辺に沿って W、先の辺に沿って D の位置を結びます\n"
    "        （5×10 は /c5 /j10）\n"
    "  /vA   長さ×角度: 角の手前の辺に沿って W の位置から、その辺に対して A 度の\n"
    "        角度で切ります（5×30° は /c5 /v30）\n"
    "  /k    丸面（R）: 角を半径 W の円弧で丸めます（R5 は /c5 /k）\n"
    "  /p    収まる角だけを面取りし、収まらない角はそのまま残します\n"
    "  /z    輪郭を閉じます: 最後の点から点1に戻る辺を加え、\n"
    "        その両端の角も面取りします\n"
    "  /r    面取りできないとき、その理由を CAD プログラムのメッセージに出します\n"
    "  /tN   テスト実行（N は 1 から 6）: chamfer の処理を画面に表示します。\n"
    "        jwc_temp.txt は中身を変えずに JWC_TEMP.TXT になり、\n"
    "        結果は JWC_TEMP.$$$ に残ります\n"
    "  /aN   受け付けます。/t3 以上のテスト実行で表示されるだけです\n"
    "  /b /d /e /f /h /m /n /o /s /u /w   受け付けますが、効果はありません\n"
    "  /?    このヘルプ（-?、/help、-help、--help も同じ）\n"
    "  --version   バージョンを表示します\n"
    "\n"
    "/l0、/j0、/v0、/k0、/p0、/z0、/r0 で、それぞれを取り消せます。\n"
    "同じオプションを二度書くと、後のほうが有効です。\n"
    "/l、/j、/v、/k を一緒に指定したときは、/k、/v、/j、/l の順に優先します。\n"
    "オプションは / か - で始め、大文字と小文字は区別しません（/C5 は -c5 と同じ）。\n"
    "詳しくは、chamfer のフォルダーにある手引き guide.ja.txt（日本語）と\n"
    "guide.en.txt（英語）をご覧ください。\n";

namespace {

void put_usage() {
  switch (usage_text(pf_console())) {
    // Where a character cannot be written in the code page: English, never "?".
    case UsageText::kShiftJis:
      if (pf_put_text(kUsageJapanese, kCodePageShiftJis)) return;
      break;
    case UsageText::kUtf8:
      if (pf_put_text(kUsageJapanese, kCodePageUtf8)) return;
      break;
    case UsageText::kEnglish:
      break;
  }
  std::fputs(kUsageEnglish, stdout);
}

[[noreturn]] void answer(HelpRequest request) {
  if (request == HelpRequest::kVersion)
    std::fputs("chamfer " CHAMFER_VERSION "\n", stdout);
  else
    put_usage();
  std::exit(0);
}

}  // namespace

UsageText usage_text(const PfConsole& console) {
  if (!console.japanese) return UsageText::kEnglish;
  // A file or a pipe takes what Japanese Windows programs write, whatever the
  // console would show: Shift_JIS.
  if (!console.console) return UsageText::kShiftJis;
  if (console.code_page == kCodePageShiftJis) return UsageText::kShiftJis;
  if (console.code_page == kCodePageUtf8) return UsageText::kUtf8;
  // Any other code page (437, 1252, ...) has no kana or kanji: the Japanese
  // would come out garbled, the English as it is.
  return UsageText::kEnglish;
}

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
