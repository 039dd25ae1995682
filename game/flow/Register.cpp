/*
 * Ties each flow class to the text name that scene and asset files use for it, then installs the
 * function through which a car finds the participant registry. The registrations only record
 * types; the registry lookup is deferred until a car asks.
 */
#include "game/flow/Register.h"

#include "game/flow/CameraController.h"
#include "game/flow/CameraManager.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/GameplayContainer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStates.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ProgressModule.h"
#include "game/flow/StartUp.h"
#include "game/flow/SteeringInputAdapter.h"

void RegisterFlowTypes() {
    using engine::TypeRegistry;
    namespace Systems = Quorvi::SDK::Systems;
    namespace States = Quorvi::Trundle::Core::GameManager;
    // The strings are part of the file format: renaming a class in C++ is harmless while its
    // string stays, but changing a string breaks the files that use it.
    TypeRegistry::Register<Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData>("LevelSequenceData");
    TypeRegistry::Register<Systems::LevelManager>("LevelManager");
    TypeRegistry::Register<Quorvi::Trundle::ProgressModule>("ProgressModule");
    TypeRegistry::Register<LevelState>("LevelState");
    TypeRegistry::Register<ProgressManager>("ProgressManager");
    // Two classes share the short name GameManager: the level runner and the
    // state machine; files name both in full.
    TypeRegistry::Register<Systems::GameManager>("Quorvi.SDK.Systems.GameManager");
    // The full name keeps this entry apart from the level runner registered just above; a short
    // "GameManager" could not tell the two apart.
    TypeRegistry::Register<States::GameManager>("Quorvi.Trundle.Core.GameManager.GameManager");
    TypeRegistry::Register<States::GameManagerState>("GameManagerState");
    TypeRegistry::Register<States::InMainMenuState>("InMainMenuState");
    TypeRegistry::Register<States::InGameState>("InGameState");
    TypeRegistry::Register<Systems::InitManager>("InitManager");
    // Both this and InitManager initialise the coins manager, but they are separate components
    // with different follow-up managers, so each needs its own name.
    TypeRegistry::Register<Quorvi::Trundle::Managers>("Managers");
    TypeRegistry::Register<Quorvi::Trundle::SteeringRaceStart>("SteeringRaceStart");
    TypeRegistry::Register<Quorvi::Trundle::SteeringInputAdapter>("SteeringInputAdapter");
    TypeRegistry::Register<Quorvi::Scripts::UITrundle::GameScreen>("GameScreen");
    TypeRegistry::Register<Quorvi::Scripts::UITrundle::FinishScreen>("FinishScreen");
    TypeRegistry::Register<Quorvi::Scripts::UITrundle::LoseScreen>("LoseScreen");
    TypeRegistry::Register<Quorvi::Trundle::UI::Screens::LoadingScreen>("LoadingScreen");
    namespace Gameplay = Quorvi::Trundle::Gameplay;
    TypeRegistry::Register<Gameplay::Chunk>("Chunk");
    TypeRegistry::Register<Gameplay::GameplayContainer>("GameplayContainer");
    TypeRegistry::Register<Gameplay::LevelConstructor>("LevelConstructor");
    TypeRegistry::Register<Quorvi::ProjectSpecific::CameraController>("CameraController");
    TypeRegistry::Register<Systems::CameraManager>("CameraManager");
    TypeRegistry::Register<CameraPositions>("CameraPositions");

    // A player's car registers with the level's participant registry, which
    // the level's game manager holds.
    CarModifiers::registry = []() -> IRacerRegistry* {
        // Looked up on every call rather than captured here, so the answer comes from whichever
        // game manager is current at that moment. The cast gives null when the module is unset or
        // does not implement the registry interface, so callers must accept null in those cases as
        // well as when there is no manager.
        auto* gm = Systems::GameManager::I();
        return gm ? dynamic_cast<IRacerRegistry*>(gm->gameStateModule.Get()) : nullptr;
    };
}
