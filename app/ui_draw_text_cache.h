#pragma once
// Outlined HUD texts drawn once into a texture each and shown as one quad, instead of the
// text and four outline copies every frame: a software rasteriser shades every copy.
// A text is drawn again only when its words, face, size, colours or line layout change;
// where it sits on screen and how faded it is do not count.
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "app/hash_bytes.h"

namespace eng {
class Text;
}

// One copy of a text's lines, already placed, for the cache to draw.
struct PlacedLine {
    const char* begin;
    const char* end;
    ImVec2 at;      // top-left, whole points
    float width;    // points
};

class OutlinedTextCache {
public:
    // After ImGui's context exists.
    OutlinedTextCache();
    OutlinedTextCache(const OutlinedTextCache&) = delete;
    OutlinedTextCache& operator=(const OutlinedTextCache&) = delete;
    ~OutlinedTextCache();

    // Draws `text`'s lines (at offset 0) with the outline copies at each of `offsets`
    // (points) behind them, faded by `alpha`, into `list`. `lines` calls emit(PlacedLine)
    // for each line; it is called more than once.
    template <class Lines>
    void Draw(ImDrawList& list, const eng::Text& text, const ImFont& face, float pointSize, ImU32 fill,
              ImU32 outline, const ImVec2 (&offsets)[4], float alpha, float pixelsPerPoint, Lines&& lines);
    // Frees the textures of texts not drawn for a while; once a frame, after drawing.
    void EndFrame();
    int rendersThisFrame() const { return renders_; }

private:
    struct Entry {
        std::uint64_t key = 0;
        GLuint texture = 0, fbo = 0;
        int width = 0, height = 0;  // pixels
        ImVec2 fromAnchor{0, 0};    // the texture's top-left from the first line's place, points
        ImVec2 size{0, 0};          // points
        std::uint32_t lastUsed = 0;
    };
    bool Render(Entry& entry, ImVec2 boxMin, ImVec2 boxMax, ImVec2 anchor, float pixelsPerPoint);
    static void Release(Entry& entry);

    std::unordered_map<const eng::Text*, Entry> entries_;
    ImDrawList* scratch_ = nullptr;  // the copies of the text being drawn into its texture
    std::uint32_t frame_ = 0;
    int renders_ = 0;
};


template <class Lines>
void OutlinedTextCache::Draw(ImDrawList& list, const eng::Text& text, const ImFont& face, float pointSize, ImU32 fill,
                             ImU32 outline, const ImVec2 (&offsets)[4], float alpha, float pixelsPerPoint,
                             Lines&& lines) {
    // Key and box, in one walk of the lines.
    bool first = true;
    ImVec2 anchor(0, 0), boxMin(0, 0), boxMax(0, 0);
    std::uint64_t key = kHashStart;
    const ImFont* facePointer = &face;
    key = HashBytes(key, &facePointer, sizeof facePointer);
    key = HashBytes(key, &pointSize, sizeof pointSize);
    key = HashBytes(key, &fill, sizeof fill);
    key = HashBytes(key, &outline, sizeof outline);
    key = HashBytes(key, offsets, sizeof offsets);
    key = HashBytes(key, &pixelsPerPoint, sizeof pixelsPerPoint);
    // Glyphs reach a little past their line's box (overhangs, descenders).
    const float margin = pointSize * 0.2f + 2;
    lines([&](const PlacedLine& line) {
        if (first) {
            anchor = line.at;
            boxMin = boxMax = line.at;
            first = false;
        }
        const ImVec2 fromAnchor(line.at.x - anchor.x, line.at.y - anchor.y);
        key = HashBytes(key, &fromAnchor, sizeof fromAnchor);
        key = HashBytes(key, line.begin, static_cast<std::size_t>(line.end - line.begin));
        for (const ImVec2& o : offsets) {
            boxMin = ImVec2(std::min(boxMin.x, line.at.x + o.x - margin), std::min(boxMin.y, line.at.y + o.y - margin));
            boxMax = ImVec2(std::max(boxMax.x, line.at.x + o.x + line.width + margin),
                            std::max(boxMax.y, line.at.y + o.y + pointSize + margin));
        }
    });
    if (first) return;

    Entry& entry = entries_[&text];
    entry.lastUsed = frame_;
    if (entry.key != key || !entry.texture) {
        scratch_->_ResetForNewFrame();
        scratch_->PushClipRect(boxMin, boxMax);
        scratch_->PushTextureID(ImGui::GetIO().Fonts->TexID);
        for (const ImVec2& o : offsets)
            lines([&](const PlacedLine& line) {
                scratch_->AddText(&face, pointSize, ImVec2(line.at.x + o.x, line.at.y + o.y), outline, line.begin,
                                  line.end);
            });
        lines([&](const PlacedLine& line) { scratch_->AddText(&face, pointSize, line.at, fill, line.begin, line.end); });
        if (!Render(entry, boxMin, boxMax, anchor, pixelsPerPoint)) return;
        entry.key = key;
        ++renders_;
    }
    // The texture holds premultiplied colour: blend it as such, then give ImGui its state back.
    const ImVec2 at(anchor.x + entry.fromAnchor.x, anchor.y + entry.fromAnchor.y);
    const auto a = static_cast<ImU32>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    list.AddCallback(
        [](const ImDrawList*, const ImDrawCmd*) {
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        },
        nullptr);
    // Rows were written bottom up: v runs from 1 at the top to 0.
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(entry.texture)), at,
                  ImVec2(at.x + entry.size.x, at.y + entry.size.y), ImVec2(0, 1), ImVec2(1, 0), IM_COL32(a, a, a, a));
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}
