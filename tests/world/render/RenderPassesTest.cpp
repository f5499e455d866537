/*
 * Adds the outline and depth normals features to a renderer and compares what they do to a frame
 * with the expected command log, line by line. The scene has a camera, one opaque and one
 * transparent object, so the log shows where a pass falls between the two kinds of draws. A
 * feature has to be added before the Player is stepped, and the commands are read after the step.
 * Warnings are collected on the side through a log listener.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "world/render/DepthNormalFeature.h"
#include "world/render/OutlineFeature.h"

using namespace engine;

namespace {

struct RenderPassesTest : ::testing::Test {
    Player player;
    int renderer = RenderPipeline::AddRenderer("Forward");
    Material* opaque = Material::Create(nullptr, "Opaque");
    Material* glass = Material::Create(nullptr, "Glass");
    std::vector<std::string> warnings;
    // The listener writes to warnings through this, so the vector is declared first and already
    // exists when a message can arrive.
    int listener = Debug::AddListener([this](LogType t, std::string_view s) {
        if (t == LogType::Warning) warnings.emplace_back(s);
    });

    RenderPassesTest() {
        // Queue 3000 is the transparent range: Window is drawn after Rock and is left out of
        // passes that take only opaque objects.
        glass->SetRenderQueue(3000);
        GameObject::Create("Cam")->AddComponent<Camera>();
        GameObject::Create("Rock")->AddComponent<MeshRenderer>()->SetSharedMaterial(opaque);
        GameObject::Create("Window")->AddComponent<MeshRenderer>()->SetSharedMaterial(glass);
    }
    // The listener holds a pointer to this fixture and has to go before the fixture does, or the
    // next message would write into a dead object.
    ~RenderPassesTest() override { Debug::RemoveListener(listener); }

    // The begin and end marks of the camera are dropped; the other commands keep their order, one
    // per line.
    std::string Lines() {
        std::string out;
        for (const RenderCommand& c : RenderSystem::Get()->frame())
            if (c.type != RenderCommandType::CameraBegin && c.type != RenderCommandType::CameraEnd)
                out += c.Describe() + "\n";
        return out;
    }
};

TEST_F(RenderPassesTest, OutlinePassCopiesTheImageThroughItsMaterialAfterTransparents) {
    auto feature = std::make_shared<world::OutlineFeature>();
    // The material is set before the feature is added and before a frame runs; without one the
    // pass would only warn.
    feature->settings->outlineMaterial = Material::Create(nullptr, "Outline");
    ASSERT_TRUE(RenderPipeline::AddFeature(renderer, feature));
    EXPECT_EQ(feature->outlineTexture.id(), Shader::PropertyToID("_OutlineTexture"));
    player.Step(0.02f);
    // The image goes through the outline material into a temporary texture and is then copied
    // back, because the camera's target cannot be read and written in one blit. The release sits
    // in a second buffer, executed after both blits, so the texture lives as long as it is needed.
    EXPECT_EQ(Lines(),
              "ClearRenderTarget color depth\n"
              "DrawRenderer Rock mat=Opaque pass=-1\n"
              "DrawRenderer Window mat=Glass pass=-1\n"
              "PassBegin OutlinePass event=500\n"
              "ExecuteCommandBuffer _OutlinePass\n"
              "GetTemporaryRT _TemporaryColorTexture 1920x1080\n"
              "Blit camera->_TemporaryColorTexture mat=Outline pass=0\n"
              "Blit _TemporaryColorTexture->camera\n"
              "ExecuteCommandBuffer OutlinePass\n"
              "ReleaseTemporaryRT _TemporaryColorTexture\n");
    const auto temp = RenderSystem::Get()->Records(RenderCommandType::GetTemporaryRT);
    // Only colour is copied, so the temporary texture needs no depth.
    EXPECT_EQ(temp[0]->desc.depthBufferBits, 0);
    EXPECT_EQ(temp[0]->filter, FilterMode::Bilinear);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RenderPassesTest, OutlineWithoutMaterialWarnsPerCameraAndFrameAndAddsNothing) {
    GameObject::Create("Second")->AddComponent<Camera>();
    ASSERT_TRUE(RenderPipeline::AddFeature(renderer, std::make_shared<world::OutlineFeature>()));
    player.Step(0.02f);
    player.Step(0.02f);
    // Two cameras over two frames give 2 * 2 = 4 warnings.
    EXPECT_EQ(warnings, std::vector<std::string>(4, "Missing Outline Material"));
    EXPECT_TRUE(RenderSystem::Get()->Records(RenderCommandType::PassBegin).empty());
}

TEST_F(RenderPassesTest, DepthNormalsPassPublishesItsTargetAndGivesItBack) {
    auto feature = std::make_shared<world::DepthNormalFeature>();
    ASSERT_TRUE(RenderPipeline::AddFeature(renderer, feature));
    ASSERT_FALSE(feature->depthNormalsMaterial.IsNull());
    // The test sets no material; the feature makes its own from this shader.
    EXPECT_EQ(feature->depthNormalsMaterial.Get()->shader(), Shader::Find("Hidden/DepthNormals"));
    player.Step(0.02f);
    // Event 200 puts the pass ahead of the opaque draws. The buffer is executed in several pieces:
    // the target is set and cleared, the sample is opened before the renderers are drawn, and the
    // texture is made global after them. It is released only after Window, so the scene's own
    // draws can still sample it.
    EXPECT_EQ(Lines(),
              "ClearRenderTarget color depth\n"
              "PassBegin DepthNormals Prepass event=200\n"
              "ExecuteCommandBuffer DepthNormals Prepass\n"
              "GetTemporaryRT _CameraDepthNormalsTexture 1920x1080\n"
              "SetRenderTarget target=_CameraDepthNormalsTexture\n"
              "ClearRenderTarget color depth\n"
              "ExecuteCommandBuffer DepthNormals Prepass\n"
              "BeginSample DepthNormals Prepass\n"
              "DrawRenderers DepthOnly override=DepthNormals\n"
              "DrawRenderer Rock mat=DepthNormals pass=0\n"
              "ExecuteCommandBuffer DepthNormals Prepass\n"
              "SetGlobalTexture _CameraDepthNormalsTexture=_CameraDepthNormalsTexture\n"
              "EndSample DepthNormals Prepass\n"
              "DrawRenderer Rock mat=Opaque pass=-1\n"
              "DrawRenderer Window mat=Glass pass=-1\n"
              "ExecuteCommandBuffer DepthNormals Prepass\n"
              "ReleaseTemporaryRT _CameraDepthNormalsTexture\n");
    const auto temp = RenderSystem::Get()->Records(RenderCommandType::GetTemporaryRT);
    // Rock is drawn into this target as geometry, so it needs depth of its own to keep the nearest
    // surface.
    EXPECT_EQ(temp[0]->desc.depthBufferBits, 32);
    EXPECT_EQ(temp[0]->desc.colorFormat, RenderTextureFormat::ARGB32);
    // The global name stays bound after the frame, even though the target has been given back.
    EXPECT_EQ(Shader::GetGlobalTexture("_CameraDepthNormalsTexture"),
              RenderTargetId::FromName("_CameraDepthNormalsTexture"));

    // If a frame failed to return its target, the following ones would have to take new ones and
    // the count would grow with the loop.
    for (int i = 0; i < 100; ++i)
        player.Step(0.02f);
    EXPECT_EQ(RenderSystem::Get()->temporaryCount(), 1) << "one target, lent and given back every frame";
}

}  // namespace
