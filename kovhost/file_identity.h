// Whether two paths name one file, by the file's identity and not its spelling: "x.cir",
// ".\x.cir", "X.CIR" (the file system folds case) and a hard link to it are one file. A run
// refuses, before it starts, an output that is one of its inputs or another of its outputs,
// so that no output overwrites what the run reads or writes. Paths are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace kovhost {

// A file of a run and what the run calls it: {"the netlist", "x.cir"}, {"--csv", "x.csv"}.
struct RunFile {
  std::string role;
  std::string path;  // empty: not given, never a clash
};

// True when `a` and `b` are one file: for two that exist, the same volume and file index
// (GetFileInformationByHandle); for two that do not yet exist, the same full path in any case.
bool SameFile(const std::string& a, const std::string& b);

// Empty when each output is a file of its own; else, in one line, which output is which other
// file: "--csv 'SELF.CIR' is the same file as the netlist 'self.cir'".
std::string OutputClash(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

// The commands' refusal: OutputClash as a fault of the command line (ArgumentError).
void RefuseOutputClash(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

}  // namespace kovhost
