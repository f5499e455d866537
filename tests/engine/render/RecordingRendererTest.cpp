#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

using namespace engine;

namespace {

// Names the frame's entries compactly: "D:cube" for a draw, "P:name" for a pass, "C:cam" for a camera.
std::vector<std::string> Outline() {
    // Clears, blits and other kinds are left out, which keeps the expected lists short; tests that
    // need them ask Records for that kind.
    std::vector<std::string> out;
    for (const RenderCommand& c : RenderSystem::Get()->frame()) {
        switch (c.type) {
            case RenderCommandType::CameraBegin:
                out.push_back("C:" + c.camera->GetName());
                break;
            case RenderCommandType::DrawRenderer:
                // The renderer may be destroyed after its draw was recorded; "?" then takes the
                // place of its name.
                out.push_back("D:" + (c.renderer.IsNull() ? std::string("?") : c.renderer->GetName()));
                break;
            case RenderCommandType::PassBegin:
                out.push_back("P:" + c.name);
                break;
            // Image steps appear as "I:name".
            case RenderCommandType::ImageEffect:
                out.push_back("I:" + c.name);
                break;
            default:
                break;
        }
    }
    return out;
}

// The player is declared first, so it exists before the camera and materials are created by the
// initializers below it.
struct Scene : ::testing::Test {
    Player player;
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    Material* opaque = Material::Create(nullptr, "rock");
    Material* glass = Material::Create(nullptr, "glass");

