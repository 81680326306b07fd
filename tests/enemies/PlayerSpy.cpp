/*
 * One call list and one dead flag, shared by all spies.
 */
#include "PlayerSpy.h"

namespace mt::test {

std::vector<PlayerCall>& PlayerSpy::calls() {
    static std::vector<PlayerCall> list;
    return list;
}
bool& PlayerSpy::dead() {
    static bool flag = false;
    return flag;
}

}  // namespace mt::test
