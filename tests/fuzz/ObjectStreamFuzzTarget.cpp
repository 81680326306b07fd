/*
 * Reads the input twice, once per registry, and takes only the second result through a write, read
 * and write cycle. A rejected input is a normal outcome as long as the failure is reported
 * properly.
 */
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <span>

#include "cloud/SaveGameData.h"
#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamReader.h"
#include "level/ObjectStreamWriter.h"

namespace mt {

void FuzzObjectStream(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // Neither the result nor the message of this read is checked; it only has to finish.
    std::string error;
    (void)ObjectStreamReader(LevelStreamRegistry()).ReadAs<GameLevelBinHolder>(bytes, &error);

    ObjectStreamResult first = ObjectStreamReader(GameStreamRegistry()).Read(bytes);
    if (!first) {
        if (first.error.empty() || first.root.has_value()) {
            std::fprintf(stderr, "a failed read must give a message and no graph\n");
            std::abort();
        }
        return;
    }
    const std::vector<std::uint8_t> written = ObjectStreamWriter::Write(*first.rootClass, first.rootClass->recordIn(first.root));
    ObjectStreamResult second = ObjectStreamReader(GameStreamRegistry()).Read(written);
    // The class descriptors are compared by address, so both reads must yield the same registered
    // class.
    if (!second || second.rootClass != first.rootClass) {
        std::fprintf(stderr, "the writer's output does not read back: %s\n", second.error.c_str());
        std::abort();
    }
    // Compared with the first writing, not with the input, which may hold the same graph in
    // another form.
    if (ObjectStreamWriter::Write(*second.rootClass, second.rootClass->recordIn(second.root)) != written) {
        std::fprintf(stderr, "writing what was read changed the bytes\n");
        std::abort();
    }
}

}  // namespace mt
