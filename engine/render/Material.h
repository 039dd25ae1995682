#pragma once
// Material: how a surface looks, as named properties game code reads, sets
// and tweens.
//
// The built-in lit shader reads these names:
//   "_Color"          Color  base colour, multiplied by the texture and the
//                            renderer's tint (default white)
//   "_EmissionColor"  Color  added after lighting (default black)
//   "_Glossiness"     float  0 = matte .. 1 = shiny highlight (default 0.2)
//   "_MainTex"        texture, path under assets/ in designer data; its
//                     tiling is `mainTextureScale` (texture coordinates are
//                     multiplied by it, and the texture repeats)
// Any other name is stored and read back but not drawn by the built-in
// shader. Unknown names read as white / 0 / no texture.
//
// A material is a data asset: {"type": "Material", "fields": {"color": ...}}.
// Renderers share one material; MeshRenderer::material() makes a renderer
// its own copy before the first change, so changing it leaves the others as
// they were.
#include <map>
#include <string>

#include "engine/reflect/Assets.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Material : public Asset {
public:
    // ---- designer data ----
    Color color = Color::White();
    Color emission = Color::Black();
    float glossiness = 0.2f;   // 0..1
    std::string mainTexture;   // path under assets/, "" = none
    Vector2 mainTextureScale{1, 1};  // tiling of the main texture: repeats across u and v
    bool unlit = false;        // colour as is, no light or shadow
    bool receiveShadows = true;

    static void Reflect(Fields& f) {
        Asset::Reflect(f);
        f.Add("color", &Material::color)
            .Add("emission", &Material::emission)
            .Add("glossiness", &Material::glossiness)
            .Add("mainTexture", &Material::mainTexture)
            .Add("mainTextureScale", &Material::mainTextureScale)
            .Add("unlit", &Material::unlit)
            .Add("receiveShadows", &Material::receiveShadows);
    }

    // ---- named properties ----
    void SetColor(const std::string& name, const Color& c);
    Color GetColor(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetTexture(const std::string& name, UiTextureHandle t);
    UiTextureHandle GetTexture(const std::string& name) const;
    bool HasProperty(const std::string& name) const;
    // Tiling of a texture by name: "_MainTex" is `mainTextureScale`; others
    // are stored and read back ((1, 1) when never set).
    void SetTextureScale(const std::string& name, const Vector2& scale);
    Vector2 GetTextureScale(const std::string& name) const;

    // The main texture, loaded from `mainTexture` on first use (null when
    // none or when the file cannot be read; that is logged once).
    UiTextureHandle MainTexture();

    // A new material with the same properties (not an asset of any file).
    std::unique_ptr<Material> Clone() const;

    // Loads an image file under assets/ as an RGBA texture; null and a log
    // line naming the file when it cannot be read.
    static UiTextureHandle LoadTexture(const std::string& path);

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, UiTextureHandle> textures_;
    std::map<std::string, Vector2> textureScales_;
    UiTextureHandle mainTex_;
    std::string loadedPath_;
    bool loadFailed_ = false;
};

}  // namespace engine
