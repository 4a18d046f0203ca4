// Console output as UTF-8 bytes: the same bytes reach a terminal, a pipe and a file, so all
// thirteen languages read correctly wherever the output goes.
#pragma once

#include <string>
#include <string_view>

namespace kovhost {

// Switches a real console to UTF-8 for the life of the program (nothing for pipes and files).
void PrepareConsole();

void Out(std::string_view utf8);   // standard output
void Err(std::string_view utf8);   // standard error
void OutLine(std::string_view utf8 = {});
void ErrLine(std::string_view utf8 = {});

}  // namespace kovhost
