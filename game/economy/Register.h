#pragma once
// Registers the economy types by name, so scene files can name them.
void RegisterEconomyTypes();
