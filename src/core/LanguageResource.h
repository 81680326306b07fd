#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mt {

// The message table of one language resource ("locale/<code>/i18n_<code>.xml"); nullopt and
// `error` (naming `path`) when the text is not such a resource.
std::optional<std::map<int, std::string>> ParseLanguageResource(std::string_view text, const std::string& path,
                                                                 std::string& error);

}  // namespace mt
