// The renderer's blended passes: particles, trails, 3D text and the UI overlay.
#include <algorithm>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Appends one vertex as seven floats, position then RGBA. DrawColoredTriangles divides by that
// seven to get its vertex count, so the two must change together.
void PushVertex(std::vector<float>& v, const Vector3& p, const Color& c) {
    v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
}

// Glyph quads of stb_easy_font are 7 units tall for a capital letter.
constexpr float kEasyFontCapHeight = 7.f;

}  // namespace

// Draws each particle system as one instanced call: its particles are sorted by depth, packed into
// scratch_ and streamed to particleInstVbo_. No blend or depth state is set here, so whatever the
// caller left enabled applies.
void Renderer::DrawParticles(const Matrix4& viewProj, const Vector3& right, const Vector3& up, const Vector3& camPos,
                             const Vector3& camFwd) {
    RenderScene* rs = RenderScene::Current();
    if (!rs) return;
    particle_.Use();
    particle_.Set("uViewProj", viewProj);
    particle_.Set("uRight", right);
    particle_.Set("uUp", up);
    glBindVertexArray(particleVao_);
    // The depth is only a sort key and stays on the CPU; the eight floats are what the GPU
    // receives per instance: centre, size, RGBA.
    struct Item {
        float depth;
        float data[8];
    };
    std::vector<Item> items;
    for (ParticleSystem* ps : rs->particleSystems.Items()) {
        const auto& parts = ps->Particles();
        if (parts.empty() || ps->drawnByUi) continue;  // a canvas draws it
        items.clear();
        items.reserve(parts.size());
        for (const auto& p : parts) {
            Vector3 w = ps->WorldPosition(p);
            Color c = ps->ColorOf(p);
            // Depth is the signed distance along the view direction, not the straight-line
            // distance. With the camera at the origin looking along (0, 0, -1), a particle at (3,
            // 0, -5) gets depth 5.
            items.push_back({glm::dot(w - camPos, camFwd), {w.x, w.y, w.z, ps->SizeOf(p), c.r, c.g, c.b, c.a}});
        }
        // Far to near, so blending is right within a system.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
        scratch_.clear();
        for (auto& it : items) scratch_.insert(scratch_.end(), it.data, it.data + 8);
        glBindBuffer(GL_ARRAY_BUFFER, particleInstVbo_);
        // Respecifying the whole store for each system lets the same buffer be refilled while
        // earlier draws may still be reading their old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(items.size()));
        ++stats_.drawCalls;
    }
}

// Shared by trails and text: uploads a triangle list in PushVertex's layout and draws it in one
// call. Each call replaces the contents of dynVbo_, so nothing carries over between calls.
void Renderer::DrawColoredTriangles(const std::vector<float>& verts, const Matrix4& viewProj) {
    if (verts.empty()) return;
    colored_.Use();
    colored_.Set("uViewProj", viewProj);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 7));
    ++stats_.drawCalls;
}

