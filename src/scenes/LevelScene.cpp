// "Level": the one scene every level is built in. Everything the level data does not place is
// assembled here: the controller with its templates and groups, the player character, the exit,
// the cameras, the light and the level's screen.
#include <glm/glm.hpp>

#include "ambient/ButterflyTemplate.h"

#include "ambient/ForestBackdrop.h"
#include "ambient/WaterSurface.h"
#include "cameras/CameraFly.h"
#include "cameras/CameraTemplates.h"
#include "cameras/FollowPlayer.h"
#include "cameras/MapCamera.h"
#include "core/CaptionFonts.h"
#include "core/Constants.h"
#include "core/Tags.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/LevelManager.h"
#include "core/Messages.h"
#include "enemies/EnemyTemplates.h"
#include "level/KindTable.h"
#include "level/LevelController.h"
#include "scenes/LevelTemplates.h"
#include "outcome/GoalManager.h"
#include "outcome/OutcomeTemplates.h"
#include "outcome/ScoreManager.h"
#include "photo/PhotoCamera.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/ControlTemplates.h"
#include "player/MagicPanel.h"
#include "player/PlaceTemplates.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "player/PlayerTemplate.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"
#include "scenes/SceneParts.h"
#include "screens/MainMenuSceneUi.h"
#include "screens/MapViewAnimation.h"
#include "screens/MenuWidgets.h"
#include "screens/PauseManager.h"
#include "screens/Settings.h"

