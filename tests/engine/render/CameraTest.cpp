/*
 * Checks how cameras map points between world, viewport and screen, which camera counts as the
 * main one, and in what order cameras draw. The parameterized test sends rays from screen points
 * into the world and projects points on them back, so both directions must agree for perspective,
 * orthographic, rotated, split and texture cameras. The basic test pins the mapping to known
 * numbers, which a round trip alone cannot do. The stack test steps the player and reads the
 * commands RenderSystem recorded for that frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "support/Near.h"

using namespace engine;

namespace {

using vtest::ExpectNear;

struct CameraCase {
    const char* name;
    bool ortho;
    // The vertical field of view in degrees, or the orthographic size when ortho is set; the test
    // hands it to the matching setter.
    float fovOrSize;
    Vector3 position;
    Vector3 euler;
    // Fractions of the target, not pixels: {0.5, 0.25, 0.5, 0.5} starts halfway across and a
    // quarter up, and covers half of each side.
    Rect rect;
    int targetWidth;  // 0: the screen
};

class CameraProjection : public ::testing::TestWithParam<CameraCase> {
protected:
    Player player;
};

// Takes 5 x 4 screen points and 4 distances along each ray, 80 world points per camera. Each goes
// to the screen and back to the world, and must end where it began.
TEST_P(CameraProjection, ScreenRaysRoundTrip) {
    const CameraCase c = GetParam();
    GameObject* go = GameObject::Create("Cam");
    go->transform()->SetPosition(c.position);
    go->transform()->SetEulerAngles(c.euler);
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(c.ortho);
    if (c.ortho)
        cam->SetOrthographicSize(c.fovOrSize);
    else
        cam->SetFieldOfView(c.fovOrSize);
    cam->SetRect(c.rect);
    // The texture is half as high as wide, so 1024 gives 1024 x 512. It is set before pixelRect is
    // read, because the target decides the size in pixels.
    if (c.targetWidth > 0) cam->SetTargetTexture(RenderTexture::Create(c.targetWidth, c.targetWidth / 2));
    const Rect px = cam->pixelRect();

    for (float fx : {0.f, 0.13f, 0.5f, 0.77f, 1.f}) {
        for (float fy : {0.f, 0.4f, 0.5f, 1.f}) {
            // Fractions 0 and 1 lie on the borders of the camera's own pixel rectangle, so a
            // viewport that does not start at 0 is covered as well.
            const Vector3 screen(px.x + fx * px.width, px.y + fy * px.height, 0);
            const Ray ray = cam->ScreenPointToRay(screen);
            // With a direction of unit length, d below is a true distance along the ray.
            EXPECT_NEAR(ray.direction.Magnitude(), 1.f, 1e-5);
            for (float d : {0.f, 1.f, 25.f, 400.f}) {
                const Vector3 p = ray.GetPoint(d);
                const Vector3 back = cam->WorldToScreenPoint(p);
                const std::string where = std::string(c.name) + " at " + std::to_string(fx) + "," +
                                          std::to_string(fy) + " d=" + std::to_string(d);
                // The tolerance grows with distance, as rounding errors do: 0.02 pixels at d = 0
                // and 0.06 at d = 400.
                EXPECT_NEAR(back.x, screen.x, 0.02f + 1e-4f * d) << where;
                EXPECT_NEAR(back.y, screen.y, 0.02f + 1e-4f * d) << where;
                // z is the distance along the view axis, from the camera.
                const float along = Vector3::Dot(p - c.position, go->transform()->forward());
                // This is not the length along the ray. For the "front" camera the ray through the
                // middle of the top edge leans 30 degrees, so d = 25 adds 25 * cos(30), about
                // 21.65, to the near plane distance.
                EXPECT_NEAR(back.z, along, 1e-3f + 1e-5f * d) << where;
                // And back again through the screen point with that distance.
                ExpectNear(cam->ScreenToWorldPoint(back), p, 1e-2f + 1e-4f * d, where);
            }
            // The ray starts on the near plane.
            EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane(), 1e-4) << c.name;
            // Viewport rays are the same rays.
            const Ray vr = cam->ViewportPointToRay(cam->ScreenToViewportPoint(screen));
            ExpectNear(vr.origin, ray.origin, 1e-4f, c.name);
            ExpectNear(vr.direction, ray.direction, 1e-5f, c.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraProjection,
    ::testing::Values(CameraCase{"front", false, 60, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 0},
                      CameraCase{"battle", false, 40, {3, 30, -20}, {55, 20, 0}, {0, 0, 1, 1}, 0},
                      CameraCase{"rolled", false, 83, {-1, 2, 3}, {10, 200, 30}, {0, 0, 1, 1}, 0},
                      CameraCase{"sea 2D", true, 7.5f, {0, 40, 0}, {90, 0, 0}, {0, 0, 1, 1}, 0},
                      CameraCase{"ortho tilted", true, 3, {5, 5, 5}, {30, 45, 0}, {0, 0, 1, 1}, 0},
                      CameraCase{
                          "split view", false, 50, {0, 1, 0}, {0, 90, 0}, {0.5f, 0.25f, 0.5f, 0.5f}, 0},
                      CameraCase{"into texture", false, 60, {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1}, 1024}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest allows only letters, digits and underscores in these names, so "sea 2D"
        // becomes "sea_2D". The results must stay distinct. The cast matters because isalnum is
        // undefined for negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(CameraBasics, KnownPointsAndMainCamera) {
    Player player;
    // A fixed size makes the expected pixels exact: the middle is 960, 540.
    Screen::SetResolution(1920, 1080);
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {960, 540, 10}, 1e-3f, "centre");
    // 60 degrees: the top edge at distance d is d * tan(30).
    const float top = 10 * std::tan(30.f * 3.14159265f / 180.f);
    // At distance 10 the top edge lies 10 * tan(30), about 5.77, above the axis. It lands on y =
    // 1080, so screen y grows upwards from the bottom.
    ExpectNear(cam->WorldToScreenPoint({0, top, 10}), {960, 1080, 10}, 1e-2f, "top edge");
    ExpectNear(cam->WorldToViewportPoint({0, -top, 10}), {0.5f, 0, 10}, 1e-5f, "bottom edge");
    EXPECT_NEAR(cam->aspect(), 1920.f / 1080.f, 1e-5);
    // Behind the camera the point mirrors and its z is negative.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.f);

    EXPECT_EQ(Camera::main(), cam);
    // The tag alone is not enough: a disabled camera is passed over, and with no other candidate
    // main() is null.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);

    // The projection matrix agrees with the direct mapping.
    cam->SetEnabled(true);
    const Vector3 world(1.5f, -2.f, 12.f);
    // The view matrix only rotates and moves (and may flip an axis), so the point keeps w = 1 and
    // can be handed on to the projection that way.
    Vector4 clip = cam->projectionMatrix() * Vector4(cam->worldToCameraMatrix().MultiplyPoint(world), 1);
    const Vector3 vp = cam->WorldToViewportPoint(world);
    // Dividing by w gives -1 to 1 across the view; (v + 1) / 2 turns that into the viewport's 0 to
    // 1, so the middle, 0, becomes 0.5.
    EXPECT_NEAR((clip.x / clip.w + 1) / 2, vp.x, 1e-5);
    EXPECT_NEAR((clip.y / clip.w + 1) / 2, vp.y, 1e-5);
}

// Records the order cameras begin in this frame.
std::vector<std::string> CameraOrder() {
    std::vector<std::string> names;
    for (const RenderCommand* c : RenderSystem::Get()->Records(RenderCommandType::CameraBegin)) {
        std::string n = c->camera->GetName();
        // The base is set for a camera drawn from a stack, which gives "Brick/World"; a base
        // camera shows its bare name.
        if (!c->baseCamera.IsNull()) n += "/" + c->baseCamera->GetName();
        names.push_back(n);
    }
    return names;
}

TEST(CameraStack, BaseThenOverlaysInStackOrder) {
    Player player;
    auto make = [](const char* name, CameraRenderType type, float depth) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->SetRenderType(type);
        c->SetDepth(depth);
        return c;
    };
    Camera* world = make("World", CameraRenderType::Base, 0);
    Camera* brick = make("Brick", CameraRenderType::Overlay, 0);
    Camera* ui = make("UI", CameraRenderType::Overlay, 0);
    Camera* loose = make("Loose", CameraRenderType::Overlay, 0);  // in no stack: never drawn
    // Created last but with the lowest depth, so its first place in the expected order can come
    // only from sorting by depth.
    Camera* early = make("Early", CameraRenderType::Base, -1);
    (void)loose;

    world->cameraStack().push_back(Ref<Camera>(ui));
    // Inserted at the front, as the brick game does with its camera: it draws before the UI.
    world->cameraStack().insert(world->cameraStack().begin(), Ref<Camera>(brick));
    world->cameraStack().push_back(Ref<Camera>(ui));  // listed twice: drawn once
    player.Step(0.1f);
    // The stack now reads brick, ui, ui. Both overlays follow their base directly, and the second
    // ui entry adds nothing.
    EXPECT_EQ(CameraOrder(), (std::vector<std::string>{"Early", "World", "Brick/World", "UI/World"}));

    // A disabled or destroyed overlay is skipped; a base camera in a stack is not drawn from it.
    brick->SetEnabled(false);
    // The stack is now brick (disabled), ui, ui (destroyed on the next line) and early. None of
    // the four may draw from it, and Early still appears once, on its own.
    world->cameraStack().push_back(Ref<Camera>(early));
    Object::DestroyImmediate(ui->gameObject());
    player.Step(0.1f);
    EXPECT_EQ(CameraOrder(), (std::vector<std::string>{"Early", "World"}));

    // An overlay draws on the base's image: it clears depth only.
    brick->SetEnabled(true);
    player.Step(0.1f);
    const auto& frame = RenderSystem::Get()->frame();
    bool sawOverlayClear = false;
    // Written as i + 1 < size because frame[i + 1] is read inside; this also holds for an empty
    // frame, where size - 1 would wrap around.
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        if (frame[i].type == RenderCommandType::CameraBegin && !frame[i].baseCamera.IsNull()) {
            // The clear has to come directly after the overlay's begin, before anything is drawn.
            ASSERT_EQ(frame[i + 1].type, RenderCommandType::ClearRenderTarget);
            EXPECT_FALSE(frame[i + 1].clearColor);
            EXPECT_TRUE(frame[i + 1].clearDepth);
            sawOverlayClear = true;
        }
    }
    // Without this the loop would pass on a frame that contains no overlay at all.
    EXPECT_TRUE(sawOverlayClear);
}

}  // namespace
