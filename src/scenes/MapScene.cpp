// "Map": the wide forest picture with one marker per level on the places the picture was drawn
// for, a cursor on the current level, and the play and back buttons.
#include <pugixml.hpp>
#include <tuple>

#include "ambient/ButterflyTemplate.h"

#include "cameras/CameraController.h"
#include "cameras/CameraTemplates.h"
#include "core/CaptionFonts.h"
#include "core/Constants.h"
#include "core/Tags.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "scenes/PictureCard.h"
#include "scenes/SceneCommon.h"
#include "scenes/SceneParts.h"
#include "screens/LevelClicker.h"
#include "screens/MapController.h"
#include "screens/MenuWidgets.h"
#include "screens/TextMesh.h"

namespace mt {

namespace {

// The picture is 4096 x 1024 pixels; in the world it spans x 0..40 and y -5..5, so the camera's
// orthographic half height of 5 shows it top to bottom.
constexpr float kMapWidth = 40.0f;
constexpr float kMapHeight = 10.0f;
constexpr float kMarkerSize = 0.9f;
constexpr float kButterflyDepth = -0.6f;

std::shared_ptr<Material> Picture(const std::string& file) {
    auto material = Material::Create(glm::vec4(1.0f), BlendMode::AlphaBlend);
    if (std::optional<std::string> path = Files::PackagedPath("textures/" + file)) material->texture = Texture::Load(*path);
    if (!material->texture) Log::Warning("Missing picture " + file);
    return material;
}

GameObject& Quad(GameObject& o, const std::string& file, glm::vec2 size) {
    o.AddComponent<MeshRenderer>(PictureCard(size), Picture(file));
    return o;
}

// The marker grows a little while its level is the chosen one.
std::shared_ptr<const AnimatorController> MarkerController() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto pulse = std::make_shared<AnimationClip>("MarkerSelected");
        pulse->AddScale("", 0.0f, glm::vec3(1.0f));
        pulse->AddScale("", 0.4f, glm::vec3(1.15f));
        pulse->AddScale("", 0.8f, glm::vec3(1.0f));
        pulse->loop = true;
        auto c = std::make_shared<AnimatorController>("MapMarker");
        c->AddBool("Selected");
        c->AddState("Idle");
        c->AddState("Selected", pulse);
        c->AddTransition("Idle", "Selected").If("Selected");
        c->AddTransition("Selected", "Idle").IfNot("Selected");
        return c;
    }();
    return shared;
}

struct MarkerPlace {
    int level = 0;
    float u = 0.0f, v = 0.0f;
};

std::vector<MarkerPlace> ReadMarkerPlaces() {
    std::vector<MarkerPlace> places;
    std::optional<std::string> path = Files::PackagedPath("textures/map/markers.xml");
    pugi::xml_document doc;
    if (!path || !doc.load_file(path->c_str())) {
        Log::Error("Cannot read the map's level places (textures/map/markers.xml)");
        return places;
    }
    for (pugi::xml_node m : doc.child("markers").children("marker"))
        places.push_back({m.attribute("level").as_int(), m.attribute("u").as_float(), m.attribute("v").as_float()});
    return places;
}

glm::vec3 WorldOf(float u, float v, float z) { return {u * kMapWidth, (0.5f - v) * kMapHeight, z}; }

}  // namespace

