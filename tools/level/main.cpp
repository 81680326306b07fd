/*
 * Hands the arguments after the program name to RunLevelTool and returns its code.
 */
#include <iostream>

#include "LevelTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return mt::RunLevelTool(args, std::cout, std::cerr);
}
