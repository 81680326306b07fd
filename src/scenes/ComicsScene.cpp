// "Comics": the nine wordless pages before the first level, each a card filling the view, with
// the comic's own soundtrack; the level loads behind a percentage panel when it ends.
#include <string>

#include "ambient/ObjectFadeOut.h"
#include "core/Tags.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Files.h"
#include "platform/ui/Text.h"
#include "scenes/PictureCard.h"
#include "scenes/SceneCommon.h"
#include "scenes/SceneParts.h"
#include "screens/ComicsAnimation.h"
#include "screens/ComicsController.h"
#include "screens/MenuWidgets.h"

namespace mt {

namespace {

// A page is 1280 x 720; in the world 16 x 9, seen whole by an orthographic half height of 4.5.
constexpr glm::vec2 kPageSize{16.0f, 9.0f};

// Each "PlanN" trigger slowly pushes into page N, so a still page still moves a little.
std::shared_ptr<const AnimatorController> ComicController() {
    // Built on the first call and shared by later builds of the scene, so nothing may change it
    // per scene.
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>("Comic");
        c->AddState("Page1");
        // Starts at 2 because the first page has no trigger and no push. For n = 2 the trigger is
        // "Plan2", the animated child "plan2" and the state "Page2"; the case matters, since the
        // clip finds its page by the object name that BuildComics gives it.
        for (int n = 2; n <= 9; ++n) {
            const std::string trigger = "Plan" + std::to_string(n);
            const std::string page = "plan" + std::to_string(n);
            auto push = std::make_shared<AnimationClip>("Push" + std::to_string(n));
            push->AddScale(page, 0.0f, glm::vec3(1.0f));
            // Growing from the centre to 1.06 makes a 16 wide page 16.96 wide, so 0.48 slides out
            // of view on each side and no edge of the page ever shows. Depth stays at 1.
            push->AddScale(page, 5.0f, glm::vec3(1.06f, 1.06f, 1.0f));
            c->AddTrigger(trigger);
            const std::string state = "Page" + std::to_string(n);
            c->AddState(state, push);
            // Leaving from any state means the order of the pages is decided by whoever sets the
            // triggers, not by this controller.
            c->AddAnyStateTransition(state).If(trigger);
        }
        return c;
    }();
    return shared;
}

GameObject& Card(Transform& parent, const std::string& name, std::shared_ptr<Texture> texture, glm::vec4 colour,
                 float z) {
    GameObject& card = GameObject::Create(name, &parent);
    // The camera looks along +z, so a smaller z lies nearer to it and covers the cards behind.
    card.transform().SetLocalPosition({0.0f, 0.0f, z});
    // Each card gets a material of its own, so fading one page leaves the others alone; without
    // alpha blending a fade could not show what lies behind.
    auto material = Material::Create(colour, BlendMode::AlphaBlend);
    material->texture = std::move(texture);
    card.AddComponent<MeshRenderer>(PictureCard(kPageSize), material);
    return card;
}

}  // namespace

void BuildComics(SceneBuild& build) {
    Scene& scene = build.scene();
    EnsurePersistentObjects(scene);
    RenderSettings::Reset();
    RenderSettings::Current().fog = false;
    RenderSettings::Current().ambientLight = glm::vec3(0.45f);
    scene.CreateObject("Light").AddComponent<Light>().intensity = 0.6f;

    GameObject& gc = AddSceneController(scene);
    // Kept inactive until the end of the build, so the controller does not start before its panel
    // and texts are set.
    gc.SetActive(false);
    AudioSource& track = gc.AddComponent<AudioSource>(PackagedClip("music/comics.ogg"));
    track.outputGroup = MixerGroup("Music");
    ComicsController& controller = gc.AddComponent<ComicsController>();

    GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 0.0f, -10.0f});
    Camera& cam = camera.AddComponent<Camera>();
    cam.orthographic = true;
    // With no perspective, the small depth offsets between the pages do not change their size on
    // screen.
    cam.orthographicSize = kPageSize.y * 0.5f;
    cam.backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};

    // Earlier pages lie in front and fade away to show the next; the dark plane lies between the
    // eighth page and the last, which it uncovers as it fades.
    GameObject& comicObject = scene.CreateObject("Comic");
    // Inactive for the same reason: the page handles and the dark plane are filled in below.
    comicObject.SetActive(false);
    comicObject.AddComponent<Animator>(ComicController());
    ComicsAnimation& comic = comicObject.AddComponent<ComicsAnimation>();
    // Addresses of the nine separate handles, in page order, so that the loop can fill them by
    // index.
    Handle<GameObject>* plans[9] = {&comic.plan1, &comic.plan2, &comic.plan3, &comic.plan4, &comic.plan5,
                                    &comic.plan6, &comic.plan7, &comic.plan8, &comic.plan9};
    for (int i = 0; i < 9; ++i) {
        const std::string file = "comics/page" + std::to_string(i + 1) + ".png";
        std::optional<std::string> path = Files::PackagedPath(file);
        std::shared_ptr<Texture> texture = path ? Texture::Load(*path) : nullptr;
        // A missing picture only warns: the page is still made, untextured, so every handle is set
        // and the sequence keeps its nine steps.
        if (!texture) Log::Warning("Missing comic page " + file);
        GameObject& page = Card(comicObject.transform(), "plan" + std::to_string(i + 1), texture, glm::vec4(1.0f),
                                0.01f * float(i) + (i == 8 ? 0.01f : 0.0f));
        page.AddComponent<ObjectFadeOut>().hasColor = true;
        // Only the first two pages start active: page 2 has to be there already when page 1 fades
        // away over it.
        page.SetActive(i < 2);
        *plans[i] = &page;
    }
    // Page 8 lies at 0.07 and page 9 at 0.08 + 0.01 = 0.09, so 0.085 falls between them. Without
    // the extra step for the last page, the plane would lie behind it and uncover nothing.
    GameObject& dark = Card(comicObject.transform(), "DarkPlane", nullptr, glm::vec4(0, 0, 0, 1), 0.085f);
    dark.AddComponent<ObjectFadeOut>().hasColor = true;
    comic.darkPlane = &dark;

    GameObject& canvas = menu_ui::Canvas(scene, "ComicsCanvas");
    GameObject& preload = menu_ui::Panel(canvas.transform(), "PreloadPanel", {0, 0}, {900, 400});
    controller.preloadCaption = &menu_ui::Label(preload.transform(), "LoadingCaption", {0, 70}, {800, 100}, 56);
    controller.preloadText = &menu_ui::Label(preload.transform(), "PreloadText", {0, -70}, {800, 100}, 56);
    preload.SetActive(false);
    controller.preloadPanel = &preload;

    // From here on both objects may run: all their references are set. Anything new that they need
    // must be assigned above.
    gc.SetActive(true);
    comicObject.SetActive(true);
}

}  // namespace mt
