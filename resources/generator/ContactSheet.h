// One PNG showing every picture of a pack, each labelled with its path, for
// reviewing the art at a glance.
#pragma once

#include "Manifest.h"

#include <string>

namespace respack {

// Pictures whose path contains `only` (all when empty), from the pack folder.
// Missing or unreadable files show as a red cell so they cannot be overlooked.
void writeContactSheet(const Manifest& manifest, const std::string& packDir, const std::string& file,
                       const std::string& only);

}  // namespace respack
