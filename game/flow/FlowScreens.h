#pragma once
// The screens the game flow shows by class: the race screen at race start,
// the finish screen on a win, the lose screen on a loss, the loading screen
// while a level loads. Each lives with the game's screens.
#include "game/screens/FinishScreen.h"
#include "game/screens/GameScreen.h"
#include "game/screens/LoseScreen.h"
#include "game/screens/SimpleScreens.h"
