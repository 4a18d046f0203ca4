// Console output as UTF-8 bytes: the same bytes reach a terminal, a pipe and a file, so all
// thirteen languages read correctly wherever the output goes.
#pragma once

#include <string>
#include <string_view>

namespace kovhost {

// Switches a real console to UTF-8 for the life of the program (nothing for pipes and files).
void PrepareConsole();

// True when the stream is a terminal that shows colour, NO_COLOR is not set and TERM is not
// dumb: colour never reaches a pipe or a file.
bool ColourOnOut();
bool ColourOnErr();

void Out(std::string_view utf8);   // standard output
void Err(std::string_view utf8);   // standard error
void OutLine(std::string_view utf8 = {});
void ErrLine(std::string_view utf8 = {});  // in red on a colour terminal

}  // namespace kovhost
