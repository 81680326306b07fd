#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "level/ObjectStreamClass.h"

namespace mt {

// Writes one record graph as a binary object stream. The output is fully determined by the graph:
// ids in first-met order, breadth first, each class described once, each distinct text once.
class ObjectStreamWriter {
public:
    template <class T>
    static std::vector<std::uint8_t> Write(const T& root) {
        return Write(StreamTraits<T>::Class(), &root);
    }
    template <class T>
    static bool Write(const T& root, std::ostream& out) {
        return Write(StreamTraits<T>::Class(), &root, out);
    }

    static std::vector<std::uint8_t> Write(const StreamClass& cls, const void* root);
    static bool Write(const StreamClass& cls, const void* root, std::ostream& out);
};

}  // namespace mt
