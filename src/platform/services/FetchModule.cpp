#include "FetchModule.h"

#include <system_error>

#include "platform/engine/Log.h"

namespace mt {

FetchModule::~FetchModule() {
    // Let the workers finish before the results they write into go away.
    for (Pending& p : pending_)
        if (p.result.valid()) p.result.wait();
}

void FetchModule::Add(std::shared_ptr<PackagedFetch> fetch, std::string fullPath) {
    Pending p;
    p.fetch = std::move(fetch);
    engine_ = &Engine::Current();
    p.startFrame = engine_->time().frameCount;
    try {
        p.result = std::async(std::launch::async, [path = std::move(fullPath)]() {
            Result r;
            if (auto bytes = Files::ReadBytes(path))
                r.bytes = std::move(*bytes);
            else
                r.error = "cannot read " + path;
            return r;
        });
    } catch (const std::system_error& e) {
        p.error = std::string("cannot start the read: ") + e.what();
    }
    pending_.push_back(std::move(p));
}

void FetchModule::AddFailed(std::shared_ptr<PackagedFetch> fetch, std::string error) {
    Pending p;
    p.fetch = std::move(fetch);
    engine_ = &Engine::Current();
    p.startFrame = engine_->time().frameCount;
    p.error = std::move(error);
    pending_.push_back(std::move(p));
}

void FetchModule::BeginFrame() {
    // frameCount was already advanced for the frame now starting, so anything started in an
    // earlier frame (or between frames) is due; anything started earlier in this one is not.
    if (pending_.empty()) return;
    std::uint64_t frame = engine_->time().frameCount;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Pending& p = pending_[i];
        if (p.startFrame >= frame) {
            if (kept != i) pending_[kept] = std::move(p);
            ++kept;
            continue;
        }
        PackagedFetch& f = *p.fetch;
        if (p.result.valid()) {
            Result r = p.result.get();
            f.error_ = std::move(r.error);
            f.bytes_ = std::move(r.bytes);
        } else {
            f.error_ = std::move(p.error);
        }
        f.done_ = true;
    }
    pending_.resize(kept);
}

std::shared_ptr<PackagedFetch> PackagedFetch::Start(const std::string& relativePath) {
    auto fetch = std::make_shared<PackagedFetch>();
    fetch->path_ = relativePath;
    if (!Engine::HasCurrent()) {
        // No frame loop to publish it: fail at once rather than never.
        Log::Error("Packaged fetch of \"" + relativePath + "\" without a running engine");
        fetch->error_ = "no engine is running";
        fetch->done_ = true;
        return fetch;
    }
    FetchModule& module = Engine::Current().Module<FetchModule>();
    std::optional<std::string> full = Files::PackagedPath(relativePath);
    if (!full)
        module.AddFailed(fetch, "\"" + relativePath + "\" is not a path inside the packaged data");
    else
        module.Add(fetch, *full);
    return fetch;
}

}  // namespace mt
