#pragma once
#include <any>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>

#include "level/ObjectStreamClass.h"

namespace mt {

// The outcome of one read: the root record, or an error message and nothing else.
struct ObjectStreamResult {
    const StreamClass* rootClass = nullptr;
    std::any root;
    std::string error;

    explicit operator bool() const { return rootClass != nullptr; }

    template <class T>
    T* As() {
        return rootClass == &StreamTraits<T>::Class() ? std::any_cast<T>(&root) : nullptr;
    }
};

// Reads one binary object stream into the registered records.
//
// Input comes from the package and from the cloud, so it is treated as hostile: every length and
// count is checked against the bytes that remain before anything is allocated, the records built
// from the stream may take at most a fixed multiple of its size, and nesting is bounded, so any
// input either reads or fails with a message, in time and memory proportional to its size.
class ObjectStreamReader {
public:
    explicit ObjectStreamReader(const ObjectStreamRegistry& registry) : registry_(&registry) {}

    ObjectStreamResult Read(std::span<const std::uint8_t> bytes) const;
    ObjectStreamResult Read(std::istream& in) const;

    // Reads and checks that the root is a T; a root of another class is an error.
    template <class T>
    std::optional<T> ReadAs(std::span<const std::uint8_t> bytes, std::string* error) const {
        ObjectStreamResult r = Read(bytes);
        if (T* root = r.As<T>()) return std::move(*root);
        if (error) *error = r ? RootMismatch(*r.rootClass, StreamTraits<T>::Class()) : std::move(r.error);
        return std::nullopt;
    }

    static std::string RootMismatch(const StreamClass& found, const StreamClass& expected);

    // Records built from a stream of n bytes may take at most this many bytes of memory.
    static std::size_t AllocationBudget(std::size_t streamSize);

private:
    const ObjectStreamRegistry* registry_;
};

}  // namespace mt
