#pragma once
#include <memory>
#include <unordered_set>

namespace mt {

class Texture;

// Something that draws a picture outside the scene's renderers (a UI image). The renderer puts
// the picture of every one there is, shown or not (a closed panel, a dialog, a scene still
// loading), on the GPU in its preparation slices once the renderers' own things are made, so a
// panel's pictures are not decoded and sent in the frame it first shows.
class TextureUser {
public:
    TextureUser();
    TextureUser(const TextureUser&);
    TextureUser& operator=(const TextureUser&) { return *this; }
    virtual ~TextureUser();

    // The picture it would draw now; nullptr for none.
    virtual const std::shared_ptr<Texture>* usedTexture() const = 0;

    static const std::unordered_set<const TextureUser*>& existing();
};

}  // namespace mt
