#pragma once
// Registers the utility component types under the names scene files use.
void RegisterUtilsTypes();
