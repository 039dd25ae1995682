#include <gtest/gtest.h>

#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;

namespace {

// An interface a component implements beside its engine base, so its part of
// the object sits at an offset from the Component part.
struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
};
struct Padded : Behaviour {
    double pad[3] = {1, 2, 3};
};
struct Hearing : Padded, Listener {
    int id = 0;
    int Heard() const override { return id; }
};
struct Plain : Behaviour {};

class GameObjectTest : public EngineTest {};

// GetComponent answers from a cache per pair of types; whatever order the
// questions come in, each answer is dynamic_cast's, offset included.
TEST_F(GameObjectTest, TypedLookupsMatchDynamicCastOnEveryObjectOfAType) {
    GameObject* none = GameObject::Create("None");
    none->AddComponent<Plain>();
    // Asked first where it is missing, then where it is there.
    EXPECT_EQ(none->GetComponent<Listener>(), nullptr);
    EXPECT_EQ(none->GetComponent<Padded>(), nullptr);

    std::vector<Hearing*> hearing;
    for (int i = 0; i < 3; ++i) {
        GameObject* g = GameObject::Create("Ear" + std::to_string(i));
        auto* plain = g->AddComponent<Plain>();
        auto* h = g->AddComponent<Hearing>();
        h->id = 10 + i;
        hearing.push_back(h);

        Listener* l = g->GetComponent<Listener>();
        ASSERT_EQ(l, dynamic_cast<Listener*>(h));
        EXPECT_NE(static_cast<void*>(l), static_cast<void*>(h));  // the interface really is offset
        EXPECT_EQ(l->Heard(), 10 + i);
        EXPECT_EQ(g->GetComponent<Padded>(), h);      // a base class finds the derived component
        EXPECT_EQ(g->GetComponent<Behaviour>(), plain);  // the first match in component order
        EXPECT_EQ(g->GetComponent<Transform>(), g->transform());
        EXPECT_EQ(g->GetComponent<Component>(), g->transform());
        EXPECT_EQ(plain->GetComponent<Hearing>(), h);
        const Listener* cl = g->GetComponent<const Listener>();
        EXPECT_EQ(cl, l);
    }
    EXPECT_EQ(none->GetComponent<Listener>(), nullptr);

    // Lists, children and the scene-wide search give the same answers.
    GameObject* two = GameObject::Create("Two");
    auto* first = two->AddComponent<Hearing>();
    two->AddComponent<Plain>();
    auto* second = two->AddComponent<Hearing>();
    std::vector<Listener*> both = two->GetComponents<Listener>();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], static_cast<Listener*>(first));
    EXPECT_EQ(both[1], static_cast<Listener*>(second));

    hearing[1]->transform()->SetParent(none->transform());
    EXPECT_EQ(none->GetComponentInChildren<Listener>(), static_cast<Listener*>(hearing[1]));
    EXPECT_EQ(hearing[1]->GetComponentInParent<Plain>(), hearing[1]->GetComponent<Plain>());
    EXPECT_EQ(FindObjectsOfType<Listener>().size(), 5u);
}

}  // namespace
