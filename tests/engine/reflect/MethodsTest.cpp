// Methods by name: what a type lists in its Reflect, calling one on a
// component, and sending one to every component of an object.
#include "engine/reflect/Methods.h"

#include <stdexcept>

#include "tests/support/Harness.h"

namespace {

using namespace engine;

std::vector<std::string> gCalls;

// An interface beside Object, as a game class may implement one.
class Switchable {
public:
    virtual ~Switchable() = default;
    void Toggle() { gCalls.push_back("Switchable.Toggle"); }
};

class Lamp : public Behaviour, public Switchable {
public:
    int lit = 0;  // designer field, to show methods leave the fields alone
    void On() { gCalls.push_back(name() + ".On"); }
    virtual void Blink() { gCalls.push_back(name() + ".Blink"); }
    int Count() const {
        gCalls.push_back(name() + ".Count");
        return 3;
    }
    void Burst() { throw std::runtime_error("bulb burst"); }
    void Off() { gCalls.push_back(name() + ".Off"); }
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("lit", &Lamp::lit)
            .Method("On", &Lamp::On)
            .Method("Blink", &Lamp::Blink)
            .Method("Count", &Lamp::Count)
            .Method("Toggle", &Lamp::Toggle)
            .Method("Burst", &Lamp::Burst);
    }
};

// Inherits Lamp's list, overrides Blink, and lists "On" anew for Dim.
class FancyLamp : public Lamp {
public:
    void Blink() override { gCalls.push_back(name() + ".FancyBlink"); }
    void Dim() { gCalls.push_back(name() + ".Dim"); }
    static void Reflect(Fields& f) {
        Lamp::Reflect(f);
        f.Method("On", &FancyLamp::Dim).Method("Off", &FancyLamp::Off);
    }
};

// Destroys the lamp after it on its object when told "On", and adds a new one.
class Breaker : public Behaviour {
public:
    void On() {
        gCalls.push_back("Breaker.On");
        auto lamps = GetComponents<Lamp>();
        DestroyImmediate(lamps.back());
        gameObject()->AddComponent<Lamp>();
    }
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Method("On", &Breaker::On);
    }
};

class MethodsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Register<Lamp>("MethodsTest.Lamp");
        TypeRegistry::Register<FancyLamp>("MethodsTest.FancyLamp");
        TypeRegistry::Register<Breaker>("MethodsTest.Breaker");
        gCalls.clear();
    }
};

TEST_F(MethodsTest, AMethodIsFoundByNameOnItsTypeAndCalledWithInheritanceAndOverrides) {
    Lamp* lamp = MakeWith<Lamp>("Plain");
    FancyLamp* fancy = MakeWith<FancyLamp>("Fancy");
    struct Case {
        Component* target;
        const char* method;
        bool found;
        const char* call;  // what it did; "" = nothing
    } cases[] = {
        {lamp, "On", true, "Plain.On"},
        {lamp, "Count", true, "Plain.Count"},          // a const member, its result dropped
        {lamp, "Toggle", true, "Switchable.Toggle"},   // declared by an interface beside Object
        {lamp, "Off", false, ""},                      // only the derived type lists it
        {lamp, "on", false, ""},                       // names are exact
        {lamp, "Update", false, ""},                   // hooks are not methods unless listed
        {fancy, "Blink", true, "Fancy.FancyBlink"},    // the base's entry dispatches to the override
        {fancy, "On", true, "Fancy.Dim"},              // the derived listing replaces the base's
        {fancy, "Toggle", true, "Switchable.Toggle"},  // inherited through the base's Reflect
        {fancy, "Off", true, "Fancy.Off"},             // a base's member listed by the derived type
        {nullptr, "On", false, ""},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        EXPECT_EQ(InvokeMethod(c.target, c.method), c.found) << c.method;
        EXPECT_EQ(gCalls, std::vector<std::string>(*c.call ? 1 : 0, c.call)) << c.method;
    }
    // The base type's own list is unchanged by the derived one's.
    EXPECT_EQ(TypeOf<Lamp>().fields.Methods().size(), 5u);
    EXPECT_EQ(TypeOf<FancyLamp>().fields.Methods().size(), 6u);
    EXPECT_NE(TypeOf<Lamp>().fields.Find("lit"), nullptr);
    EXPECT_EQ(TypeOf<Lamp>().fields.Find("On"), nullptr) << "methods are not fields";
}

TEST_F(MethodsTest, AThrowingMethodIsLoggedAsAHookErrorAndCountsAsFound) {
    Lamp* lamp = MakeWith<Lamp>("Porch");
    EXPECT_TRUE(InvokeMethod(lamp, "Burst"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Burst of \"Porch\" (MethodsTest.Lamp): bulb burst"));
}

TEST_F(MethodsTest, AMessageReachesEveryLiveReceiverInComponentOrder) {
    GameObject* g = Make("Hall");
    g->AddComponent<Lamp>();
    g->AddComponent<Breaker>();  // one without the method in between
    g->AddComponent<Lamp>()->SetEnabled(false);
    g->AddComponent<FancyLamp>();

    EXPECT_TRUE(SendMessage(g, "Blink"));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Hall.Blink", "Hall.FancyBlink"}));

    gCalls.clear();
    EXPECT_FALSE(SendMessage(g, "Flicker"));
    EXPECT_FALSE(SendMessage(nullptr, "Blink"));
    EXPECT_TRUE(gCalls.empty());

    // Only a disabled receiver: the name is right, nobody is called.
    GameObject* shed = Make("Shed");
    shed->AddComponent<Lamp>()->SetEnabled(false);
    EXPECT_TRUE(SendMessage(shed, "On"));
    shed->SetActive(false);
    shed->GetComponent<Lamp>()->SetEnabled(true);
    EXPECT_TRUE(SendMessage(shed, "On"));
    EXPECT_TRUE(gCalls.empty()) << "inactive objects get no calls";
}

TEST_F(MethodsTest, AReceiverDestroyedOrAddedByAnEarlierCallIsNotCalled) {
    GameObject* g = Make("Fuse");
    g->AddComponent<Breaker>();
    g->AddComponent<Lamp>();
    g->AddComponent<Lamp>();  // the one Breaker destroys
    EXPECT_TRUE(SendMessage(g, "On"));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Breaker.On", "Fuse.On"}));
    EXPECT_EQ(g->GetComponents<Lamp>().size(), 2u) << "the added lamp waits for the next message";
}

TEST_F(MethodsTest, TheRegistryNamesTheComponentTypesThatListAMethod) {
    std::vector<std::string> names;
    for (const TypeInfo* t : ComponentTypesWithMethod("Off")) names.push_back(t->name);
    EXPECT_EQ(names, std::vector<std::string>{"MethodsTest.FancyLamp"});
    names.clear();
    for (const TypeInfo* t : ComponentTypesWithMethod("Toggle")) names.push_back(t->name);
    EXPECT_EQ(names, (std::vector<std::string>{"MethodsTest.FancyLamp", "MethodsTest.Lamp"}));
    EXPECT_TRUE(ComponentTypesWithMethod("NoSuchMethod").empty());
}

}  // namespace
