#pragma once
#include <string_view>

namespace mt {

// The English language resource as it was when the game was built: the last fallback when the
// packaged one is missing or damaged.
std::string_view BuiltInEnglishXml();

}  // namespace mt
