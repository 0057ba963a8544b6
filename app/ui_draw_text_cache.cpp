/*
 * Keeps a texture and framebuffer per text, refilled on demand. Draw puts the outline and fill
 * copies into scratch_, Render rasterises that list into the entry's texture and records where it
 * sits from the anchor, and EndFrame drops entries left unused. Render, EndFrame and the
 * destructor issue GL calls, so the GL context must be current for them.
 */
#include "app/ui_draw_text_cache.h"

#include <backends/imgui_impl_opengl3.h>

#include <cmath>

#include "app/renderer_gl.h"

namespace {
constexpr std::uint32_t kUnusedFrames = 120;  // a text not drawn this long gives its texture back
}

OutlinedTextCache::OutlinedTextCache() : scratch_(IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData())) {
    entries_.reserve(256);
}

OutlinedTextCache::~OutlinedTextCache() {
    for (auto& [text, entry] : entries_) Release(entry);
    IM_DELETE(scratch_);
}

// Zeroed names make a second call harmless and make Draw's texture test ask for a new render.
void OutlinedTextCache::Release(Entry& entry) {
    if (entry.fbo) glDeleteFramebuffers(1, &entry.fbo);
    if (entry.texture) glDeleteTextures(1, &entry.texture);
    entry.fbo = entry.texture = 0;
}

bool OutlinedTextCache::Render(Entry& entry, ImVec2 boxMin, ImVec2 boxMax, ImVec2 anchor, float pixelsPerPoint) {
    // Whole pixels, so the texture lands on the screen's pixels one to one.
    const float left = std::floor(boxMin.x * pixelsPerPoint) / pixelsPerPoint;
    // At 2 pixels per point, a box from x 10.3 to 50.2 starts at pixel 20 (10.0 points) and is
    // ceil(40.2 * 2) = 81 pixels wide.
    const float top = std::floor(boxMin.y * pixelsPerPoint) / pixelsPerPoint;
    const int width = static_cast<int>(std::ceil((boxMax.x - left) * pixelsPerPoint));
    const int height = static_cast<int>(std::ceil((boxMax.y - top) * pixelsPerPoint));
    if (width <= 0 || height <= 0) return false;

    GLint framebuffer = 0, viewport[4];
    // Draw can run in the middle of a frame, so the caller's target and viewport are kept and put
    // back below.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!entry.texture) {
        glGenTextures(1, &entry.texture);
        glGenFramebuffers(1, &entry.fbo);
    }
    if (entry.width != width || entry.height != height) {
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetTextureSampling(GL_NEAREST);  // one texel to one pixel
        glBindFramebuffer(GL_FRAMEBUFFER, entry.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture, 0);
        entry.width = width;
        entry.height = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, entry.fbo);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // A scissor left on by the caller would limit the clear and leave old texels behind.
        glDisable(GL_SCISSOR_TEST);
        // Blending onto transparent black leaves premultiplied colour, which is what Draw's blend
        // callback expects.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ImDrawData data;
        data.Valid = true;
        data.CmdListsCount = 1;
        data.CmdLists = &scratch_;
        data.TotalVtxCount = scratch_->VtxBuffer.Size;
        data.TotalIdxCount = scratch_->IdxBuffer.Size;
        data.DisplayPos = ImVec2(left, top);
        data.DisplaySize = ImVec2(static_cast<float>(width) / pixelsPerPoint, static_cast<float>(height) / pixelsPerPoint);
        data.FramebufferScale = ImVec2(pixelsPerPoint, pixelsPerPoint);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
        entry.size = data.DisplaySize;
        entry.fromAnchor = ImVec2(left - anchor.x, top - anchor.y);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!complete) Release(entry);
    return complete;
}

void OutlinedTextCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A text last drawn in frame 10 goes at the end of frame 131. The unsigned difference
        // stays right when frame_ wraps.
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Advances only after the sweep, so lastUsed and frame_ match for texts drawn this frame. Read
    // rendersThisFrame() before this call.
    ++frame_;
    renders_ = 0;
}
