#pragma once
// A test whose asset folder is a fresh scratch folder: files written with
// Write() are what scenes, prefabs and the asset checker see.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/Harness.h"

namespace testing_support {

class AssetsFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetAssetsDir(dir.Path());
    }
    void TearDown() override {
        engine::Application::SetAssetsDir("");
        EngineTest::TearDown();
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    prefs_test::TempDir dir;
};

}  // namespace testing_support
