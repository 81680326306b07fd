#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace mt {

// mossytrail-level: dump FILE | encode JSON_FILE OUT_FILE | check FILE. Returns the exit code:
// 0 done, 1 unreadable or invalid input, 2 wrong usage.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mt
