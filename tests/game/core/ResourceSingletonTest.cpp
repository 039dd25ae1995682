/*
 * Takes a JSON asset through the blocking and the awaited way of filling a type-wide instance, and
 * checks when it is loaded, kept, reported or left absent. Tests add Singletones/Tuning.json to
 * the test files, and I(), Load() or LoadAsync() then reads it. A load that succeeds ends in
 * OnInstanceLoaded(), which counts the calls and can be told to throw. The fixture registers the
 * type name used in the asset before any load runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/ResourceSingleton.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;

namespace CoreTest::Data {

struct Tuning : QuorviLab::Utility::Singleton::ResourceSingleton<Tuning> {
    float grip = 1;  // 0..1
    int loadedCalls = 0;
    // Static because the object does not exist before the load that is to fail. It therefore
    // outlives a test, and SetUp() has to reset it.
    static inline bool failOnLoad = false;
    static void Reflect(Fields& f) { f.Add("grip", &Tuning::grip); }

protected:
    void OnInstanceLoaded() override {
        // Counted before the throw, so a rejected load counts as a notification too.
        ++loadedCalls;
        if (failOnLoad) throw std::runtime_error("tuning rejected");
    }
};

}  // namespace CoreTest::Data

using CoreTest::Data::Tuning;

namespace {

class ResourceSingletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Register<Tuning>("CoreTest.Tuning");
        Tuning::failOnLoad = false;
    }
};

}  // namespace

TEST_F(ResourceSingletonTest, LoadsTheAssetNamedAfterTheShortTypeNameOnce) {
    AddFile("Singletones/Tuning.json", R"({"type": "CoreTest.Tuning", "fields": {"grip": 0.25}})");
    Tuning* t = Tuning::I();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->grip, 0.25f);
    EXPECT_EQ(t->loadedCalls, 1);
    EXPECT_EQ(Tuning::I(), t);
    EXPECT_EQ(t->loadedCalls, 1) << "I() loads only when nothing is held";

    // The count goes from 1 to 2 on the same object; a newly built one would start again from 0
    // and show 1.
    Tuning::Load();
    EXPECT_EQ(Tuning::I(), t) << "the asset loader caches it";
    EXPECT_EQ(t->loadedCalls, 2) << "every Load() notifies";
}

TEST_F(ResourceSingletonTest, AMissingAssetLeavesItAbsentSilentlyUntilOneAppears) {
    EXPECT_EQ(Tuning::I(), nullptr) << "an asset of an earlier world is gone, and there is no file";
    EXPECT_TRUE(log.Entries().empty());

    AddFile("Singletones/Tuning.json", R"({"type": "CoreTest.Tuning", "fields": {}})");
    Tuning* t = Tuning::I();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->loadedCalls, 1);
}

TEST_F(ResourceSingletonTest, ABadAssetIsReportedByTheLoaderAndLeavesItAbsent) {
    // "grp" is not a name that Reflect() adds, so the load is refused instead of leaving grip at
    // its default.
    AddFile("Singletones/Tuning.json", R"({"type": "CoreTest.Tuning", "fields": {"grp": 2}})");
    EXPECT_EQ(Tuning::I(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Singletones/Tuning.json"));
}

TEST_F(ResourceSingletonTest, LoadAsyncStoresTheAssetOnALaterFrameAndDeliversFailuresToTheAwaiter) {
    AddFile("Singletones/Tuning.json", R"({"type": "CoreTest.Tuning", "fields": {"grip": 0.5}})");
    Task<> load = Tuning::LoadAsync();
    EXPECT_FALSE(load.IsCompleted());
    Step(1);
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    Tuning* t = Tuning::I();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->grip, 0.5f);
    EXPECT_EQ(t->loadedCalls, 1);

    Tuning::failOnLoad = true;
    std::string caught;
    auto awaiter = [&]() -> Task<> {
        try {
            co_await Tuning::LoadAsync();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    }();
    Step(1);
    EXPECT_TRUE(awaiter.IsCompletedSuccessfully());
    EXPECT_EQ(caught, "tuning rejected");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "an awaited fault is not logged as unobserved";
}
