#pragma once
// Registers the scene-file types of analytics (the manager and its config).
void RegisterAnalyticsTypes();
