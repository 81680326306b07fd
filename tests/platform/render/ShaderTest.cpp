/*
 * Writes each shader program's vertex and fragment text to a file and runs glslangValidator on it,
 * with the tool's output as the failure message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/render/Shaders.h"

namespace mt {
namespace {

// Mesa accepts more than phone drivers do, so every program is also run through the reference
// compiler as GLSL ES 3.00.
TEST(ShaderTest, EveryProgramIsValidGlslEs300) {
    ASSERT_EQ(std::system("glslangValidator --version > /dev/null 2>&1"), 0) << "glslangValidator missing (scripts/setup)";
    std::string dir = std::getenv("MOSSYTRAIL_DATA_DIR") ? std::getenv("MOSSYTRAIL_DATA_DIR") : "/tmp";
    std::system(("mkdir -p '" + dir + "'").c_str());
    ASSERT_GE(ShaderSources().size(), 5u);
    for (const auto& s : ShaderSources()) {
        for (auto [stage, text] : {std::pair{"vert", &s.vertex}, {"frag", &s.fragment}}) {
            SCOPED_TRACE(s.name + "." + stage);
            // rfind from position 0 tests for a prefix: the version line must come first in a GLSL
            // ES 3.00 source.
            EXPECT_EQ(text->rfind("#version 300 es\n", 0), 0u);
            // The validator takes the stage from the file's extension, .vert or .frag.
            std::string path = dir + "/" + s.name + "." + stage;
            std::ofstream(path) << *text;
            std::string cmd = "glslangValidator '" + path + "' 2>&1";
            FILE* p = popen(cmd.c_str(), "r");
            ASSERT_TRUE(p);
            std::string out;
            std::array<char, 512> buf;
            while (fgets(buf.data(), int(buf.size()), p)) out += buf.data();
            // The pipe is read to its end first. pclose then waits for the validator and returns
            // its exit status.
            int rc = pclose(p);
            EXPECT_EQ(rc, 0) << out;
        }
    }
}

}  // namespace
}  // namespace mt
