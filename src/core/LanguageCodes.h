#pragma once
#include <string>

namespace mt {

enum class SystemLanguage;

// The display language for a device language: one of the 17 codes, "en" for any other.
std::string LanguageCodeFor(SystemLanguage language);

}  // namespace mt
