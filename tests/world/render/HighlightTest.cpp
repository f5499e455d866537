/*
 * Checks the highlight effect by the render commands it causes, not by pixels. A test registers
 * Highlighter components with the Highlight on the camera, steps the Player and reads the recorded
 * frame: draws inside the effect's own command buffer show what went into the mask, and blits show
 * the blur, the combining and the final image. The buffer is replayed from frame to frame and
 * recorded anew only once it is marked dirty, so several checks depend on whether a change came
 * before or after a recording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "world/render/Highlight.h"
#include "world/render/Highlighter.h"

using namespace engine;
using world::Highlight;
using world::Highlighter;
using world::HighlighterBlocker;

namespace {

// The shaders are created here, before a Highlight exists, and the camera object starts with only
// a Camera. Each test adds the Highlight itself and can first change what the component finds when
// it is enabled.
struct HighlightTest : ::testing::Test {
    Player player;
    // Three passes are needed: the effect blurs with pass 0, combines with pass 1 and composites
    // with pass 2.
    Shader* post = Shader::Create(Highlight::kPostEffectShader, 3);
    Shader* pre = Shader::Create(Highlight::kPrePassShader);
    Material* look = Material::Create(nullptr, "Look");
    GameObject* cam = GameObject::Create("Cam");

    HighlightTest() { cam->AddComponent<Camera>(); }

    MeshRenderer* Mesh(GameObject* go) {
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(look);
        return r;
    }
    GameObject* Child(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name, parent->transform());
        Mesh(go);
        return go;
    }
    const std::vector<RenderCommand>& Frame() { return RenderSystem::Get()->frame(); }
    // The renderers drawn by the highlight's own buffer in the last frame.
    std::vector<std::string> MaskDraws() {
        std::vector<std::string> out;
        bool inBuffer = false;
        for (const RenderCommand& c : Frame()) {
            // Draws replayed from a buffer follow its ExecuteCommandBuffer entry, so the flag
            // holds until another buffer is executed. Without it the camera's normal draws of the
            // same renderers would be counted too.
            if (c.type == RenderCommandType::ExecuteCommandBuffer)
                inBuffer = c.name == Highlight::kBufferName;
            if (inBuffer && c.type == RenderCommandType::DrawRenderer)
                out.push_back(c.renderer.Get()->gameObject()->GetName());
        }
        return out;
    }
    std::vector<const RenderCommand*> Blits() {
        return RenderSystem::Get()->Records(RenderCommandType::Blit);
    }
};

TEST_F(HighlightTest, DrawsRegisteredSubtreesIntoTheMaskThenBlursAndComposites) {
    // The tree holds one example of each rule. Ship and Hull are drawn; Blocked takes its child
    // out with it; Off is inactive; Nested has a Highlighter of its own and so is left to that
    // one, even while it is not registered.
    GameObject* ship = GameObject::Create("Ship");
    Mesh(ship);
    auto* shipH = ship->AddComponent<Highlighter>();
    Child(ship, "Hull");
    GameObject* blocked = Child(ship, "Blocked");
    blocked->AddComponent<HighlighterBlocker>();
    Child(blocked, "UnderBlocked");
    Child(ship, "Off")->SetActive(false);
    GameObject* nested = Child(ship, "Nested");
    auto* nestedH = nested->AddComponent<Highlighter>();

    auto* h = cam->AddComponent<Highlight>();
    ASSERT_TRUE(h->enabled());
    h->AddHighlighter(shipH);
    // Adding the same highlighter twice must leave one entry, or its renderers would be drawn
    // twice into the mask.
    h->AddHighlighter(shipH);
    EXPECT_EQ(h->highlighters.size(), 1u);
    player.Step(0.02f);

    EXPECT_EQ(MaskDraws(), (std::vector<std::string>{"Ship", "Hull"})) << RenderSystem::Get()->Describe();
    EXPECT_FALSE(h->isDirty);
    EXPECT_EQ(h->outlinePrePassMat.Get()->GetColor("_OutlineCol"), Color(0, 1, 0, 1));
    const RenderTexture* mask = h->renderTexture.Get();
    ASSERT_NE(mask, nullptr);
    // Half the screen's width of 1920.
    EXPECT_EQ(mask->width(), 960);
    EXPECT_EQ(mask->depth(), 0);

    // Blur: mask -> A, A -> B, then (B -> A, A -> B) per extra round; combine; composite.
    auto blits = Blits();
    // Two blits start the blur, two more follow for each extra round, and two finish the image.
    // The default of 2 rounds gives 2 + 2 * 2 + 2 = 8.
    ASSERT_EQ(blits.size(), 8u);
    const Ref<RenderTexture> a = blits[0]->target.texture, b = blits[1]->target.texture;
    EXPECT_EQ(blits[0]->source.texture.Get(), mask);
    // The six blur passes alternate between the two textures, because a pass cannot read the
    // texture it writes. The last one, i = 5, ends in B, which leaves A free to take the combined
    // result.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(blits[i]->pass, 0);
        EXPECT_EQ(blits[i]->target.texture, i % 2 == 0 ? a : b) << i;
    }
    EXPECT_EQ(blits[6]->pass, 1);
    EXPECT_EQ(blits[6]->target.texture, a);
    EXPECT_EQ(blits[7]->pass, 2);
    EXPECT_EQ(blits[7]->target.kind, RenderTargetId::Kind::CameraTarget);
    Material* m = h->outlineMat.Get();
    EXPECT_EQ(m->GetTexture("_BlurTex"), a.Get());
    EXPECT_FLOAT_EQ(m->GetFloat("_OutlineStrength"), 3);

    // The number of rounds is read anew each frame: with 0 the count is 2 + 0 + 2 = 4.
    h->iteration = 0;
    player.Step(0.02f);
    EXPECT_EQ(Blits().size(), 4u) << "one vertical and one horizontal pass, combine, composite";

    // The nested highlighter draws through its own registration, after the first.
    h->AddHighlighter(nestedH);
    // Nested now appears once, by its own entry; Ship's walk through its children still passes it
    // over.
    player.Step(0.02f);
    EXPECT_EQ(MaskDraws(), (std::vector<std::string>{"Ship", "Hull", "Nested"}));
}

TEST_F(HighlightTest, ReRecordsOnlyWhenTheSetChanges) {
    GameObject* ship = GameObject::Create("Ship");
    Mesh(ship);
    auto* shipH = ship->AddComponent<Highlighter>();
    auto* h = cam->AddComponent<Highlight>();
    h->AddHighlighter(shipH);
    player.Step(0.02f);

    GameObject* late = Child(ship, "Late");
    // The colour is set on the material the recorded draws refer to, so a replayed buffer shows it
    // at once. The new child, in contrast, is not among those draws.
    h->outLineColor = Color::red();
    player.Step(0.02f);
    EXPECT_EQ(MaskDraws(), std::vector<std::string>{"Ship"}) << "a renderer added after recording waits";
    EXPECT_EQ(h->outlinePrePassMat.Get()->GetColor("_OutlineCol"), Color::red())
        << "colour needs no re-record";

    // Marking the buffer is how a caller gets a changed subtree picked up: the next frame walks
    // Ship again and finds Late.
    h->RemoveHighlighter(nullptr);  // not registered: only marks the buffer
    EXPECT_TRUE(h->isDirty);
    player.Step(0.02f);
    EXPECT_EQ(MaskDraws(), (std::vector<std::string>{"Ship", "Late"}));

    // A renderer destroyed since recording is skipped; a destroyed highlighter leaves the set.
    Object::DestroyImmediate(late->GetComponent<MeshRenderer>());
    player.Step(0.02f);
    EXPECT_EQ(MaskDraws(), std::vector<std::string>{"Ship"});
    Object::DestroyImmediate(ship);
    // Destroying the ship took its Highlighter along, and the effect drops the dead entry while it
    // renders this frame. With the set empty it skips mask and blur.
    player.Step(0.02f);
    EXPECT_TRUE(h->highlighters.empty());
    ASSERT_EQ(Blits().size(), 1u) << "without highlighters the image is copied";
}

TEST_F(HighlightTest, WithoutHighlightersTheImageIsCopiedOnce) {
    cam->AddComponent<Highlight>();
    player.Step(0.02f);
    auto blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    // No material means a plain copy, so the picture reaches the camera's target unchanged.
    EXPECT_TRUE(blits[0]->material.IsNull());
    EXPECT_EQ(blits[0]->target.kind, RenderTargetId::Kind::CameraTarget);
    EXPECT_TRUE(MaskDraws().empty());
}

TEST_F(HighlightTest, AnUnsupportedShaderDisablesOnlyTheComponent) {
    // Must come before the Highlight is added, since the component checks its shaders as it is
    // enabled and has switched itself off by the time AddComponent returns.
    post->SetSupported(false);
    auto* h = cam->AddComponent<Highlight>();
    EXPECT_FALSE(h->enabled());
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_TRUE(cam->GetComponent<Camera>()->isActiveAndEnabled());
    EXPECT_TRUE(h->outlineMat.IsNull());
    player.Step(0.02f);
    EXPECT_TRUE(Blits().empty());

    // Enabled again on a device that runs it, then disabled: the mask and materials go back.
    post->SetSupported(true);
    h->SetEnabled(true);
    ASSERT_FALSE(h->outlineMat.IsNull());
    Material* mat = h->outlineMat.Get();
    // A Ref turns null when its object is destroyed, whereas the plain pointer would keep its old
    // value and tell nothing.
    const Ref<Material> matRef(mat);
    h->SetEnabled(false);
    EXPECT_TRUE(matRef.IsNull());
    EXPECT_TRUE(h->renderTexture.IsNull());
    EXPECT_EQ(h->commandBuffer, nullptr);
}

}  // namespace
