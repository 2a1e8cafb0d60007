/*
 * Turns console words into ids, holds the usage text and brings paths into the form in which they
 * are compared with the executable's own. FindWordId strips the dashes and looks the rest up in
 * whichever table it is given, so commands and options share one search. A new word needs an entry
 * in a table and, by hand, a line in UsageText.
 */
#include "console/command_line.h"

#include <string>

#include <wx/filename.h>

#include "platform/platform.h"

const NameIdTable CommandTable = {
    {"merge", CommandId::Merge}, {"m", CommandId::Merge},   {"split", CommandId::Split}, {"s", CommandId::Split},
    {"ver", CommandId::Version}, {"v", CommandId::Version}, {"help", CommandId::Help},   {"h", CommandId::Help},
};

const NameIdTable OptionTable = {
    {"json", OptionId::Json},   {"j", OptionId::Json},  {"exe", OptionId::Exe}, {"e", OptionId::Exe},
    {"force", OptionId::Force}, {"f", OptionId::Force}, {"y", OptionId::Force},
};

wxString RemoveDashes(const wxString& word) {
  // "--json" and "js-on" both become "json".
  wxString result = word;
  result.Replace("-", "");
  return result;
}

int FindWordId(const NameIdTable& table, const wxString& word) {
  const std::string narrow = platform::ToLocalBytes(RemoveDashes(word));
  // 0 is the id for no match and equals Unknown in both enums.
  return FindTableId(table, narrow.c_str(), 0);
}

wxString UsageText() {
  return "Usage: Velmora [<command> [<options>]]\n"
         "\n"
         "    command:\n"
         "        merge : merge this executable and a JSON file into a new exe.\n"
         "        split : split this executable into a JSON file and the original exe.\n"
         "        ver   : show the tool version.\n"
         "        help  : show this message.\n"
         "\n"
         "    options:\n"
         "       -j str : path to a JSON file.\n"
         "                default to 'gui_definition.json'\n"
         "       -e str : path to a new executable file.\n"
         "                default to exe name + '.new'\n"
         "       -f     : Force to overwrite files.\n"
         "Example:\n"
         "    Velmora merge -f -j my_definition.json -e MyGUI.exe\n"
         "\n";
}

void PrintUsage() { platform::PrintOut(UsageText()); }

wxString GetAbsolutePath(const wxString& path) {
  wxFileName name(path, wxPATH_NATIVE);
  // In /home/u/work, ../out/a.json becomes /home/u/out/a.json. Links are not resolved, and
  // variables such as $HOME stay as typed.
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, wxString());
  return name.GetFullPath();
}
