#pragma once
#include <cstddef>
#include <cstdint>

namespace mt {

// Feeds one input to the object-stream reader the way the game does (level classes only, and
// every stored class), and checks that whatever reads is written back canonically: reading the
// written bytes and writing again gives the same bytes. Aborts on a broken invariant.
void FuzzObjectStream(const std::uint8_t* data, std::size_t size);

}  // namespace mt
