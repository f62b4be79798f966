#pragma once

// The platform layer: every call to the system goes through it. Files and the file system,
// paths, and the rest of the system (locale, clock, the hooks a window gives).
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/System.h"
