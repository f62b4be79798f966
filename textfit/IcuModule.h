#pragma once

#include "textfit/CodePage.h"
#include "textfit/IcuFit.h"

namespace textfit {

// The functions of the ICU module, loaded on the first call.
struct IcuFunctions {
  MerlivaIcuFit fit;
  MerlivaIcuDecode decode;
};
const IcuFunctions& IcuModule();

// ICU's name of the converter of a code page.
const char* ConverterName(CodePage page);

}  // namespace textfit
