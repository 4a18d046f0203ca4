// kovbench: the windowed test bench of Kovrim.dll. It loads numlib.dll and Kovrim.dll as a
// host does and shows the plug-in the way a host's user sees it; a script of actions drives it
// without a mouse.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refhost/crash_exit.h"
#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/script.h"
#include "workbench/wine_desktop.h"

namespace {

std::string Utf8Argument(const wchar_t* text) {
  return text::ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(text)));
}

const char kUsage[] =
    "usage: kovbench [--desktop WxH] [--script FILE] [--do \"ACTION | ACTION ...\"] [--help]\n"
    "  --desktop WxH   under Wine, open the window on a virtual desktop of W x H pixels (a\n"
    "                  display such as Xvfb is still needed); elsewhere ignored\n"
    "  --script FILE   take the actions from FILE, one per line, # starts a comment\n"
    "  --do ACTIONS    take the actions from the text, separated by |\n"
    "  --help          this text\n"
    "Several --script and --do are taken in order; the bench ends at the script's end (quit or\n"
    "not). Exit status: 0; 2 when an action failed (each listed on standard error) or the command\n"
    "line is wrong; 3 when there is no display to open the window on.\n"
    "actions:\n";

// Text for the caller: on standard output or error, never a box that would stop a test.
int Say(FILE* stream, const std::string& text, int status) {
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
  return status;
}

}  // namespace

// Gathers the actions of all --script and --do options into one script, in the order given, and
// runs the bench on it. Problems with the command line end the program before a bench window is
// made.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  InstallCrashExit();
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  // Starts at 1 to skip the program's name. The texts are copied, so argv can be freed straight
  // after.
  for (int i = 1; i < argc; ++i) args.push_back(Utf8Argument(argv[i]));
  LocalFree(argv);
  std::vector<workbench::ScriptLine> script;
  // Looked for ahead of the main loop, because the help must be printed even where there is no
  // display.
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end() || std::find(args.begin(), args.end(), "-h") != args.end();
  if (const std::string why = workbench::MissingDisplay(); !why.empty() && !help) return Say(stderr, "kovbench: " + why + "\n", 3);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") return Say(stdout, kUsage + workbench::ActionsText(), 0);
    // An option that comes last without its value fails this test and ends up reported as an
    // unknown argument.
    if ((option == "--script" || option == "--do" || option == "--desktop") && i + 1 < args.size()) {
      const std::string& value = args[++i];
      if (option == "--desktop") {
        unsigned width = 0, height = 0;
        if (!workbench::ReadDesktopSize(value, width, height))
          return Say(stderr, "kovbench: --desktop '" + value + "': expected WxH in pixels, 200 to 16384 each, such as 1200x800\n", 2);
        // A status of 0 or more is the exit status of the whole program; a negative one means
        // carrying on in this process. It takes effect at once, so options after --desktop have
        // not been read yet at this point.
        const int status = workbench::RunOnWineDesktop(width, height);
        if (status >= 0) return status;
      } else if (option == "--script") {
        const std::u16string path = text::FromUtf8(value);
        // On Windows wchar_t and char16_t both hold UTF-16 units, so copying them one by one keeps
        // a path with characters outside ASCII intact.
        std::ifstream file(std::wstring(path.begin(), path.end()).c_str(), std::ios::binary);
        if (!file) return Say(stderr, "kovbench: cannot read the script " + value + "\n", 2);
        std::stringstream all;
        all << file.rdbuf();
        for (auto& line : workbench::ParseScript(all.str())) script.push_back(line);
      } else {
        // Here | separates the actions, whereas a script file goes through ParseScript with its
        // default separator.
        for (auto& line : workbench::ParseScript(value, '|')) script.push_back(line);
      }
    } else {
      // Cuts the usage text after its first line break, so a mistyped option gets the synopsis and
      // not the whole list.
      return Say(stderr, std::string(kUsage, sizeof kUsage - 1).substr(0, std::string(kUsage).find('\n') + 1) +
                             "kovbench: unknown argument " + option + " (kovbench --help lists the options and actions)\n",
                 2);
    }
  }
  // An exception from making or running the bench becomes a message and status 2 instead of ending
  // the process abruptly.
  try {
    workbench::BenchWindow bench(instance, script);
    return bench.Run();
  } catch (const std::exception& e) {
    return Say(stderr, std::string("kovbench: ") + e.what() + "\n", 2);
  }
}