namespace mt {

namespace {

using menu_ui::Button;
using menu_ui::Label;
using menu_ui::Panel;

// The playing view: behind the start and above it, looking down the trail (+z) so that screen
// right is world +x and screen up is world +z. Low enough to see the character's face.
constexpr glm::vec3 kPlayingViewPosition{0.0f, 7.5f, -7.0f};
constexpr glm::vec3 kPlayingViewRotation{48.0f, 0.0f, 0.0f};
// The character's fixed start: the ball (radius 0.5) resting on the ground slab's top at 0.02, so
// it does not sink into the ground and climb out of it during the opening close-up.
constexpr glm::vec3 kPlayerStart{0.0f, 0.52f, 0.0f};
constexpr glm::vec3 kExitParking{0.0f, -50.0f, 0.0f};
// The opening close-up looks along -x from the character's right, pitched down (the fly-over's
// fixed angles), set back from this point along the playing view's forward: so the point lies
// beside and ahead of the character, and the close-up shows it whole, a little left of the
// middle, turned towards the camera.
constexpr glm::vec3 kViewCamPosition{2.9f, 0.8f, 1.75f};
// The meadow's grass from the models is a bright lime under the warm sun; this brings it to the
// palette's moss greens.
constexpr glm::vec4 kGrassTint{0.62f, 0.74f, 0.9f, 1.0f};

template <class F>
ui::Button& Wired(ui::Button& b, F&& f) {
    b.onClick.AddListener(std::forward<F>(f));
    return b;
}

// A warm late afternoon in the forest: golden sun from the left behind the camera, green-gold
// fill from the canopy, a hazy gold distance.
Light& ForestLight(Scene& scene) {
    RenderSettings::Reset();
    RenderSettings::Current().ambientLight = {0.42f, 0.40f, 0.30f};
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = {0.78f, 0.80f, 0.58f};
    RenderSettings::Current().fogStartDistance = 22.0f;
    RenderSettings::Current().fogEndDistance = 60.0f;
    RenderSettings::Current().shadowDistance = 40.0f;

    GameObject& sun = scene.CreateObject("Sun");
    sun.transform().SetEulerAngles({48.0f, 35.0f, 0.0f});
    Light& light = sun.AddComponent<Light>();
    light.color = {1.0f, 0.90f, 0.70f};
    light.intensity = 1.05f;
    light.shadows = LightShadows::Soft;
    light.shadowStrength = 0.6f;
    return light;
}

// What the level scene adds to the kinds' templates: trees, bushes and stumps fade while they
// stand between the camera and the character; water moves; butterflies wander; the ground's grass is toned down.
void FitPlayTemplates(Scene& scene, LevelKindObjects& t) {
    auto at = [&t](ObjectType type) -> GameObject*& { return t[static_cast<int>(type)]; };
    for (ObjectType tree : {ObjectType::firs, ObjectType::fir2s, ObjectType::tree1s, ObjectType::tree2s,
                            ObjectType::bushes, ObjectType::stumps})
        if (GameObject* tpl = at(tree)) AddTreeTransparency(*tpl, {0.0f, 1.0f, 0.0f}, {2.5f, 2.0f, 2.5f});
    // Rivers, swamps and ponds: small waves run over their surfaces.
    for (ObjectType water : {ObjectType::rivers, ObjectType::swamps, ObjectType::waters})
        if (GameObject* tpl = at(water))
            for (MeshRenderer* r : tpl->GetComponentsInChildren<MeshRenderer>(true))
                if (r->gameObject().name() == "Surface") r->gameObject().AddComponent<WaterSurface>();
    // Copies start switched off: a butterfly reads its flight area from the wall markers when it
    // wakes, and the markers stand on the walls only once the level is built.
    GameObject& butterfly = BuildButterflyTemplate(scene, false);
    butterfly.SetActive(false);
    at(ObjectType::butterflies) = &butterfly;
    if (GameObject* ground = at(ObjectType::cubes))
        for (MeshRenderer* r : ground->GetComponentsInChildren<MeshRenderer>(true))
            for (const std::shared_ptr<Material>& m : r->sharedMaterials())
                if (m) m->color *= kGrassTint;
}

// The four markers the butterflies turn at; the level places them on its walls once built.
struct WallMarkers {
    GameObject *left = nullptr, *right = nullptr, *down = nullptr, *up = nullptr;
};
WallMarkers BuildWallMarkers(Scene& scene) {
    auto marker = [&scene](const char* tag) {
        GameObject& m = scene.CreateObject(tag);
        m.SetTag(tag);
        return &m;
    };
    return {marker(Tags::wallLeft), marker(Tags::wallRight), marker(Tags::wallDown), marker(Tags::wallUp)};
}

// An icon with its magic's amount (0..100) below it; hidden until the magic is granted.
struct MagicGauge {
    GameObject* icon = nullptr;
    ui::Slider* slider = nullptr;
};
MagicGauge Gauge(Transform& parent, const std::string& name, glm::vec2 pos, const char* art) {
    MagicGauge g;
    GameObject& icon = Panel(parent, name + "Icon", pos, {90, 90}, art);
    g.slider = &menu_ui::Slider(icon.transform(), name + "Slider", {150, 0}, 200);
    g.slider->SetMinValue(0.0f);
    g.slider->SetMaxValue(100.0f);
    g.slider->interactable = false;
    icon.SetActive(false);
    g.icon = &icon;
    return g;
}

struct LevelUi {
    GameObject* canvas = nullptr;
    GameObject* uiPanel = nullptr;
    GameObject* pauseButton = nullptr;
    GameObject* mapButton = nullptr;
    GameObject* cameraButton = nullptr;
    GameObject* hintLine = nullptr;
    ui::Text* hintText = nullptr;
    GameObject* startHint = nullptr;
    ui::Text* startText = nullptr;
    GameObject* preloadScreen = nullptr;
    ui::Text* loadingCaption = nullptr;
    GameObject* loadFailed = nullptr;
    ui::Text* loadFailedCaption = nullptr;
    ui::Button* loadFailedButton = nullptr;
    LevelManager* levelLabel = nullptr;
    ScoreManager* score = nullptr;
    ui::Slider* health = nullptr;
    MagicGauge defence, water, map;
    ui::Image* damageImage = nullptr;
    MagicPanelParts magicPanel;
    Animator* exitShadow = nullptr;
    LevelControls controls;
    GameObject* initControls = nullptr;
};

LevelUi BuildHud(Scene& scene) {
    LevelUi u;
    GameObject& canvas = menu_ui::Canvas(scene, "LevelCanvas");
    u.canvas = &canvas;
    Transform& root = canvas.transform();

    // The red flash of a hit lies under everything else.
    GameObject& damage = menu_ui::Backdrop(root, "DamageImage", glm::vec4(0.0f));
    u.damageImage = damage.GetComponent<ui::Image>();
    u.damageImage->raycastTarget = false;

    GameObject& panel = GameObject::Create("UI_Panel", &root);
    panel.AddComponent<ui::RectTransform>().Stretch();
    u.uiPanel = &panel;
    Transform& hud = panel.transform();
    u.score = &BuildScoreLabel(panel);

    GameObject& healthIcon = Panel(hud, "HealthIcon", {-330, 470}, {80, 80}, "icon_health.png");
    u.health = &menu_ui::Slider(healthIcon.transform(), "HealthSlider", {250, 0}, 400);
    u.health->SetMinValue(0.0f);
    u.health->SetMaxValue(100.0f);
    u.health->SetValue(100.0f);
    u.health->interactable = false;
    u.defence = Gauge(hud, "Defence", {-840, 300}, "icon_shield.png");
    u.water = Gauge(hud, "Water", {-840, 190}, "icon_water.png");
    u.map = Gauge(hud, "Map", {-840, 80}, "icon_map.png");

    ui::Text& level = Label(hud, "LevelLabel", {560, 470}, {360, 80}, 44);
    level.alignment = ui::TextAnchor::MiddleRight;
    level.color = glm::vec4(1.0f);   // like the score, light over the meadow
    u.levelLabel = &level.gameObject().AddComponent<LevelManager>();

    // The in-level buttons sit in the top right, out of the controls' corner.
    u.pauseButton = &Button(root, "PauseButton", {880, 460}, {120, 120}, "button_pause.png").gameObject();
    u.mapButton = &Button(root, "MapButton", {740, 460}, {120, 120}, "button_map.png").gameObject();
    u.mapButton->SetActive(false);
    u.cameraButton = &Button(root, "CameraButton", {880, 310}, {120, 120}, "button_photo.png").gameObject();
    // The arrows steer during play: these buttons answer to the pointer and to their own keys
    // (P and Start for pause, through the pause manager).
    for (GameObject* b : {u.pauseButton, u.mapButton, u.cameraButton}) b->GetComponent<ui::Button>()->navigable = false;
    u.mapButton->AddComponent<ui::KeyShortcut>().key = Key::M;
    u.cameraButton->AddComponent<ui::KeyShortcut>().key = Key::C;

    GameObject& hint = Panel(root, "HintLine", {0, -330}, {1300, 120}, "panel_dark.png");
    ui::Text& hintText = Label(hint.transform(), "HintText", {0, 0}, {1240, 110}, 44);
    hintText.color = {1.0f, 0.97f, 0.86f, 1.0f};
    hint.SetActive(false);
    u.hintLine = &hint;
    u.hintText = &hintText;
    // Under the character in the opening close-up, until play starts.
    GameObject& start = Panel(root, "StartHint", {0, -400}, {1000, 100}, "panel_dark.png");
    u.startText = &Label(start.transform(), "StartText", {0, 0}, {960, 90}, 40);
    u.startText->color = {1.0f, 0.97f, 0.86f, 1.0f};
    start.GetComponent<ui::Image>()->raycastTarget = false;
    start.SetActive(false);
    u.startHint = &start;

    u.magicPanel = BuildMagicPanel(canvas);
    u.controls = BuildLevelControls(canvas, u.cameraButton);
    u.initControls = &BuildInitControlsPanel(canvas, &panel, u.pauseButton);

    GameObject& preload = menu_ui::Backdrop(root, "PreloadScreen", glm::vec4(0.16f, 0.28f, 0.17f, 1.0f));
    u.loadingCaption = &Label(preload.transform(), "LoadingCaption", {0, 0}, {1000, 120}, 64);
    u.loadingCaption->color = {0.96f, 0.93f, 0.82f, 1.0f};
    preload.SetActive(false);
    u.preloadScreen = &preload;
    // Over the preload screen, which stays up when the level cannot be loaded.
    GameObject& failed = Panel(preload.transform(), "LoadFailed", {0, 0}, {1300, 520}, "panel_dark.png");
    u.loadFailedCaption = &Label(failed.transform(), "LoadFailedText", {0, 110}, {1200, 200}, 56);
    u.loadFailedCaption->color = {1.0f, 0.97f, 0.86f, 1.0f};
    u.loadFailedButton = &Button(failed.transform(), "BackToMap", {0, -130}, {170, 170}, "button_map.png");
    u.loadFailedButton->gameObject().AddComponent<ui::KeyShortcut>().key = Key::Back;
    failed.SetActive(false);

    // The corner buttons and the top row keep to the screen's edges on any shape of screen.
    menu_ui::PinToEdges(root);
    menu_ui::PinToEdges(hud);
    u.loadFailed = &failed;
    u.exitShadow = &BuildExitShadow(canvas);
    return u;
}

struct PauseUi {
    GameObject* menu = nullptr;
    GameObject* preload = nullptr;
    ui::Text* preloadText = nullptr;
    GameObject* mapUI = nullptr;
    GameObject* mapEffect = nullptr;
    GameObject* photoPanel = nullptr;
    ui::RawImage* photoImage = nullptr;
    ui::Button* continueButton = nullptr;
    ui::Button* restartButton = nullptr;
    ui::Button* exitButton = nullptr;
    ui::Button* mapClose = nullptr;
    ui::Button* share = nullptr;
    ui::Button* closePhoto = nullptr;
    MapViewAnimation mapView;
    ui::Text *pauseCaption = nullptr, *continueCaption = nullptr, *restartCaption = nullptr, *exitCaption = nullptr,
             *musicCaption = nullptr, *effectsCaption = nullptr, *controlCaption = nullptr;
    Settings* settings = nullptr;
};

PauseUi BuildPauseUi(Scene& scene) {
    PauseUi p;
    GameObject& canvas = menu_ui::Canvas(scene, "PauseCanvas", 10);
    Transform& root = canvas.transform();

    GameObject& menu = Panel(root, "PauseMenu", {0, 0}, {1600, 940});
    menu.AddComponent<ui::Modal>();
    Transform& mt = menu.transform();
    p.pauseCaption = &Label(mt, "PauseCaption", {0, 400}, {1000, 90}, 64);
    p.musicCaption = &Label(mt, "MusicCaption", {-500, 300}, {400, 80});
    p.effectsCaption = &Label(mt, "EffectsCaption", {-500, 200}, {400, 80});
    p.controlCaption = &Label(mt, "ControlCaption", {0, 80}, {1000, 70});
    p.settings = &BuildSettingsPanel(mt);
    p.continueButton = &Button(mt, "ContinueButton", {-450, -330}, {400, 120}, "button_wide.png", &p.continueCaption);
    p.continueButton->mainAction = true;
    p.restartButton = &Button(mt, "RestartButton", {0, -330}, {400, 120}, "button_wide.png", &p.restartCaption);
    p.exitButton = &Button(mt, "ExitButton", {450, -330}, {400, 120}, "button_wide.png", &p.exitCaption);
    menu.SetActive(false);
    p.menu = &menu;

    // The map view's frame over the overhead camera, with its way back.
    // The map view's effect: a wooden frame around the overhead view, there while it is open.
    GameObject& frame = menu_ui::Backdrop(root, "MapEffect", glm::vec4(1.0f), "panel.png");
    if (auto* image = frame.GetComponent<ui::Image>()) {
        image->sprite = ui::Sprite::Create(image->sprite ? image->sprite->texture : nullptr, glm::vec4(48.0f));
        image->type = ui::Image::Type::Sliced;
        image->fillCenter = false;
        image->raycastTarget = false;
    }
    frame.SetActive(false);
    p.mapEffect = &frame;
    GameObject& mapUI = GameObject::Create("MapUI", &root);
    mapUI.AddComponent<ui::RectTransform>().Stretch();
    mapUI.AddComponent<ui::Modal>();
    p.mapView = AttachMapViewAnimation(mapUI);
    p.mapClose = &Button(mapUI.transform(), "MapClose", {860, 440}, {130, 130}, "button_close.png");
    // The key that opened the view (M, the gamepad's X) closes it again.
    p.mapClose->gameObject().AddComponent<ui::KeyShortcut>().key = Key::M;
    menu_ui::PinToEdges(mapUI.transform());
    mapUI.SetActive(false);
    p.mapUI = &mapUI;

    GameObject& photo = Panel(root, "PhotoPanel", {0, 0}, {1500, 960});
    photo.AddComponent<ui::Modal>();
    GameObject& image = GameObject::Create("PhotoImage", &photo.transform());
    auto& rect = image.AddComponent<ui::RectTransform>();
    rect.sizeDelta = {1280, 720};
    rect.anchoredPosition = {0, 60};
    p.photoImage = &image.AddComponent<ui::RawImage>();
    p.share = &Button(photo.transform(), "ShareButton", {-160, -390}, {140, 140}, "button_share.png");
    p.closePhoto = &Button(photo.transform(), "ClosePhoto", {160, -390}, {140, 140}, "button_close.png");
    p.closePhoto->mainAction = true;
    p.closePhoto->gameObject().AddComponent<ui::KeyShortcut>().key = Key::Back;
    photo.SetActive(false);
    p.photoPanel = &photo;

    GameObject& preload = Panel(root, "PausePreload", {0, 0}, {900, 400});
    preload.AddComponent<ui::Modal>();
    p.preloadText = &Label(preload.transform(), "PreloadText", {0, 0}, {800, 100}, 56);
    preload.SetActive(false);
    p.preload = &preload;
    return p;
}

// Thrown up where the character lands from a height.
void BuildFallDust(Scene& scene) {
    GameObject& dust = scene.CreateObject(Constants::OBJ_PATH_FALLDUST);
    ParticleSystem& dustParticles = dust.AddComponent<ParticleSystem>();
    dustParticles.startColor = {0.62f, 0.52f, 0.36f, 0.8f};
    dustParticles.startSize = {0.3f, 0.6f};
    dustParticles.startSpeed = {0.5f, 1.5f};
    dustParticles.gravityModifier = 0.05f;
    dustParticles.bursts.push_back({0.0f, 30});
}

// The main camera in its playing view, following the character within its height band.
GameObject& BuildPlayingCamera(Scene& scene) {
    GameObject& camera = BuildLevelCamera(scene, nullptr);
    camera.transform().SetPosition(kPlayingViewPosition);
    camera.transform().SetEulerAngles(kPlayingViewRotation);
    Camera& mainCamera = *camera.GetComponent<Camera>();
    mainCamera.fieldOfView = 55.0f;
    mainCamera.farClipPlane = 150.0f;
    mainCamera.backgroundColor = {0.70f, 0.82f, 0.74f, 1.0f};   // a pale green-gold sky through the haze
    camera.AddComponent<BlurEffect>().SetEnabled(false);
    FollowPlayer& follow = *camera.GetComponent<FollowPlayer>();
    follow.minY = 2.0f;
    follow.maxY = 14.0f;
    return camera;
}

// The character: the template carries every scene reference, then one copy stands at the start.
GameObject& BuildPlayer(Scene& scene, const LevelUi& hud, const std::shared_ptr<AudioMixerGroup>& effects) {
    GameObject& playerTpl = BuildPlayerTemplate(scene, effects);
    // The opening close-up looks at the character from its right (towards -x), so its view
    // point sits there, whether or not the model brought one.
    if (Transform* viewCam = playerTpl.transform().Find(Tags::ViewCam))
        viewCam->SetLocalPosition(kViewCamPosition);
    else
        AddViewCam(playerTpl, kViewCamPosition);
    PlayerController& pc = *playerTpl.GetComponent<PlayerController>();
    AttachControls(pc, hud.controls);
    pc.cameraButton = hud.cameraButton;
    pc.pauseButton = hud.pauseButton;
    pc.mapButton = hud.mapButton;
    pc.scoreManager = hud.score;
    pc.defenceIcon = hud.defence.icon;
    pc.defenceSlider = hud.defence.slider;
    pc.waterIcon = hud.water.icon;
    pc.waterSlider = hud.water.slider;
    pc.mapIcon = hud.map.icon;
    pc.mapSlider = hud.map.slider;
    pc.jumpEffect = &BuildJumpEffectTemplate(scene);
    pc.amanitaFoodEffectTemplate = &BuildFoodEffectTemplate(scene, Constants::FOOD_TYPE_AMANITA, effects);
    pc.boletusFoodEffectTemplate = &BuildFoodEffectTemplate(scene, Constants::FOOD_TYPE_BOLETUS, effects);
    pc.appleFoodEffectTemplate = &BuildFoodEffectTemplate(scene, Constants::FOOD_TYPE_APPLE, effects);
    pc.pearFoodEffectTemplate = &BuildFoodEffectTemplate(scene, Constants::FOOD_TYPE_PEAR, effects);
    pc.waterEffect = &BuildWaterEffect(playerTpl);
    MagicEffectParts magic = BuildMagicEffect(playerTpl, effects);
    pc.magicEffect = magic.effect;
    pc.magicAudio = magic.audio;
    pc.magicAnimator = hud.magicPanel.animator;
    pc.defenceClip = hud.magicPanel.defenceClip;
    pc.waterClip = hud.magicPanel.waterClip;
    pc.mapClip = hud.magicPanel.mapClip;
    PlayerHealth& health = *playerTpl.GetComponent<PlayerHealth>();
    health.healthSlider = hud.health;
    health.defenceSlider = hud.defence.slider;
    health.waterSlider = hud.water.slider;
    health.mapSlider = hud.map.slider;
    health.defenceIcon = hud.defence.icon;
    health.waterIcon = hud.water.icon;
    health.mapIcon = hud.map.icon;
    health.mapButton = hud.mapButton;
    health.damageImage = hud.damageImage;
    health.angel = &BuildAngelTemplate(scene);
    GameObject& player = Instantiate(playerTpl, kPlayerStart, glm::quat(1, 0, 0, 0));
    player.SetName("Player");
    return player;
}

// What the pause menu, the map view and the photo mode switch between. Left dormant: it wakes
// with the rest of the scene.
struct PauseWiring {
    const LevelUi& hud;
    const PauseUi& pause;
    Camera& mainCamera;
    Camera* mapCamera;
    HashIDs* hash;
    GameObject& player;
    GameObject& exit;
    GameObject* foods;
};
PauseManager& BuildPauseManager(Scene& scene, const PauseWiring& w) {
    const LevelUi& hud = w.hud;
    const PauseUi& pause = w.pause;
    GameObject& pauseObject = scene.CreateObject("PauseManager");
    pauseObject.SetActive(false);
    PauseManager& pm = pauseObject.AddComponent<PauseManager>();
    pm.settings = pause.menu;
    pm.joyStick = hud.controls.joystickObject;
    pm.buttons = hud.controls.buttonsObject;
    pm.directionalSpot = hud.controls.dirSpot;
    pm.directionLine = hud.controls.dirLine;
    pm.UI_Panel = hud.uiPanel;
    pm.pauseButton = hud.pauseButton;
    pm.photoButton = hud.cameraButton;
    pm.mapButton = hud.mapButton;
    pm.mapUI = pause.mapUI;
    pm.mapEffect = pause.mapEffect;
    pm.photoPanel = pause.photoPanel;
    pm.mapCamera = w.mapCamera;
    pm.mapAnim = pause.mapView.mapAnim;
    pm.mapClip = pause.mapView.mapClip;
    pm.hash = w.hash;
    pm.mainCamera = &w.mainCamera;
    if (GameObject* env = scene.FindRoot("Environment")) {
        if (Transform* f = env->transform().Find("Flowers")) pm.flowers = &f->gameObject();
        if (Transform* g = env->transform().Find("Grass")) pm.grasses = &g->gameObject();
    }
    pm.foods = w.foods;
    pm.player = &w.player;
    pm.exit = &w.exit;
    pm.preloadPanel = pause.preload;
    pm.preloadText = pause.preloadText;
    pm.playerHealth = w.player.GetComponent<PlayerHealth>();
    pm.pauseCaption = pause.pauseCaption;
    pm.continueCaption = pause.continueCaption;
    pm.restartCaption = pause.restartCaption;
    pm.exitCaption = pause.exitCaption;
    pm.musicCaption = pause.musicCaption;
    pm.effectsCaption = pause.effectsCaption;
    pm.controlCaption = pause.controlCaption;
    pm.touchCaption = pause.settings->touchToggle->label();
    pm.joyCaption = pause.settings->joystickToggle->label();
    pm.gyroCaption = pause.settings->gyroToggle->label();
    pm.buttonsCaption = pause.settings->buttonsToggle->label();
    pm.leftCaption = pause.settings->leftToggle->label();
    pm.rightCaption = pause.settings->rightToggle->label();
    pm.soundCaption = pause.settings->soundToggle->label();
    PauseManager* pmp = &pm;
    Wired(*hud.pauseButton->GetComponent<ui::Button>(), [pmp] { pmp->PauseGame(); });
    Wired(*hud.mapButton->GetComponent<ui::Button>(), [pmp] { pmp->MapButtonClicked(); });
    Wired(*pause.mapClose, [pmp] { pmp->MapButtonClicked(); });
    Wired(*pause.continueButton, [pmp] { pmp->Continue(); });
    Wired(*pause.restartButton, [pmp] { pmp->ReloadLevel(); });
    Wired(*pause.exitButton, [pmp] { pmp->QuitLevel(); });
    return pm;
}

void AttachPhotoMode(GameObject& camera, const LevelUi& hud, const PauseUi& pause, PauseManager& pm) {
    PhotoCamera& photo = camera.AddComponent<PhotoCamera>();
    photo.photoPanel = pause.photoPanel;
    photo.photoImage = pause.photoImage;
    photo.pauseManager = &pm;
    PhotoCamera* ph = &photo;
    Wired(*hud.cameraButton->GetComponent<ui::Button>(), [ph] { ph->TakeAPic(); });
    Wired(*pause.share, [ph] { ph->SharePhoto(); });
    Wired(*pause.closePhoto, [ph] { ph->ClosePhotoPanel(); });
}

// The controller's own references: what it places, shows while loading and translates.
void WireController(LevelController& level, GameObject& player, GameObject& exit, const LevelUi& hud,
                    const PauseUi& pause) {
    level.player = &player;
    level.holeExit = &exit;
    level.preloadScreen = hud.preloadScreen;
    level.loadFailedPanel = hud.loadFailed;
    level.loadFailedCaption = hud.loadFailedCaption;
    Wired(*hud.loadFailedButton, [l = &level] { l->BackToMap(); });
    level.levelManager = hud.levelLabel;
    level.loadingCaption = hud.loadingCaption;
    level.pauseCaption = pause.pauseCaption;
    level.musicCaption = pause.musicCaption;
    level.soundCaption = pause.effectsCaption;
    level.controlCaption = pause.controlCaption;
    level.continueCaption = pause.continueCaption;
    level.reloadCaption = pause.restartCaption;
    level.quitCaption = pause.exitCaption;
    const class Settings& panel = *pause.settings;
    level.touchCaption = panel.touchToggle->label();
    level.gyroCaption = panel.gyroToggle->label();
    level.joyCaption = panel.joystickToggle->label();
    level.buttonsCaption = panel.buttonsToggle->label();
    level.rightCaption = panel.rightToggle->label();
    level.leftCaption = panel.leftToggle->label();
    level.soundToggleCaption = panel.soundToggle->label();
    // The control choice of the first level, and the hint line that also tells of the magic.
    auto text = [&](const char* path) -> ui::Text* {
        Transform* t = hud.initControls->transform().Find(path);
        return t ? t->gameObject().GetComponent<ui::Text>() : nullptr;
    };
    level.initCaption = text("InitControlsPanel/Caption");
    level.itouchCaption = text("InitControlsPanel/Toggles/Touch/Label");
    level.ijoyCaption = text("InitControlsPanel/Toggles/Joystick/Label");
    level.ibuttonsCaption = text("InitControlsPanel/Toggles/Buttons/Label");
    level.igyroCaption = text("InitControlsPanel/Toggles/Gyro/Label");
    level.ikeysCaption = text("InitControlsPanel/KeysHint");
    level.magicCaption = hud.hintText;
    level.startCaption = hud.startText;
    const CaptionFonts fonts = CaptionFonts::Defaults();
    level.normalFont = fonts.normalFont;
    level.cnFont = fonts.cnFont;
    level.jaFont = fonts.jaFont;
    level.koFont = fonts.koFont;
}

// The buttons of the screen and of the pause menu click, and so do the pause keys; the on-screen controls do not,
// and the photo button has its shutter.
void AddClicks(Scene& scene, const LevelUi& hud, const PauseUi& pause, PauseManager& pm) {
    ButtonSound& click = AddButtonSound(scene);
    ClickOnKeys(click, pm.onKeyAction);
    ClickOnButtons(click, *pause.menu);
    ClickOnButtons(click, *pause.mapUI);
    ClickOnButtons(click, *pause.photoPanel);
    ClickOnButtons(click, *hud.pauseButton);
    ClickOnButtons(click, *hud.mapButton);
    ClickOnButtons(click, *hud.initControls);
}

// Once the level stands: the navmesh the bears and wolves walk, the camera's bounds and the
// butterflies' flight area.
void AddLevelReady(GameObject& gc, FollowPlayer& follow, GameObject* butterflies, const WallMarkers& walls,
                   const LevelUi& hud, ForestBackdrop& backdrop) {
    LevelReady& ready = gc.AddComponent<LevelReady>();
    ready.backdrop = &backdrop;
    ready.camera = &follow;
    ready.butterflies = butterflies;
    ready.wallLeft = walls.left;
    ready.wallRight = walls.right;
    ready.wallDown = walls.down;
    ready.wallUp = walls.up;
    ready.level = gc.GetComponent<LevelController>();
    hud.preloadScreen->AddComponent<LevelReadyWatch>().ready = &ready;
}

}  // namespace

void BuildLevel(SceneBuild& build) {
    Scene& scene = build.scene();
    const bool direct = GameManager::Instance() == nullptr;
    EnsurePersistentObjects(scene);
    const std::shared_ptr<AudioMixerGroup> effects = MixerGroup("Effects");
    Light& sun = ForestLight(scene);
    AddEventManager(scene);
    AddSceneMusic(scene, "level.ogg", false);

    // Dormant until every reference is set; the scene wakes as a whole when it is switched in.
    GameObject& gc = AddSceneController(scene);
    gc.SetActive(false);
    if (const int start = DirectStart::Current().level; direct && start > 0)
        gc.AddComponent<DirectLevelStart>().level = start;
    LevelController& level = gc.AddComponent<LevelController>();

    LevelKindObjects templates = BuildLevelTemplates(scene, effects);
    FitPlayTemplates(scene, templates);
    const LevelKindObjects groups = BuildLevelGroups(scene);
    AssignLevelObjects(level, templates, groups);
    GameObject* butterflies = groups[static_cast<int>(ObjectType::butterflies)];
    const WallMarkers walls = BuildWallMarkers(scene);
    BuildFallDust(scene);

    // The cameras come first: the screen's behaviours find the main camera when they wake.
    GameObject& camera = BuildPlayingCamera(scene);
    LevelUi hud = BuildHud(scene);
    camera.GetComponent<CameraFly>()->hint = hud.hintLine;
    camera.GetComponent<CameraFly>()->startHint = hud.startHint;
    PauseUi pause = BuildPauseUi(scene);
    GameObject& mapCamera = BuildLevelMapCamera(scene, pause.mapUI);
    ForestBackdrop& backdrop = scene.CreateObject("Forest").AddComponent<ForestBackdrop>();
    backdrop.sun = &sun;
    backdrop.camera = camera.GetComponent<Camera>();

    GameObject& player = BuildPlayer(scene, hud, effects);
    MapCamera& map = *mapCamera.GetComponent<MapCamera>();
    map.player = &player;
    GameObject& exit = BuildExitHole(scene);
    // Parked out of reach until the level's record moves it: at the start it would end the
    // level on the first physics step.
    exit.transform().SetPosition(kExitParking);
    GoalManager& goal = AttachGoal(exit, effects);
    camera.GetComponent<CameraFly>()->tourGoal = &exit;
    goal.shadowAnim = hud.exitShadow;

    FollowPlayer& follow = *camera.GetComponent<FollowPlayer>();
    PauseManager& pm = BuildPauseManager(
        scene, {hud, pause, *camera.GetComponent<Camera>(), mapCamera.GetComponent<Camera>(),
                gc.GetComponent<HashIDs>(), player, exit, level.foods});
    player.GetComponent<PlayerHealth>()->pauseManager = &pm;
    goal.pauseManager = &pm;
    AttachPhotoMode(camera, hud, pause, pm);
    WireController(level, player, exit, hud, pause);
    AddClicks(scene, hud, pause, pm);

    PlayingViewFollow& playing = camera.AddComponent<PlayingViewFollow>();
    playing.fly = camera.GetComponent<CameraFly>();
    playing.follow = &follow;
    AddLevelReady(gc, follow, butterflies, walls, hud, backdrop);
    gc.GetComponent<LevelReady>()->mapCamera = &map;   // its walls and start, once the level stands

    pm.gameObject().SetActive(true);
    gc.SetActive(true);
}

}  // namespace mt