namespace {

void BuildMapPicture(Scene& scene, MapController& map) {
    GameObject& picture = scene.CreateObject("MapPicture");
    picture.transform().SetPosition({kMapWidth * 0.5f, 0.0f, 0.0f});
    Quad(picture, "map/map.png", {kMapWidth, kMapHeight});
    // The left border: the camera starts where these just leave its view.
    for (float y : {-4.0f, 0.0f, 4.0f}) {
        GameObject& border = scene.CreateObject("CameraInvisible");
        border.SetTag(Tags::CameraInvisible);
        // A hair inside the picture: where they just leave the view, none of the background shows.
        border.transform().SetPosition({0.01f, y, 0.0f});
    }
    GameObject& end = scene.CreateObject("MapEnd");
    end.transform().SetPosition({kMapWidth + kMapHeight * 0.5f, 0.0f, 0.0f});
    Quad(end, "map/map_end.png", {kMapHeight, kMapHeight});
    end.SetActive(false);
    map.mapEnd = &end;

    GameObject& fullStar = scene.CreateTemplate("FullStar");
    Quad(fullStar, "ui/star_full.png", {0.3f, 0.3f});
    GameObject& emptyStar = scene.CreateTemplate("EmptyStar");
    Quad(emptyStar, "ui/star_empty.png", {0.3f, 0.3f});
    map.fullStar = &fullStar;
    map.emptyStar = &emptyStar;
}

// In front of the markers, which lie just in front of the picture: the clicker moves the cursor
// only in x and y.
void BuildCursor(Scene& scene) {
    GameObject& cursor = scene.CreateObject("Cursor");
    cursor.SetTag(Tags::Cursor);
    cursor.transform().SetPosition({0.0f, 0.0f, -0.3f});
    Quad(cursor, "ui/cursor.png", {0.8f, 1.0f});
    cursor.AddComponent<Cursor>();
}

GameObject& BuildMarkers(Scene& scene, MapController& map, Transform& ui) {
    GameObject& labels = GameObject::Create("MarkerLabels", &ui);
    labels.AddComponent<ui::RectTransform>().Stretch();
    GameObject& points = scene.CreateObject("LevelPoints");
    map.levelPoints = &points;
    const auto markerMesh = PictureCard({kMarkerSize, kMarkerSize});
    const auto markerPicture = Picture("ui/level_marker.png");
    const auto lockMesh = PictureCard({kMarkerSize * 0.6f, kMarkerSize * 0.6f});
    const auto lockPicture = Picture("ui/lock.png");
    for (const MarkerPlace& place : ReadMarkerPlaces()) {
        GameObject& m = GameObject::Create("Level" + std::to_string(place.level), &points.transform());
        m.transform().SetPosition(WorldOf(place.u, place.v, -0.1f));
        m.AddComponent<MeshRenderer>(markerMesh, markerPicture);
        m.AddComponent<BoxCollider>().size = {kMarkerSize, kMarkerSize, 0.1f};
        m.AddComponent<Animator>(MarkerController());
        GameObject& lock = GameObject::Create("Lock", &m.transform());
        lock.transform().SetLocalPosition({0.0f, 0.0f, -0.05f});
        lock.AddComponent<MeshRenderer>(lockMesh, lockPicture);
        lock.SetActive(false);
        // The number with its shadow a little down and right, both on the canvas over the marker.
        for (auto [name, colour, offset] : {std::tuple{"Shadow", glm::vec4(0.1f, 0.15f, 0.08f, 0.8f), glm::vec2(3, -3)},
                                            std::tuple{"Number", glm::vec4(1.0f, 0.98f, 0.9f, 1.0f), glm::vec2(0, 0)}}) {
            GameObject& t = GameObject::Create(name, &m.transform());
            // Appended piece by piece: GCC 12 at -O3 warns falsely about "L" + std::to_string(...).
            std::string labelName = "L";
            labelName += std::to_string(place.level);
            labelName += name;
            ui::Text& label = menu_ui::Label(labels.transform(), labelName, {0, 0}, {120, 70}, 40);
            label.color = colour;
            TextMesh& mesh = t.AddComponent<TextMesh>();
            mesh.label = &label;
            mesh.screenOffset = offset;
        }
        LevelClicker& clicker = m.AddComponent<LevelClicker>();
        clicker.levelNumber = place.level;
        clicker.mapLock = &lock;
    }
    return points;
}

CameraController& BuildMapView(Scene& scene, GameObject& canvas, GameObject& points) {
    GameObject& camera = BuildMapSceneCamera(scene, kMapHeight * 0.5f);
    camera.transform().SetPosition({9.0f, 0.0f, -10.0f});
    CameraController& cam = *camera.GetComponent<CameraController>();
    cam.levelPoints = &points;
    cam.touchPad = &BuildSwipePad(canvas, 0.5f);
    cam.moveIfInvisible = true;
    return cam;
}

void BuildMapButtons(MapController& map, CameraController& cam, Transform& ui) {
    MapController* m = &map;
    // The map keeps the arrows and Enter for its markers: these two answer to the pointer, to
    // Enter (play) and to the back key through the controller.
    ui::Button& play = menu_ui::Button(ui, "PlayButton", {800, -400}, {200, 200}, "button_play.png");
    play.onClick.AddListener([m] { m->PlayButtonClicked(); });
    play.navigable = false;
    ui::Button& back = menu_ui::Button(ui, "BackButton", {-840, -420}, {150, 150}, "button_back.png");
    back.onClick.AddListener([m] { m->BackButtonClicked(); });
    back.navigable = false;
    ui::Text& continueText = menu_ui::Label(ui, "ContinueText", {0, 300}, {1200, 120}, 64);
    continueText.gameObject().SetActive(false);
    map.continueText = &continueText;
    cam.mapEndText = &continueText.gameObject();

    GameObject& preload = menu_ui::Panel(ui, "PreloadPanel", {0, 0}, {900, 400});
    preload.AddComponent<ui::Modal>();   // nothing else answers while the next scene loads
    map.loadingText = &menu_ui::Label(preload.transform(), "LoadingText", {0, 70}, {800, 100}, 56);
    map.preloadText = &menu_ui::Label(preload.transform(), "PreloadText", {0, -70}, {800, 100}, 56);
    preload.SetActive(false);
    map.preloadPanel = &preload;
}

// A few butterflies over the picture, in front of the markers, inside the picture's edges.
void BuildMapButterflies(Scene& scene) {
    const std::tuple<const char*, glm::vec3> walls[] = {{Tags::wallLeft, {0.8f, 0.0f, kButterflyDepth}},
                                                        {Tags::wallRight, {kMapWidth - 0.8f, 0.0f, kButterflyDepth}},
                                                        {Tags::wallDown, {kMapWidth * 0.5f, -kMapHeight * 0.5f + 0.8f, kButterflyDepth}},
                                                        {Tags::wallUp, {kMapWidth * 0.5f, kMapHeight * 0.5f - 0.8f, kButterflyDepth}}};
    for (const auto& [tag, at] : walls) {
        GameObject& w = scene.CreateObject(tag);
        w.SetTag(tag);
        w.transform().SetPosition(at);
    }
    GameObject& butterfly = BuildButterflyTemplate(scene, true, 1.2f, 3.0f);
    butterfly.transform().SetLocalScale(glm::vec3(1.6f));
    GameObject& butterflies = scene.CreateObject("Butterflies");
    for (glm::vec2 at : {glm::vec2(4.0f, 2.5f), glm::vec2(13.0f, -1.0f), glm::vec2(22.0f, 3.0f), glm::vec2(31.0f, 0.5f)}) {
        GameObject& b = Instantiate(butterfly, &butterflies.transform());
        b.transform().SetPosition({at.x, at.y, kButterflyDepth});
        b.transform().SetEulerAngles({270.0f, 0.0f, 0.0f});
    }
}

}  // namespace