    // Queue 3000 puts glass among the transparent materials, drawn after the opaque ones and left
    // out by opaque-only filters.
    Scene() { glass->SetRenderQueue(3000); }
    // The material may be null, which gives a renderer with nothing to draw.
    Renderer* Add(const char* name, Material* m, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }
};

TEST_F(Scene, DrawsVisibleRenderersOpaqueFirstAndByLayer) {
    // Added first but expected last, so the order has to come from the queue and not from
    // creation.
    Add("window", glass);
    Add("tower", opaque);
    Add("hidden", opaque)->SetEnabled(false);
    Add("water", opaque, 4);
    GameObject* off = Add("off", opaque)->gameObject();
    // The renderer itself stays enabled here; it is the inactive object that hides it, unlike
    // "hidden" above.
    off->SetActive(false);
    auto* line = GameObject::Create("aim")->AddComponent<LineRenderer>();
    line->SetSharedMaterial(opaque);
    Add("empty", nullptr);

    // Clears bit 4 alone, so "water" on layer 4 is skipped while the objects on layer 0 still
    // draw.
    cam->SetCullingMask(~(1 << 4));
    player.Step(0.1f);
    EXPECT_EQ(Outline(), (std::vector<std::string>{"C:Cam", "D:tower", "D:aim", "D:window"}));
    cam->SetEnabled(false);
    player.Step(0.1f);
    EXPECT_TRUE(Outline().empty());
}

// A pass at a set point that takes a named temporary, draws into it and publishes it.
class PublishPass : public RenderPass {
public:
    // Not owned: it points at the feature's list, which has to outlive the pass.
    std::vector<std::string>* calls;
    // Handed over by TwoPassFeature before each enqueue.
    Material* override = nullptr;
    // renderPassEvent and name belong to the base class, so they are assigned in the body; an
    // initializer list can name only the class's own members.
    PublishPass(std::vector<std::string>* c, RenderPassEvent e, std::string n) : calls(c) {
        renderPassEvent = e;
        name = std::move(n);
    }
    // Runs before Execute. It takes a temporary of the camera's size under a name made from the
    // pass name, so two passes do not collide, and makes it the cleared target for the draws.
    void Configure(CommandBuffer& cmd, const RenderTargetDesc& desc) override {
        calls->push_back("configure " + name);
        cmd.GetTemporaryRT(Shader::PropertyToID("_Depth" + name), desc.width, desc.height, 32);
        ConfigureTarget(RenderTargetId::FromName("_Depth" + name));
        ConfigureClear(kClearAll, Color::black());
    }
    // Publishes the target under its global name, then draws the opaque objects into it. The
    // pooled buffer goes back only after it has been executed, since another user may fill it
    // again from then on.
    void Execute(RenderContext& ctx, RenderingData& data) override {
        calls->push_back("execute " + name + " on " + data.camera->GetName());
        auto cmd = CommandBufferPool::Get(name);
        cmd->SetGlobalTexture("_Depth" + name, RenderTargetId::FromName("_Depth" + name));
        ctx.ExecuteCommandBuffer(*cmd);
        CommandBufferPool::Release(cmd);
        DrawingSettings draw{"DepthOnly", override, 0};
        // The opaque filter leaves out the window with its queue of 3000, so each pass adds a
        // single draw, the tower.
        ctx.DrawRenderers(draw, FilteringSettings::Opaque());
    }
    // Only logs. The temporary is not released here; the test expects the pipeline to return it
    // when the camera ends.
    void FrameCleanup(CommandBuffer&) override { calls->push_back("cleanup " + name); }
};

class TwoPassFeature : public RenderFeature {
public:
    std::vector<std::string> calls;
    // The feature owns the passes, and the renderer gets raw pointers, so they must live until the
    // camera has been drawn. They are declared after calls and so destroyed before the list they
    // write to.
    std::unique_ptr<PublishPass> late, early;
    Material* override = nullptr;
    void Create() override {
        late = std::make_unique<PublishPass>(&calls, RenderPassEvent::AfterRenderingTransparents, "Late");
        early = std::make_unique<PublishPass>(&calls, RenderPassEvent::AfterRenderingPrePasses, "Early");
        calls.push_back("create");
    }
    // Runs for each camera that uses this renderer. Copying the override here, not in Create, also
    // picks up one assigned after the passes were made.
    void AddRenderPasses(CameraRenderer& r, RenderingData&) override {
        late->override = early->override = override;
        r.EnqueuePass(late.get());  // enqueued out of order: they run by event
        r.EnqueuePass(early.get());
    }
};

TEST_F(Scene, PassesRunAtTheirPointsAroundTheCameraDraws) {
    Add("tower", opaque);
    Add("window", glass);
    auto feature = std::make_shared<TwoPassFeature>();
    feature->override = Material::Create(Shader::Find("Hidden/DepthNormals"), "depthNormals");
    const int index = RenderPipeline::AddRenderer("Forward");
    ASSERT_TRUE(RenderPipeline::AddFeature(index, feature));
    // There is no renderer with index 7, so the feature is refused and not stored for later.
    EXPECT_FALSE(RenderPipeline::AddFeature(7, feature));

    player.Step(0.1f);
    // The tower is drawn three times: by Early, by the camera itself and by Late. Early runs
    // before the camera's opaque draws and Late after the window, although they were enqueued the
    // other way round.
    EXPECT_EQ(Outline(), (std::vector<std::string>{"C:Cam", "P:Early", "D:tower", "D:tower", "D:window",
                                                   "P:Late", "D:tower"}));
    // Each pass is configured right before it executes, but both cleanups wait until the last pass
    // is done, so a later pass can still read an earlier one's texture.
    EXPECT_EQ(feature->calls,
              (std::vector<std::string>{"create", "configure Early", "execute Early on Cam", "configure Late",
                                        "execute Late on Cam", "cleanup Early", "cleanup Late"}));
    // The pass draws with its override material; the published texture is global afterwards.
    const auto draws = RenderSystem::Get()->Records(RenderCommandType::DrawRenderer);
    ASSERT_EQ(draws.size(), 4u);
    // The first draw belongs to Early and carries the override; the second is the camera's own and
    // keeps the tower's material.
    EXPECT_EQ(draws[0]->material.Get(), feature->override);
    EXPECT_EQ(draws[1]->material.Get(), opaque);
    EXPECT_EQ(Shader::GetGlobalTexture("_DepthEarly"), RenderTargetId::FromName("_DepthEarly"));
    // Named temporaries end with the camera and go back to the pool for the next frame.
    const int temps = RenderSystem::Get()->temporaryCount();
    player.Step(0.1f);
    // An equal count after a second frame shows that the temporaries were reused; a pass that lost
    // them would add two per frame.
    EXPECT_EQ(RenderSystem::Get()->temporaryCount(), temps);

    // A camera on another renderer index gets none of these passes.
    RenderPipeline::AddRenderer("NoAO");
    // Features belong to one renderer: "NoAO" has none, so just the camera's own draws remain.
    cam->SetRendererIndex(1);
    player.Step(0.1f);
    EXPECT_EQ(Outline(), (std::vector<std::string>{"C:Cam", "D:tower", "D:window"}));
}

// A camera's final image step, as the outline highlight uses it.
class Composite : public Behaviour, public CameraImageEffect {
public:
    // Has to be set before the first step unless passThrough is on, because the effect writes its
    // properties.
    Material* mat = nullptr;
    bool passThrough = false;
    // Draws the image into a half-size temporary, then combines both into the destination. A 256 x
    // 128 source would give 128 x 64. The temporary is released after the second blit, which still
    // reads it through "_BlurTex".
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        if (passThrough) {
            Graphics::Blit(src, dst);
            return;
        }
        RenderTexture* a = RenderTexture::GetTemporary(src->width() >> 1, src->height() >> 1);
        mat->SetVector("_offsets", {0, 1, 0, 0});
        Graphics::Blit(src, a, mat, 0);
        mat->SetTexture("_BlurTex", a);
        Graphics::Blit(src, dst, mat, 2);
        RenderTexture::ReleaseTemporary(a);
    }
};

