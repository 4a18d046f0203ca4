// Places in a UTF-8 text as people count them: columns in characters, not bytes; a long piece
// cut for a message at a number of characters; and the first place where a file is no text at
// all (a null byte, a malformed sequence).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "circuit/netlist.h"

namespace circuit {

// Characters among the first `bytes` bytes of `text` (bytes that start a UTF-8 sequence).
int CharactersBefore(std::string_view text, size_t bytes);

// A piece of the netlist as a message quotes it: its first 60 characters, and "..." when it is
// longer, so that a fault in a 10 MB token is still a line to read; cut between characters.
std::string QuotedPiece(std::string_view text);

// The first null byte or malformed UTF-8 sequence, as a fault of the netlist.
std::optional<Diagnostic> FirstNonText(std::string_view text);

}  // namespace circuit
