// kovbench: the windowed test bench of Kovrim.dll. It loads numlib.dll and Kovrim.dll as a
// host does and shows the plug-in the way a host's user sees it; a script of actions drives it
// without a mouse.
//   kovbench [--script FILE] [--do "ACTION | ACTION ..."]
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kovhost/utf8.h"
#include "refhost/crash_exit.h"
#include "workbench/bench_window.h"
#include "workbench/script.h"

namespace {

std::string Utf8Argument(const wchar_t* text) {
  return kovhost::ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(text)));
}

// A bad command line: to standard error, never a box that would stop a test.
int Refuse(const std::wstring& message) {
  std::fputs((kovhost::ToUtf8(std::u16string(message.begin(), message.end())) + "\n").c_str(), stderr);
  return 2;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  InstallCrashExit();
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<workbench::ScriptLine> script;
  for (int i = 1; i < argc; ++i) {
    const std::wstring option = argv[i];
    if ((option == L"--script" || option == L"--do") && i + 1 < argc) {
      std::string text;
      if (option == L"--script") {
        std::ifstream file(argv[++i], std::ios::binary);
        if (!file) return Refuse(L"kovbench: cannot read the script " + std::wstring(argv[i]));
        std::stringstream all;
        all << file.rdbuf();
        text = all.str();
        for (auto& line : workbench::ParseScript(text)) script.push_back(line);
      } else {
        text = Utf8Argument(argv[++i]);
        for (auto& line : workbench::ParseScript(text, '|')) script.push_back(line);
      }
    } else {
      return Refuse(L"usage: kovbench [--script FILE] [--do \"ACTION | ACTION ...\"]\nunknown argument " + option);
    }
  }
  LocalFree(argv);
  try {
    workbench::BenchWindow bench(instance, script);
    return bench.Run();
  } catch (const std::exception& e) {
    return Refuse(L"kovbench: " + std::wstring(kovhost::FromUtf8(e.what()).begin(), kovhost::FromUtf8(e.what()).end()));
  }
}
