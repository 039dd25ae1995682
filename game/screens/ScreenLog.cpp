/*
 * Builds the text that says where a component sits and puts it in front of error and warning
 * messages.
 */
#include "game/screens/ScreenLog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Quorvi::Trundle::UI::Screens {

std::string Where(const engine::Component* self, const char* type) {
    // Neither self nor its object is checked for null, so callers must pass a component that is
    // attached to an object.
    const engine::GameObject* go = self->gameObject();
    std::string where = std::string(type) + " on \"" + go->name() + "\"";
    // An object outside a scene just loses the " in ..." part.
    if (const engine::Scene* scene = go->scene()) {
        const std::string& file = scene->path().empty() ? scene->name() : scene->path();
        where += " in \"" + file + "\"";
    }
    return where;
}

void LogScreenError(const engine::Component* self, const char* type, const std::string& what) {
    engine::Log::Error(Where(self, type) + ": " + what);
}

void LogScreenWarning(const engine::Component* self, const char* type, const std::string& what) {
    engine::Log::Warning(Where(self, type) + ": " + what);
}

}  // namespace Quorvi::Trundle::UI::Screens