TEST_F(Scene, ImageStepGetsTheCameraImageAndWritesTheCameraTarget) {
    Add("tower", opaque);
    auto* fx = cam->gameObject()->AddComponent<Composite>();
    // Three passes, because the effect's last blit uses pass index 2.
    fx->mat = Material::Create(Shader::Create("VX/OutLinePostEffect", 3), "outline");
    player.Step(0.1f);
    const auto blits = RenderSystem::Get()->Records(RenderCommandType::Blit);
    ASSERT_EQ(blits.size(), 2u);
    const auto effects = RenderSystem::Get()->Records(RenderCommandType::ImageEffect);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(blits[0]->source, effects[0]->source) << "the step reads the camera image";
    // The first blit went to the temporary; the last one has to reach the camera's target, or the
    // effect would never show.
    EXPECT_EQ(blits[1]->target, RenderTargetId::CameraTarget());
    EXPECT_EQ(blits[1]->pass, 2);
    EXPECT_EQ(blits[1]->camera.Get(), cam);

    // Into a texture: the null destination is that texture.
    RenderTexture* rt = RenderTexture::Create(256, 128);
    cam->SetTargetTexture(rt);
    fx->passThrough = true;
    player.Step(0.1f);
    const auto pass = RenderSystem::Get()->Records(RenderCommandType::Blit);
    ASSERT_EQ(pass.size(), 1u);
    // With a target texture set, the pass-through blit ends in that texture and not on the screen.
    EXPECT_EQ(pass[0]->target, RenderTargetId::FromTexture(rt));
    EXPECT_EQ(rt->width(), 256);

    // A disabled step is skipped.
    fx->SetEnabled(false);
    player.Step(0.1f);
    EXPECT_TRUE(RenderSystem::Get()->Records(RenderCommandType::ImageEffect).empty());
}

TEST_F(Scene, ManualRenderWithReplacementShaderAndCommandBuffers) {
    Add("tower", opaque);
    Add("window", glass);
    Shader* replace = Shader::Create("Hidden/SeaDepth");
    cam->SetEnabled(false);  // rendered by hand only
    cam->RenderWithShader(replace, "");
    auto draws = RenderSystem::Get()->Records(RenderCommandType::DrawRenderer);
    // Both the opaque and the transparent object are drawn, and the replacement shader is recorded
    // with the draw while the materials themselves stay as they are.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->shader.Get(), replace);
    EXPECT_EQ(RenderSystem::Get()->Records(RenderCommandType::CameraBegin)[0]->shader.Get(), replace);

    // A recorded buffer runs as often as it is executed, and records what it holds.
    CommandBuffer cmd("outline highlight");
    RenderTexture* mask = RenderTexture::GetTemporary(960, 540);
    cmd.SetRenderTarget(RenderTargetId::FromTexture(mask));
    cmd.ClearRenderTarget(true, true, Color(0, 0, 0, 1));
    cmd.DrawRenderer(draws[0]->renderer.Get(), opaque, 0, -1);
    // Each execution records the buffer's contents again; running it does not empty it.
    Graphics::ExecuteCommandBuffer(cmd);
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(RenderSystem::Get()->Records(RenderCommandType::ExecuteCommandBuffer).size(), 2u);
    // One clear comes from the camera's manual render and one from each of the two executions.
    EXPECT_EQ(RenderSystem::Get()->Records(RenderCommandType::ClearRenderTarget).size(), 3u);
    EXPECT_NE(RenderSystem::Get()->Describe().find("ExecuteCommandBuffer outline highlight"),
              std::string::npos);

    // The record starts afresh each frame; temporaries given back are reused, then freed when idle.
    RenderTexture::ReleaseTemporary(mask);
    RenderTexture::ReleaseTemporary(mask);  // twice: warned, no harm
    // The same size gives the same texture back, which shows that it went to the pool and was not
    // destroyed.
    EXPECT_EQ(RenderTexture::GetTemporary(960, 540), mask);
    RenderTexture::ReleaseTemporary(mask);
    // The Ref shows when the pool frees the idle texture; the raw pointer could not be tested
    // after that.
    Ref<RenderTexture> maskRef(mask);
    for (int i = 0; i < 16; ++i)
        player.Step(0.1f);
    // The disabled camera adds nothing during the steps, so the commands recorded by hand are gone
    // as well.
    EXPECT_TRUE(RenderSystem::Get()->frame().empty());
    EXPECT_TRUE(maskRef.IsNull());
    RenderTexture::ReleaseTemporary(RenderTexture::Create(4, 4));  // not a temporary: refused
}

}  // namespace
