/*
 * Routes property names to storage: the four built-in names go to dedicated members, other names
 * to one map per kind of value. The main texture has both a path and a handle, and MainTexture
 * reloads when the path differs from the one last handled. Code that replaces the handle must
 * therefore keep loadedPath_ in step with it.
 */
#include "engine/render/Material.h"

#include <stb_image.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

void Material::SetColor(const std::string& name, const Color& c) {
    if (name == "_Color") color = c;
    else if (name == "_EmissionColor") emission = c;
    else colors_[name] = c;
}

Color Material::GetColor(const std::string& name) const {
    if (name == "_Color") return color;
    if (name == "_EmissionColor") return emission;
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetFloat(const std::string& name, float v) {
    if (name == "_Glossiness") glossiness = v;
    else floats_[name] = v;
}

float Material::GetFloat(const std::string& name) const {
    if (name == "_Glossiness") return glossiness;
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.f : it->second;
}

// A texture set for "_MainTex" stays until mainTexture is changed to another path; MainTexture
// then loads that file over it.
void Material::SetTexture(const std::string& name, UiTextureHandle t) {
    if (name == "_MainTex") {
        mainTex_ = std::move(t);
        loadedPath_ = mainTexture;  // an explicit texture wins over the path
        loadFailed_ = false;
    } else {
        textures_[name] = std::move(t);
    }
}

UiTextureHandle Material::GetTexture(const std::string& name) const {
    // Returns the handle as it stands; a path not yet loaded needs a call to MainTexture first.
    if (name == "_MainTex") return mainTex_;
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTextureScale(const std::string& name, const Vector2& scale) {
    if (name == "_MainTex") mainTextureScale = scale;
    else textureScales_[name] = scale;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    if (name == "_MainTex") return mainTextureScale;
    auto it = textureScales_.find(name);
    return it == textureScales_.end() ? Vector2(1, 1) : it->second;
}

// The built-in names count even when never set, while a texture scale alone does not make a name
// count.
bool Material::HasProperty(const std::string& name) const {
    if (name == "_Color" || name == "_EmissionColor" || name == "_Glossiness" || name == "_MainTex") return true;
    return colors_.count(name) || floats_.count(name) || textures_.count(name);
}

UiTextureHandle Material::MainTexture() {
    if (mainTexture != loadedPath_) {
        // Recorded before loading, so a file that cannot be read is tried once and not on each
        // call; a different path tries again.
        loadedPath_ = mainTexture;
        loadFailed_ = false;
        mainTex_ = mainTexture.empty() ? nullptr : LoadTexture(mainTexture);
        loadFailed_ = !mainTexture.empty() && !mainTex_;
    }
    return mainTex_;
}

// Copying the handle together with loadedPath_ lets the copy keep a texture set from code and
// spares it another file read. A property added to the class has to be added here too.
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->SetName(name());
    m->color = color;
    m->emission = emission;
    m->glossiness = glossiness;
    m->mainTexture = mainTexture;
    m->mainTextureScale = mainTextureScale;
    m->unlit = unlit;
    m->receiveShadows = receiveShadows;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->textures_ = textures_;
    m->textureScales_ = textureScales_;
    m->mainTex_ = mainTex_;
    m->loadedPath_ = loadedPath_;
    m->loadFailed_ = loadFailed_;
    return m;
}

UiTextureHandle Material::LoadTexture(const std::string& path) {
    std::string full = (Application::AssetsDir() / path).string();
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(full.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::ErrorF("Cannot read the texture {}: {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    // stbi_load was asked for 4 channels, so the size does not depend on n: a 2 by 3 image gives
    // 24 bytes.
    auto t = MakeUiTexture(w, h, 4);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels.begin());
    stbi_image_free(data);
    return t;
}

}  // namespace engine
