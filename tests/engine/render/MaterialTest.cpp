/*
 * Checks materials and their link to shaders and renderers. Properties are stored by name or by
 * the id Shader gives that name, and each one has a single kind at a time. Shaders live in a
 * registry by name, which also supplies the fallback for a material without one. The renderer test
 * follows a material as it is shared, copied for one renderer, swapped, and cleaned up when that
 * renderer is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Members are built in the order they are declared: the player comes first, and sea must precede
// mat, which is created from it.
struct MaterialFixture : ::testing::Test {
    Player player;
    Shader* sea = Shader::Create("World/Sea", 2, 3000);
    Material* mat = Material::Create(sea, "sea");
};

TEST_F(MaterialFixture, NamedPropertiesGetAndSet) {
    Texture2D* tex = Texture2D::Create(64, 32, "waves");
    mat->SetFloat("_Pure", 0.3f);
    mat->SetInt("_Mode", 4);
    mat->SetColor("_Bright", Color::FromBytes(225, 0, 0));
    mat->SetVector("_Range", {1, 2, 3, 4});
    mat->SetTexture("_DepTex", tex);
    // Without a name the colour goes to "_Color", as the list of names below shows.
    mat->SetColor(Color::green());

    EXPECT_FLOAT_EQ(mat->GetFloat("_Pure"), 0.3f);
    EXPECT_FLOAT_EQ(mat->GetFloat(Shader::PropertyToID("_Pure")), 0.3f) << "by id as by name";
    EXPECT_EQ(mat->GetInt("_Mode"), 4);
    EXPECT_EQ(mat->GetColor("_Bright"), Color::FromBytes(225, 0, 0));
    EXPECT_EQ(mat->GetVector("_Range"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(mat->GetTexture("_DepTex"), tex);
    EXPECT_EQ(mat->color(), Color::green());
    // The names come back in the order in which they were first set.
    EXPECT_EQ(mat->GetPropertyNames(),
              (std::vector<std::string>{"_Pure", "_Mode", "_Bright", "_Range", "_DepTex", "_Color"}));

    // Unset reads defaults; a property of another kind reads as unset; setting another kind replaces.
    EXPECT_FALSE(mat->HasProperty("_Missing"));
    EXPECT_FLOAT_EQ(mat->GetFloat("_Missing"), 0.f);
    EXPECT_EQ(mat->GetColor("_Missing"), Color(0, 0, 0, 0));
    EXPECT_EQ(mat->GetTexture("_Missing"), nullptr);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Bright"), 0.f);
    // The float replaces the colour, so the colour getter now answers its default of four zeros.
    mat->SetFloat("_Bright", 2.f);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Bright"), 2.f);
    EXPECT_EQ(mat->GetColor("_Bright"), Color(0, 0, 0, 0));

    // A destroyed texture reads null.
    Object::DestroyImmediate(tex);
    EXPECT_EQ(mat->GetTexture("_DepTex"), nullptr);

    // The queue comes from the shader, 3000, until SetRenderQueue gives this material its own.
    EXPECT_EQ(mat->renderQueue(), 3000);
    EXPECT_EQ(mat->passCount(), 2);
    mat->SetRenderQueue(2450);
    EXPECT_EQ(mat->renderQueue(), 2450);
}

TEST_F(MaterialFixture, ShadersByNameAndIds) {
    EXPECT_EQ(Shader::Find("World/Sea"), sea);
    // The 9 passes asked for here are ignored: the shader already registered comes back with its
    // 2.
    EXPECT_EQ(Shader::Create("World/Sea", 9), sea) << "registering twice keeps the first";
    EXPECT_EQ(sea->passCount(), 2);
    EXPECT_NE(Shader::Find("Standard"), nullptr);
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::PropertyToID("_Color"));
    EXPECT_NE(Shader::PropertyToID("_Color"), Shader::PropertyToID("_MainTex"));
    // An id leads back to its name, also for a name first seen in this very call.
    EXPECT_EQ(Shader::PropertyName(Shader::PropertyToID("_OutlineCol")), "_OutlineCol");
    EXPECT_EQ(Material::Create(nullptr)->shader(), Shader::Find("Standard"));
}

TEST_F(MaterialFixture, RendererOwnCopyAndSharedMaterial) {
    mat->SetColor(Color::red());
    GameObject* a = GameObject::Create("TowerA");
    GameObject* b = GameObject::Create("TowerB");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<SkinnedMeshRenderer>();
    ra->SetSharedMaterial(mat);
    rb->SetSharedMaterial(mat);

    // The footprint colours its own copy: the shared material and the other renderer keep red.
    Material* own = ra->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, mat);
    EXPECT_EQ(ra->material(), own) << "one copy per renderer";
    // Asking for material() put the copy in the renderer's own slot, so sharedMaterial() no longer
    // answers mat for this renderer.
    EXPECT_EQ(ra->sharedMaterial(), own);
    own->SetColor(Color::green());
    EXPECT_EQ(mat->color(), Color::red());
    EXPECT_EQ(rb->sharedMaterial()->color(), Color::red());
    EXPECT_EQ(own->shader(), sea);

    // Swapping materials and giving the stored one back (the frozen look).
    Material* ice = Material::Create(sea, "enemy_frozen");
    const Ref<Material> stored(rb->sharedMaterial());
    // Setting a shared material makes no copy: the same pointer comes back, and so the stored one
    // can be restored exactly.
    rb->SetSharedMaterial(ice);
    EXPECT_EQ(rb->sharedMaterial(), ice);
    rb->SetSharedMaterial(stored.Get());
    EXPECT_EQ(rb->sharedMaterial(), mat);

    // The copy goes with its renderer; the shared one stays.
    Ref<Material> ownRef(own);
    // The copy is watched through a Ref, which turns null when its object is destroyed; the raw
    // pointer would dangle after the step.
    Object::Destroy(a);
    player.Step(0.1f);
    EXPECT_TRUE(ownRef.IsNull());
    EXPECT_NE(Shader::Find("World/Sea"), nullptr);
    EXPECT_EQ(rb->sharedMaterial(), mat);

    // No material: no copy.
    auto* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    // material() has nothing to copy here, so it answers null and does not make up a default.
    EXPECT_EQ(bare->material(), nullptr);
    EXPECT_EQ(bare->materialCount(), 0);
}

}  // namespace
