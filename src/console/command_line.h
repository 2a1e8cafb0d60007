// The console command line: its command and option words, the usage text and
// the path form that the self-overwrite test compares.
#pragma once

#include <wx/string.h>

#include "definition/name_table.h"

namespace CommandId {
enum : int {
  Unknown = 0,  // the word names no command
  Merge = 1,
  Split = 2,
  Version = 3,
  Help = 4,
};
}  // namespace CommandId

namespace OptionId {
enum : int {
  Unknown = 0,  // the word names no option
  Json = 1,     // the next argument is the JSON file path
  Exe = 2,      // the next argument is the output executable path
  Force = 3,    // overwrite without asking
};
}  // namespace OptionId

extern const NameIdTable CommandTable;
extern const NameIdTable OptionTable;

// The word with every '-' taken out, wherever it stands.
wxString RemoveDashes(const wxString& word);

// Looks a command-line word up in table: dashes removed, converted to the
// user's locale (a word that does not convert matches nothing), exact match.
int FindWordId(const NameIdTable& table, const wxString& word);

// The usage text, 17 lines each ending in a line break; PrintUsage writes it to stdout.
wxString UsageText();
void PrintUsage();

// path made absolute against the current working directory, with "." and
// ".." folded lexically and a leading "~" expanded; the file need not exist.
wxString GetAbsolutePath(const wxString& path);