void BuildMap(SceneBuild& build) {
    Scene& scene = build.scene();
    EnsurePersistentObjects(scene);
    AddSceneMusic(scene, "menu.ogg", false);
    // The picture is seen face on, in even light, without haze.
    RenderSettings::Reset();
    RenderSettings::Current().fog = false;
    RenderSettings::Current().ambientLight = glm::vec3(0.45f);
    GameObject& light = scene.CreateObject("Light");
    light.AddComponent<Light>().intensity = 0.6f;

    GameObject& gc = AddSceneController(scene);
    gc.SetActive(false);
    MapController& map = gc.AddComponent<MapController>();

    BuildMapPicture(scene, map);
    GameObject& canvas = menu_ui::Canvas(scene, "MapCanvas");
    Transform& ui = canvas.transform();
    BuildCursor(scene);
    GameObject& points = BuildMarkers(scene, map, ui);
    CameraController& cam = BuildMapView(scene, canvas, points);
    BuildMapButtons(map, cam, ui);
    menu_ui::PinToEdges(ui);   // play and back keep to their corners on a screen of any shape
    BuildMapButterflies(scene);

    ButtonSound& click = AddButtonSound(scene);
    ClickOnAllButtons(click, scene, true);
    ClickOnKeys(click, map.onKeyAction, true);

    const CaptionFonts fonts = CaptionFonts::Defaults();
    map.normalFont = fonts.normalFont;
    map.cnFont = fonts.cnFont;
    map.jaFont = fonts.jaFont;
    map.koFont = fonts.koFont;
    gc.SetActive(true);
}

}  // namespace mt
