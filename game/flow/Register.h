#pragma once
// Registers the scene-file types of the game flow (level catalogue and
// loading, level construction, cameras, progress, game manager, game states,
// start-up components, the screens the flow shows) and connects the racers'
// registry finder.
void RegisterFlowTypes();
