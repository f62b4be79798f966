#pragma once

#include <QString>
#include <cstdint>

// The genre lookups of the editor, over the model's one genre table.

// The name of a code; "Other" for a code without a name.
QString GenreName(std::uint8_t code);
