#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SettingsStore.h"

namespace mt {

// Int arrays and bools on top of the store's int, float and string values.
//
// Encoding (chosen so the database reads plainly by hand):
//   int array: a string value of decimal ints separated by commas, no spaces: "0,12,-1".
//              The empty array is the empty string.
//   bool:      an int value, 1 for true and 0 for false; any non-zero int reads as true.
//
// A stored value that does not decode (another type, a bad number) is logged as a warning and
// reads as the default.
void SetIntArray(ISettingsStore& store, std::string_view key, const std::vector<int>& values);
// The default is `defaultSize` entries of `defaultValue`.
std::vector<int> GetIntArray(const ISettingsStore& store, std::string_view key, std::size_t defaultSize = 0,
                             int defaultValue = 0);

void SetBool(ISettingsStore& store, std::string_view key, bool value);
bool GetBool(const ISettingsStore& store, std::string_view key, bool defaultValue = false);

// Plain values that warn, as the arrays do, when the key holds another type; absent keys read
// as the default silently.
int GetCheckedInt(const ISettingsStore& store, std::string_view key, int defaultValue);
float GetCheckedFloat(const ISettingsStore& store, std::string_view key, float defaultValue);
// Nothing when the key is absent or holds another type.
std::optional<std::string> GetCheckedString(const ISettingsStore& store, std::string_view key);

// The string form of an int array, and its reverse (false when `text` is not one).
std::string EncodeIntArray(const std::vector<int>& values);
bool DecodeIntArray(std::string_view text, std::vector<int>& out);

}  // namespace mt