void Renderer::DrawTrailsAndTexts(const Matrix4& viewProj, const Vector3& camPos, const Matrix4& camRotation) {
    RenderScene* rs = RenderScene::Current();
    if (!rs) return;
    // Trails: a camera-facing ribbon through the points, newest at the object.
    for (TrailRenderer* tr : rs->trails.Items()) {
        const auto& pts = tr->Points();
        // A ribbon segment needs two points, so a shorter trail has nothing to draw.
        if (pts.size() < 2) continue;
        scratch_.clear();
        // The floor keeps the age division below from dividing by zero when the trail's time is 0.
        float life = std::max(tr->time, 1e-4f);
        // Gives the half-width offset and colour at point i. The direction runs from the previous
        // point to the next, clamped at the ends: in a five-point trail, point 3 uses pts[4] -
        // pts[2] and point 0 uses pts[1] - pts[0]. Crossing it with the direction to the camera
        // turns the ribbon's flat side to the viewer. With widths 0.4 to 0 and t = 0.5, the offset
        // is 0.1 long.
        auto side = [&](size_t i) {
            Vector3 along = pts[std::min(i + 1, pts.size() - 1)].position - pts[i > 0 ? i - 1 : 0].position;
            Vector3 toCam = camPos - pts[i].position;
            Vector3 s = math::Normalized(glm::cross(along, toCam));
            float t = tr->AgeOf(pts[i]) / life;  // 0 = newest
            return std::pair{s * (math::Lerp(tr->startWidth, tr->endWidth, t) * 0.5f),
                             math::Lerp(tr->startColor, tr->endColor, t)};
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            auto [s0, c0] = side(i);
            auto [s1, c1] = side(i + 1);
            Vector3 a0 = pts[i].position - s0, b0 = pts[i].position + s0;
            Vector3 a1 = pts[i + 1].position - s1, b1 = pts[i + 1].position + s1;
            // Two triangles sharing the a0-b1 diagonal. The next segment computes the same offset
            // for the shared point, so neighbouring segments meet without a gap.
            PushVertex(scratch_, a0, c0), PushVertex(scratch_, b0, c0), PushVertex(scratch_, b1, c1);
            PushVertex(scratch_, a0, c0), PushVertex(scratch_, b1, c1), PushVertex(scratch_, a1, c1);
        }
        DrawColoredTriangles(scratch_, viewProj);
    }

    // 3D text, laid out by stb_easy_font in its own units (y down).
    static std::vector<char> glyphBuffer(1 << 18);
    for (TextMesh* tm : rs->texts.Items()) {
        if (tm->text.empty()) continue;
        std::string text = tm->text;
        // Each quad takes 64 bytes, four vertices of 16, so the 262144-byte buffer holds 4096
        // quads; stb stops writing when it is full and longer text is cut off.
        int quads = stb_easy_font_print(0, 0, text.data(), nullptr, glyphBuffer.data(), static_cast<int>(glyphBuffer.size()));
        // Text made only of spaces yields no quads.
        if (quads <= 0) continue;
        float w = float(stb_easy_font_width(text.data()));
        float h = float(stb_easy_font_height(text.data()));
        // Anchor point in font units (y down): the anchor's column across, its row down.
        const int anchor = static_cast<int>(tm->anchor);
        // Anchors count row by row in a three-by-three grid. Anchor 5 gives column 2 and row 1, so
        // ax = w and ay = h / 2.
        const float ax = w * 0.5f * static_cast<float>(anchor % 3);
        const float ay = h * 0.5f * static_cast<float>(anchor / 3);
        Transform* t = tm->transform();
        // Facing the camera swaps the object's rotation for the camera's but keeps its position
        // and scale.
        Matrix4 place = tm->faceCamera ? glm::translate(Matrix4(1.f), t->position()) * camRotation *
                                             glm::scale(Matrix4(1.f), t->lossyScale())
                                       : t->localToWorldMatrix();
        // Makes characterSize the height of a capital in local units: 1.4 gives a unit of 0.2, and
        // 7 * 0.2 = 1.4.
        float unit = tm->characterSize / kEasyFontCapHeight;
        scratch_.clear();
        const float* v = reinterpret_cast<const float*>(glyphBuffer.data());
        for (int q = 0; q < quads; ++q) {
            Vector3 c[4];
            for (int k = 0; k < 4; ++k) {
                const float* p = v + (q * 4 + k) * 4;  // x, y, z, packed colour
                // Moves the anchor to the local origin and flips y, since the font's y points down
                // and the world's up. The packed colour is not read; tm->color is used instead.
                c[k] = Vector3(place * Vector4((p[0] - ax) * unit, (ay - p[1]) * unit, 0, 1));
            }
            PushVertex(scratch_, c[0], tm->color), PushVertex(scratch_, c[1], tm->color), PushVertex(scratch_, c[2], tm->color);
            PushVertex(scratch_, c[0], tm->color), PushVertex(scratch_, c[2], tm->color), PushVertex(scratch_, c[3], tm->color);
        }
        DrawColoredTriangles(scratch_, viewProj);
    }
}

void Renderer::DrawUi(World& world, int width, int height) {
    UiOverlay* overlay = world.FindService<UiOverlay>();
    if (!overlay || (overlay->list.quads.empty() && overlay->top.quads.empty())) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending keeps an opaque target opaque: source alpha 0.5
    // over 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_.Use();
    ui_.Set("uScreen", Vector2(float(width), float(height)));
    ui_.Set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);

    for (const UiDrawList* drawList : {&overlay->list, &overlay->top}) {
        const auto& quads = drawList->quads;
        // Runs of quads with the same texture and clip rectangle are one draw call.
        size_t i = 0;
        while (i < quads.size()) {
            const UiQuad& first = quads[i];
            size_t j = i;
            scratch_.clear();
            // Two disabled rectangles match whatever their numbers are, so unclipped quads still
            // batch together.
            auto sameClip = [](const UiClipRect& a, const UiClipRect& b) {
                if (a.Enabled() != b.Enabled()) return false;
                return !a.Enabled() || (a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
            };
            // Only neighbouring quads are merged, because reordering would change what covers
            // what. Textures A, A, B, A therefore take three draws.
            while (j < quads.size() && quads[j].texture == first.texture && sameClip(quads[j].clip, first.clip)) {
                const UiQuad& q = quads[j];
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int k : order)
                    scratch_.insert(scratch_.end(), {q.corners[k].x, q.corners[k].y, q.uvs[k].x, q.uvs[k].y, q.color.r,
                                                     q.color.g, q.color.b, q.color.a});
                ++j;
            }
            if (first.clip.Enabled()) {
                glEnable(GL_SCISSOR_TEST);
                // Rounding outwards keeps partly covered edge pixels: x = 10.4 with width 5.2
                // spans 10 to 16.
                int x0 = static_cast<int>(std::floor(first.clip.x));
                int y0 = static_cast<int>(std::floor(first.clip.y));
                int x1 = static_cast<int>(std::ceil(first.clip.x + first.clip.width));
                int y1 = static_cast<int>(std::ceil(first.clip.y + first.clip.height));
                // glScissor measures y from the bottom, so the rectangle's lower edge is
                // subtracted from the height. In a 720-pixel target, rows 20 to 60 become y = 660
                // with height 40.
                glScissor(x0, height - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
            } else {
                // An earlier run may have left the scissor test on.
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, TextureFor(first.texture));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                         GL_STREAM_DRAW);
            // Eight floats per vertex: position, UV and RGBA.
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 8));
            ++stats_.drawCalls;
            i = j;
        }
    }
    // The last run may have been clipped, and a scissor left on would also limit later draws and
    // clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
