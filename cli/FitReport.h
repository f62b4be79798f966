#pragma once

#include <set>
#include <string>

#include "textfit/FitText.h"

namespace cli {

// The value a fitted text is stored as, quoted for a message: "Lukasz Zal".
std::string StoredAs(const textfit::Fitted& fitted);

// One stderr line per field whose text fitting changed or cut, however many files get it:
// `merlivaid3-cli: title stored as "Lukasz Zal"`.
class FitReport {
 public:
  void Report(const std::string& field, const textfit::Fitted& fitted);

 private:
  std::set<std::string> reported_;
};

}  // namespace cli
