/*
 * Builds the get and set functions through which an animation clip reads and writes a colour, a
 * float or a colour's alpha on an object's materials. Reading looks only at the first renderer's
 * shared material and returns false when there is none, leaving the output untouched. Writing goes
 * to every material of every renderer on the object. Single numbers travel in x of the vec4.
 */
#include "MaterialAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"

namespace mt {

namespace {

Renderer* FirstRenderer(GameObject& o) { return o.GetComponent<Renderer>(); }

// Writes go through materials() and reads through sharedMaterial(), so reading a property does not
// give a renderer its own copy.
template <class F>
void ForEachMaterial(GameObject& o, F&& f) {
    for (Renderer* r : o.GetComponents<Renderer>())
        for (Material* m : r->materials()) f(*m);
}

}  // namespace

PropertyBinding MaterialColorProperty(std::string name) {
    PropertyBinding b;
    b.name = "material." + name;
    b.get = [name](GameObject& o, glm::vec4& out) {
        Renderer* r = FirstRenderer(o);
        if (!r || !r->sharedMaterial()) return false;
        out = r->sharedMaterial()->GetColor(name);
        return true;
    };
    b.set = [name](GameObject& o, const glm::vec4& v) { ForEachMaterial(o, [&](Material& m) { m.SetColor(name, v); }); };
    return b;
}

PropertyBinding MaterialFloatProperty(std::string name) {
    PropertyBinding b;
    b.name = "material." + name;
    b.get = [name](GameObject& o, glm::vec4& out) {
        Renderer* r = FirstRenderer(o);
        if (!r || !r->sharedMaterial()) return false;
        out = glm::vec4(r->sharedMaterial()->GetFloat(name, 1.0f), 0.0f, 0.0f, 0.0f);
        return true;
    };
    b.set = [name](GameObject& o, const glm::vec4& v) { ForEachMaterial(o, [&](Material& m) { m.SetFloat(name, v.x); }); };
    return b;
}

PropertyBinding MaterialAlphaProperty(std::string colorName) {
    PropertyBinding b;
    b.name = "material." + colorName + ".a";
    b.get = [colorName](GameObject& o, glm::vec4& out) {
        Renderer* r = FirstRenderer(o);
        if (!r || !r->sharedMaterial()) return false;
        out = glm::vec4(r->sharedMaterial()->GetColor(colorName).a, 0.0f, 0.0f, 0.0f);
        return true;
    };
    b.set = [colorName](GameObject& o, const glm::vec4& v) {
        ForEachMaterial(o, [&](Material& m) {
            // Read again for each material so that each keeps its own rgb: (0.2, 0.5, 0.1, 1)
            // written with x = 0.3 becomes (0.2, 0.5, 0.1, 0.3).
            glm::vec4 c = m.GetColor(colorName);
            c.a = v.x;
            m.SetColor(colorName, c);
        });
    };
    return b;
}

}  // namespace mt
