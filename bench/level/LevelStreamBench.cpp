/*
 * Times writing a level to its binary form and reading it back, at several level sizes. MakeLevel
 * derives every field from loop indices and the kind tables, so a given size produces the same
 * level on each run. Encoding repeats the write in every iteration, while decoding prepares the
 * bytes once, untimed, and parses the same buffer again and again. Both relate their time to the
 * size of the encoded file.
 */
#include <benchmark/benchmark.h>

#include "level/BinaryLevelFile.h"
#include "level/KindTable.h"
#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamWriter.h"

namespace mt {
namespace {

// A level of about `objects` records spread over all 39 kinds the way the export writes them:
// group paths and object names shared per kind, patrols on bears and wolves, message ids on
// hints, now and then an absent slot.
GameLevelBinHolder MakeLevel(int objects) {
    GameLevelBinHolder h;
    h.levelNo = 50;
    // The remainder goes to the first kinds, one each. For 600 objects and 39 kinds, perKind is 15
    // and 15 are left over, so 15 kinds get 16 records and 24 get 15.
    const int perKind = objects / kBinaryKindCount;
    int n = 0;
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder) {
        // The result is dereferenced at once, so each kind in the member order needs an entry in
        // the kind table.
        const KindInfo& info = *FindKind(k.type);
        // k.array is a pointer to member that selects this kind's array in the holder. The emplace
        // makes the array present even if no record follows.
        auto& slots = (h.*k.array).emplace();
        const int count = perKind + (n++ < objects % kBinaryKindCount ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            LevelObject o;
            o.name = std::string(info.objectName);
            o.hierPath = std::string(info.groupPath);
            o.rotationName = std::string(info.rotationPart);
            o.posX = 0.37f * float(i) - 40.0f;
            o.posY = 0.01f * float(i % 17);
            o.posZ = 91.3f - 0.29f * float(i);
            o.rotX = 270.0f;
            // Steps of 53 degrees wrap within 0 to 359, so record 7 gets 371 - 360 = 11.
            o.rotY = float((i * 53) % 360);
            o.scale = 0.8f + 0.01f * float(i % 40);
            if (k.type == ObjectType::hints) o.id = 20 + i % 30;
            if (k.type == ObjectType::bears || k.type == ObjectType::wolfs) {
                o.waypoints.emplace();
                for (int w = 0; w < 4; ++w) o.waypoints->push_back(Waypoint{o.posX + float(w), 0.0f, o.posZ - float(w)});
            }
            slots.push_back(std::move(o));
        }
        // n already counts the current kind here, so the 10th, 20th and 30th kinds get one empty
        // slot on top of their share of the objects.
        if (n % 10 == 0) slots.emplace_back();
    }
    return h;
}

void BM_EncodeLevel(benchmark::State& state) {
    const GameLevelBinHolder level = MakeLevel(int(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = ObjectStreamWriter::Write(level);
        size = bytes.size();
        // Keeps the optimiser from discarding the encoded bytes, which nothing else reads.
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(size) * state.iterations());
    state.counters["file_bytes"] = double(size);
}

void BM_DecodeLevel(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = ObjectStreamWriter::Write(MakeLevel(int(state.range(0))));
    for (auto _ : state) {
        BinaryLevelResult r = DecodeBinaryLevel(bytes);
        if (!r) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.holder->levelNo);
    }
    state.SetBytesProcessed(std::int64_t(bytes.size()) * state.iterations());
    state.counters["file_bytes"] = double(bytes.size());
    // Time per object: flat across sizes when decoding is linear in the file.
    state.counters["per_object"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EncodeLevel)->Arg(5000)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeLevel)->Arg(600)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mt
