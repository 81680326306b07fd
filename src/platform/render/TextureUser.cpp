/*
 * Keeps the set of live TextureUser objects in engine state: each constructor, copying included,
 * adds the object's own address and the destructor removes it again.
 */
#include "TextureUser.h"

#include "../engine/Engine.h"

namespace mt {

namespace {
struct TextureUsers {
    std::unordered_set<const TextureUser*> existing;
};
}  // namespace

TextureUser::TextureUser() { EngineState<TextureUsers>().existing.insert(this); }
TextureUser::TextureUser(const TextureUser&) : TextureUser() {}
TextureUser::~TextureUser() { EngineState<TextureUsers>().existing.erase(this); }

const std::unordered_set<const TextureUser*>& TextureUser::existing() { return EngineState<TextureUsers>().existing; }

}  // namespace mt
