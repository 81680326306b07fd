/*
 * Assembles the object butterflies are made from: model, gravity-free body, trigger sphere,
 * animator and one of two flight components with its tuning values. The animator switches between
 * two states on a single bool. A missing model is logged and the remaining parts are still built.
 */
#include "ambient/ButterflyTemplate.h"

#include <optional>
#include <string>

#include "ambient/Butterfly.h"
#include "ambient/ButterflyMap.h"
#include "core/Tags.h"
#include "core/PackagedAssets.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/models/ModelImport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Files.h"

namespace mt {

std::shared_ptr<const AnimatorController> MakeButterflyController() {
    std::shared_ptr<const ModelAsset> model = PackagedModel("butterfly");
    auto controller = std::make_shared<AnimatorController>("butterfly");
    controller->AddBool("Idle");
    // Without the model both states still exist, with null clips, so the transitions below have
    // their two ends.
    controller->AddState("Fly", model ? model->FindClip("Fly") : nullptr);
    controller->AddState("Idle", model ? model->FindClip("Idle") : nullptr);
    controller->AddTransition("Fly", "Idle").If("Idle").Duration(0.2f);
    controller->AddTransition("Idle", "Fly").IfNot("Idle").Duration(0.1f);
    return controller;
}

GameObject& BuildButterflyTemplate(Scene& scene, bool forMap, float velocityMultiplier, float maxIdleSeconds) {
    std::shared_ptr<const ModelAsset> model = PackagedModel("butterfly");
    GameObject& t = ModelTemplate(scene, "butterfly", model.get());
    if (!model) Log::Warning("Butterfly template without its model");
    t.SetTag(Tags::butterFly);

    Rigidbody& body = t.AddComponent<Rigidbody>();
    body.useGravity = false;   // the height stays as placed
    // The flight classes turn the transform themselves, so physics must not add a spin of its own.
    body.SetFreezeRotation(true);
    SphereCollider& touch = t.AddComponent<SphereCollider>();
    // A trigger reports contacts without pushing the butterfly away from what it touches.
    touch.isTrigger = true;
    touch.radius = 0.4f;
    t.AddComponent<Animator>(MakeButterflyController());

    if (forMap) {
        auto& fly = t.AddComponent<ButterflyMap>();
        fly.velocityMultiplier = velocityMultiplier;
        fly.maxIdleSeconds = maxIdleSeconds;
    } else {
        auto& fly = t.AddComponent<Butterfly>();
        fly.velocityMultiplier = velocityMultiplier;
        fly.maxIdleSeconds = maxIdleSeconds;
    }
    return t;
}

}  // namespace mt
