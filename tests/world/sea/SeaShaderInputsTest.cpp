// What the sea material gets: the depth target of its own camera, the zoom fade and the main camera's depth
// texture.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "world/fixture/WorldMapFixture.h"
#include "world/sea/CameraDepth.h"
#include "world/sea/CameraSeaChecker.h"

using namespace worldtest;

namespace {
// Runs the loaded world map frame by frame and reads what reaches the sea material. CameraDepth
// renders its camera into its own target and hands that to the material as _DepTex, while
// CameraSeaChecker turns the main camera's orthographic size into _Pure. The tests set shader,
// material or size first, call Frames(1) and then read the result.
class SeaShaderTest : public WorldMap {};
}  // namespace

TEST_F(SeaShaderTest, TheDepthCameraRendersWithItsShaderIntoItsOwnTarget) {
    auto* depth = Find("SeaManager/SeaEffects/DepthCamera")->GetComponent<world::CameraDepth>();
    ASSERT_NE(depth, nullptr);
    engine::RenderTexture* tex = depth->tex.Get();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 1024);
    EXPECT_EQ(tex->height(), 576);
    EXPECT_EQ(tex->depth(), 0);
    EXPECT_EQ(tex->format(), engine::RenderTextureFormat::ARGB32);
    ASSERT_NE(depth->c.Get(), nullptr);
    EXPECT_FALSE(depth->c->enabled()) << "the engine never renders it on its own";
    EXPECT_EQ(depth->c->targetTexture(), tex);

    engine::Shader* shader = engine::Shader::Create("Hidden/SeaDepth");
    depth->shader = shader;
    engine::Material* seaMat = engine::Material::Create(nullptr, "Sea");
    depth->sea->SetSharedMaterial(seaMat);
    Frames(1);
    int renders = 0;
    // Records of other cameras are passed over. This camera is disabled, so its one record has to
    // come from a render that CameraDepth asks for itself.
    for (const engine::RenderCommand* r :
         engine::RenderSystem::Get()->Records(engine::RenderCommandType::CameraBegin))
        if (r->camera.Get() == depth->c.Get()) {
            ++renders;
            EXPECT_EQ(r->shader.Get(), shader);
        }
    EXPECT_EQ(renders, 1) << engine::RenderSystem::Get()->Describe();
    EXPECT_EQ(seaMat->GetTexture("_DepTex"), tex);
}

TEST_F(SeaShaderTest, APortraitScreenGivesATallerTarget) {
    engine::Screen::SetResolution(1080, 1920);
    engine::GameObject* go = engine::GameObject::Create("PortraitDepth");
    go->AddComponent<engine::Camera>();
    auto* depth = go->AddComponent<world::CameraDepth>();
    ASSERT_NE(depth->tex.Get(), nullptr);
    EXPECT_EQ(depth->tex->width(), 1024);
    EXPECT_EQ(depth->tex->height(), 1820) << "1024 * 1920 / 1080, rounded down";

    engine::GameObject* bare = engine::GameObject::Create("NoCamera");
    auto* lost = bare->AddComponent<world::CameraDepth>();
    // Without a Camera beside it the component switches itself off inside AddComponent, before any
    // frame runs.
    EXPECT_FALSE(lost->enabled());
    EXPECT_EQ(Logged("NoCamera has no camera"), 1);
}

TEST_F(SeaShaderTest, PureFollowsTheOrthographicSizeBetweenTheLimits) {
    auto* checker = Find("SeaManager/SeaEffects")->GetComponent<world::CameraSeaChecker>();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->tr.Get(), camera);
    engine::Material* mat = engine::Material::Create(nullptr, "Sea");
    checker->mat = mat;
    // Expected is 0.6 * (size - 5) / 5, held between 0 and 0.6: size 6 gives 0.6 * 0.2 = 0.12,
    // while 3 and 14 lie past the limits.
    const struct {
        float size, pure;
    } cases[] = {{7.5f, 0.3f}, {5, 0}, {3, 0}, {10, 0.6f}, {14, 0.6f}, {6, 0.12f}};
    for (const auto& c : cases) {
        camera->SetOrthographicSize(c.size);
        Frames(1);
        EXPECT_NEAR(mat->GetFloat("_Pure"), c.pure, 1e-6f) << "size " << c.size;
    }
    // The size is still 6, so the fraction equals the last one written and the value set by hand
    // survives the frame.
    mat->SetFloat("_Pure", 0.5f);
    Frames(1);
    EXPECT_EQ(mat->GetFloat("_Pure"), 0.5f) << "an unchanged fraction is not written again";

    // Equal limits leave a span of 0, where a plain division would be 0 / 0. The result 0 differs
    // from the last fraction, so it replaces the 0.5.
    checker->maxSize = checker->minSize = 6;  // no range: the fade has not started at the limit
    Frames(1);
    EXPECT_EQ(mat->GetFloat("_Pure"), 0);

    // _Pure is already 0 here, so only _Tile, set to 3 first, can show that destroying the checker
    // resets the material.
    mat->SetFloat("_Tile", 3);
    engine::Object::Destroy(checker);
    Frames(1);
    EXPECT_EQ(mat->GetFloat("_Pure"), 0) << "written back when the checker goes";
    EXPECT_EQ(mat->GetFloat("_Tile"), 0);
}

TEST_F(SeaShaderTest, TheMainCameraRendersItsDepthTexture) {
    EXPECT_EQ(camera->depthTextureMode(), engine::kDepthTextureDepth);
}
