/*
 * Adds --codepage to each subcommand, with the accepted names taken from one list separated by
 * bars; the chosen name takes effect while the arguments are parsed.
 */
#include "cli/CodePageOption.h"

#include <string>
#include <vector>

#include "textfit/CodePage.h"

namespace cli {

void AddCodePageOption(CLI::App& app) {
  std::vector<std::string> names;
  const std::string all = textfit::CodePageNames();
  // For "a|b" the starts are 0, 2 and 4; the last is past the size of 3 and ends the loop.
  for (std::size_t start = 0; start <= all.size();) {
    const std::size_t bar = std::min(all.find('|', start), all.size());
    names.push_back(all.substr(start, bar - start));
    start = bar + 1;
  }
  // The filter matters: without one, CLI11 returns only the subcommands already parsed.
  // Subcommands added after this call do not get the option.
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    // The IsMember check runs before the function, so the lookup is made with a listed name.
    command
        ->add_option_function<std::string>(
            "--codepage",
            [](const std::string& name) { textfit::SetCodePage(*textfit::CodePageNamed(name)); },
            "Code page of the device's tags: " + all + " (default latin1)")
        ->check(CLI::IsMember(names));
  }
}

}  // namespace cli
