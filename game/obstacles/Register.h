#pragma once
// Registers the obstacles types by name, so scene files can name them.
void RegisterObstaclesTypes();
