/*
 * Prints the help of the template language to stdout: the item syntax as fixed text, then a table
 * with one row per macro. The table goes through the registry twice, first to find the widest name
 * and group, then to print rows padded to those widths. It opens no music file, and its exit
 * status does not depend on what it prints.
 */
#include <algorithm>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/Reporter.h"
#include "cli/Subcommands.h"
#include "mpegmodel/macros/MacroRegistry.h"

namespace cli {

namespace {

constexpr const char* kItemSyntax =
    "Template items: %NAME,align,width,fill,case%  (every part after NAME may be left out)\n"
    "  NAME   a short or long name below, in any letter case\n"
    "  align  L left, R right, C centre, T as is; no letter: the macro's default alignment\n"
    "         and width, and a width given is ignored\n"
    "  width  characters; the value is filled or cut to it; 0: the macro's default width\n"
    "  fill   the character that fills the width (default: a space)\n"
    "  case   N unchanged, U upper, L lower, C Capitalise Each Word, F Capitalise first\n"
    "Special items:\n"
    "  %%        a percent sign\n"
    "  %NL%      new line (CR LF)        %TB%  a tab\n"
    "  %#%       nothing; at the end of a line of an export template it joins the next line\n"
    "  %65%      the character of that decimal code (here \"A\")\n"
    "Examples: %T%  title in 30 characters; %T,T%  title as is; %TR,R,2,0%  track as 07;\n"
    "  %A,T,,,U%  artist in upper case; %N,R,4%  number in the list, right-aligned in 4.\n"
    "Record macros describe one file; list macros (kind \"list\") have a value only in export.\n"
    "Descriptions are the catalogue's own words: SRK gives kHz and BR kbit/s, not kilobytes.\n";

const char* KindName(mpeg::TMacroKind kind) {
  // There is no default label, so a compiler that checks enum switches can point out a kind added
  // later; the empty string after the switch covers a value outside the listed ones.
  switch (kind) {
    case mpeg::TMacroKind::mkRecord:
      return "file";
    case mpeg::TMacroKind::mkNoExec:
      return "special";
    case mpeg::TMacroKind::mkSystem:
      return "system";
    case mpeg::TMacroKind::mkList:
      return "list";
    case mpeg::TMacroKind::mkTemplate:
      return "template";
  }
  return "";
}

// Pads on the right, counting bytes, and never cuts: "TR" to 6 gains four spaces, while a text of
// 6 or more comes back unchanged. The size test also keeps the unsigned subtraction from wrapping.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

int Macros() {
  const mpeg::TMacroDefinitions& registry = mpeg::MacroRegistry();
  std::cout << kItemSyntax
            << "\nMacros: short name, name, kind, group, default width and "
               "alignment, description\n";
  std::size_t nameWidth = 0;
  std::size_t groupWidth = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    nameWidth = std::max(nameWidth, registry.Items(i).Name.size());
    groupWidth = std::max(groupWidth, registry.Items(i).Group.size());
  }
  for (int i = 0; i < registry.Count(); ++i) {
    const mpeg::TMacro& macro = registry.Items(i);
    std::string line = Padded(macro.ShortName.empty() ? "-" : macro.ShortName, 6);
    // One more than the longest name, so that even that one is followed by a space.
    line += Padded(macro.Name.empty() ? "-" : macro.Name, nameWidth + 1);
    // The longest kind word, "template", has 8 letters; 9 leaves a space after it.
    line += Padded(KindName(macro.Kind), 9);
    line += Padded(macro.Group, groupWidth + 1);
    line += Padded(std::to_string(macro.DefaultWidth) + " " + macro.DefaultAlign, 6);
    line += macro.Description;
    if (!macro.Template.empty()) line += " = " + macro.Template;
    std::cout << line << '\n';
  }
  return kExitOk;
}

CLI::App* AddMacrosCommand(CLI::App& app) {
  return app.add_subcommand("macros", "Print the template language: item syntax and every macro");
}

}  // namespace cli
