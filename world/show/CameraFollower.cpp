/*
 * Runs a timed light and water show while the camera circles a target. Each frame applies the
 * current step's change, moves the camera, then compares the elapsed time with the step's entry in
 * the duration table to decide whether to move on. Changes are applied to whatever the light and
 * material hold at that moment, so steps build on one another and their order and lengths matter.
 * After the last step the state becomes -1 and only the orbit goes on.
 */
#include "world/show/CameraFollower.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace world {

namespace {

// Moves each channel, alpha included, by the fraction f of the distance left, so repeated calls
// close in without overshooting: from 0 to 1 with f 0.03, the first gives 0.03 and the second
// 0.0591.
engine::Color Toward(engine::Color c, engine::Color target, float f) {
    return {c.r + (target.r - c.r) * f, c.g + (target.g - c.g) * f, c.b + (target.b - c.b) * f,
            c.a + (target.a - c.a) * f};
}

// Reads a shader value, changes it and writes it back in one go, so the show works relative to whatever
// the material starts with.
template <class F>
void ChangeRange(engine::Material* m, F change) {
    if (!m) return;
    engine::Vector4 r = m->GetVector("_Range");
    change(r);
    m->SetVector("_Range", r);
}

}  // namespace

engine::Material* CameraFollower::WaterMaterial() const {
    engine::Renderer* r = render.Get();
    return r ? r->material() : nullptr;
}

void CameraFollower::Start() {
    engine::Transform* w = water.Get();
    // Must be set before WaterMaterial is called, which reads the material through it.
    render = w ? w->GetComponent<engine::Renderer>() : nullptr;
    engine::Material* m = WaterMaterial();
    if (!m) {
        engine::Debug::LogWarning("CameraFollower: " + GetName() +
                                  " has no water material; the show leaves the water alone");
        return;
    }
    m->SetColor("_Bright", engine::Color(225.f / 255, 0, 0, 1));
    m->SetColor("_Dark", engine::Color(180.f / 255, 10.f / 255, 10.f / 255, 1));
}

void CameraFollower::StepAction(float dt) {
    engine::Light* l = light.Get();
    engine::Material* m = WaterMaterial();
    // Each helper does nothing when its light, material or transform is missing, so a step still
    // applies the changes it can.
    auto intensity = [l](float by) {
        if (l) l->SetIntensity(l->intensity() + by);
    };
    auto lightToward = [l](engine::Color c, float f) {
        if (l) l->SetColor(Toward(l->color(), c, f));
    };
    auto add = [m](const char* name, float by) {
        if (m) m->SetFloat(name, m->GetFloat(name) + by);
    };
    auto specularAlpha = [m](float by) {
        if (!m) return;
        engine::Color c = m->GetColor("_Specular");
        c.a += by;
        m->SetColor("_Specular", c);
    };
    auto waterY = [this](float by) {
        if (engine::Transform* w = water.Get()) w->SetPosition(w->position() + engine::Vector3(0, by, 0));
    };
    // State 0 has no case: for its duration, 3 seconds by default, the camera only orbits.
    switch (state) {
        // With the default durations the intensity gains about 0.8 here, loses 0.4 in step 2 and
        // 0.2 in step 14, and ends about 0.2 above its start.
        case 1:
            intensity(0.2f * dt);
            break;
        case 2:
            intensity(-0.1f * dt);
            lightToward({1, 0.736f, 0.044f, 1}, 0.01f);
            break;
        case 3:
            lightToward({1.02f, 0, 0.044f, 1}, 0.003f);
            break;
        case 4:
            lightToward({1.02f, 1.02f, 1.02f, 1}, 0.03f);
            break;
        // Steps 5 and 6 last 2 seconds each by default, so the water rises about 2 units and sinks
        // back. Unequal durations would leave it at another height.
        case 5:
            waterY(dt);
            break;
        case 6:
            waterY(-dt);
            break;
        // Steps 7 to 12 also form opposite pairs of equal default length: step 9 takes about 0.05
        // x 2 = 0.1 from x and step 10 gives it back.
        case 7:
            add("_Strength", -0.2f * dt);
            break;
        case 8:
            add("_Strength", 0.2f * dt);
            break;
        case 9:
            ChangeRange(m, [dt](engine::Vector4& r) { r.x -= 0.05f * dt; });
            break;
        case 10:
            ChangeRange(m, [dt](engine::Vector4& r) { r.x += 0.05f * dt; });
            break;
        case 11:
            ChangeRange(m, [dt](engine::Vector4& r) { r.w += 0.1f * dt; });
            break;
        case 12:
            ChangeRange(m, [dt](engine::Vector4& r) { r.w -= 0.1f * dt; });
            break;
        // Steps 13 to 15 do not cancel out: over 4 seconds each, y changes by about -0.56, -0.16
        // and +0.64, ending 0.08 lower.
        case 13:
            ChangeRange(m, [dt](engine::Vector4& r) {
                r.y -= 0.14f * dt;
                r.z -= 0.25f * dt;
            });
            break;
        case 14:
            intensity(-0.05f * dt);
            specularAlpha(-0.05f * dt);
            if (m) {
                m->SetColor("_Bright", Toward(m->GetColor("_Bright"), {1, 1, 1, 1}, 0.03f));
                m->SetColor("_Dark", Toward(m->GetColor("_Dark"), {217.f / 255, 1, 1, 1}, 0.03f));
            }
            ChangeRange(m, [dt](engine::Vector4& r) {
                r.y -= 0.04f * dt;
                r.z += 0.15f * dt;
            });
            break;
        case 15:
            specularAlpha(0.05f * dt);
            ChangeRange(m, [dt](engine::Vector4& r) {
                r.x += 0.03f * dt;
                r.y += 0.16f * dt;
                r.z += 0.12f * dt;
            });
            break;
        // Ends the show on the first frame of this state, before Update looks up a duration for
        // it.
        case kSteps:
            state = -1;
            break;
        default:
            break;
    }
}

void CameraFollower::Update() {
    const float dt = engine::Time::deltaTime();
    StepAction(dt);
    time += dt;
    angle += 3 * dt;

    if (engine::GameObject* target = lookPos.Get()) {
        const engine::Vector3 centre = target->transform()->position();
        const engine::Vector3 o =
            engine::Quaternion::AngleAxis(angle, engine::Vector3::up()) * dir.Normalized();
        engine::Transform* t = transform();
        // With the default values the camera is 50 units out and 30 up, about 58.3 from the
        // target. It is moved before LookAt so that it faces the target from its new place.
        t->SetPosition(centre + o * radius + engine::Vector3(0, yOff, 0));
        t->LookAt(centre);
    }

    if (state == -1) return;
    // Guards the index below: state can be set from outside, and timeArr may be shorter than the
    // sequence.
    if (state < 0 || state >= int(timeArr.size())) {
        engine::Debug::LogError("CameraFollower: step " + std::to_string(state) +
                                " has no duration; the show ends");
        state = -1;
        return;
    }
    if (time > timeArr[size_t(state)]) {
        state = (state + 1) % 30;
        // Time past the step's end is discarded, so a step can last up to a frame longer than its
        // entry.
        time = 0;
    }
}

}  // namespace world
