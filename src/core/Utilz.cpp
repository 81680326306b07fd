/*
 * Pads numbers with zeros, choosing the prefix by comparison with 10 and 100.
 */
#include "core/Utilz.h"

namespace mt {

std::string Utilz::LevelNumString(int num) {
    if (num < 10) return std::string("00") + std::to_string(num);
    if (num < 100) return std::string("0") + std::to_string(num);
    return std::to_string(num);
}

}  // namespace mt
