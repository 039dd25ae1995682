// Materials: named properties and per-renderer copies.
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::EngineTest;

// Checks how materials store values by name and how renderers share or copy them. Built-in names
// write to the material's own fields, other names are kept beside them, and unset names give
// defaults. A renderer draws the shared asset until material() is called on it, and from then on
// draws its own copy.
TEST(MaterialTest, NamedPropertiesReadBackAndUnknownOnesHaveDefaults) {
    Material m;
    m.SetColor("_Color", Color(1, 0, 0));
    m.SetColor("_RimColor", Color(0, 1, 0));
    m.SetFloat("_Glossiness", 0.7f);
    m.SetFloat("_Cutoff", 0.25f);
    EXPECT_EQ(m.color, Color(1, 0, 0));  // the built-in names are the designer fields
    EXPECT_FLOAT_EQ(m.glossiness, 0.7f);
    EXPECT_EQ(m.GetColor("_RimColor"), Color(0, 1, 0));
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(m.GetColor("_Nope"), Color::White());
    EXPECT_FLOAT_EQ(m.GetFloat("_Nope"), 0.f);
    EXPECT_EQ(m.GetTexture("_Nope"), nullptr);
    EXPECT_TRUE(m.HasProperty("_RimColor"));
    EXPECT_FALSE(m.HasProperty("_Nope"));
}

TEST_F(EngineTest, RendererMaterialIsAPrivateCopyOfTheSharedOne) {
    // The file has to exist before the scene loads, because both renderers refer to it by path.
    AddFile("materials/Paint.json", R"({"type": "Material", "fields": {"color": "#FF0000", "glossiness": 0.5}})");
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "MeshRenderer", "fields": {"material": {"asset": "materials/Paint.json"}}}]},
      {"id": 2, "name": "B", "components": [{"type": "MeshRenderer", "fields": {"material": {"asset": "materials/Paint.json"}}}]}
    ]})"));
    auto* a = GameObject::Find("A")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Find("B")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a->sharedMaterial);
    EXPECT_EQ(a->DrawnMaterial(), b->DrawnMaterial()) << "shared until changed";
    // This call makes the copy, so the sharing check must come before it. Later calls return the
    // same copy, which is why the blue set here reads back below.
    a->material()->SetColor("_Color", Color(0, 0, 1));
    EXPECT_NE(a->DrawnMaterial(), b->DrawnMaterial());
    EXPECT_EQ(a->material()->color, Color(0, 0, 1));
    EXPECT_FLOAT_EQ(a->material()->glossiness, 0.5f) << "copied from the shared one";
    EXPECT_EQ(b->DrawnMaterial()->color, Color(1, 0, 0)) << "the shared material is untouched";
}

TEST_F(EngineTest, AMissingTextureIsLoggedAndDrawsUntextured) {
    Material m;
    m.mainTexture = "textures/missing.png";
    EXPECT_EQ(m.MainTexture(), nullptr);
    // Asking again after the failed load must still give null.
    EXPECT_EQ(m.MainTexture(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Cannot read the texture textures/missing.png"));
}
