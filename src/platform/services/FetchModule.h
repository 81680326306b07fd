#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "platform/engine/Engine.h"

namespace mt {

// Runs the reads of PackagedFetch on worker threads and publishes them at the start of a frame.
// Publishing is deterministic: a fetch started in frame N becomes done at the start of frame
// N + 1 (waiting for its worker there if needed), whatever the speed of the disk.
class FetchModule : public EngineModule {
public:
    static constexpr int kOrder = 10;
    ~FetchModule() override;

    void BeginFrame() override;
    void Add(std::shared_ptr<PackagedFetch> fetch, std::string fullPath);
    // A fetch that fails without a read; it is published like any other.
    void AddFailed(std::shared_ptr<PackagedFetch> fetch, std::string error);
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Result {
        std::string error;
        std::vector<std::uint8_t> bytes;
    };
    struct Pending {
        std::shared_ptr<PackagedFetch> fetch;
        std::future<Result> result;   // invalid for a fetch that failed up front
        std::string error;
        std::uint64_t startFrame = 0;
    };
    std::vector<Pending> pending_;
    Engine* engine_ = nullptr;   // the engine this module belongs to (Start runs on it)
};

}  // namespace mt
