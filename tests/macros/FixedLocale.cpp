// Every macro test runs with the same regional settings, whatever the machine's are.
#include <gtest/gtest.h>

#include "mpegmodel/Locale.h"

namespace {

class FixedLocale : public ::testing::Environment {
 public:
  void SetUp() override {
    mpeg::SetLocale(mpeg::LocaleSettings{",", ".", ":", "dd/MM/yyyy", "HH:mm:ss"});
  }
};

[[maybe_unused]] const auto* const kFixedLocale =
    ::testing::AddGlobalTestEnvironment(new FixedLocale);

}  // namespace
