/*
 * Owns a framebuffer with a colour and a combined depth and stencil renderbuffer, for drawing off
 * screen and reading the pixels back. Create must succeed before Bind or ReadPixels is of use. All
 * three leave this framebuffer bound, so a caller that needs the earlier binding has to restore
 * it.
 */
#include "app/renderer_offscreen.h"

#include <cstring>

OffscreenTarget::~OffscreenTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool OffscreenTarget::Create(int width, int height, std::string& error) {
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // MeshPass::DrawSilhouettes needs the 8 stencil bits.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen framebuffer incomplete (status " + std::to_string(status) + ")";
        // The GL objects made so far stay with this one until its destructor deletes them.
        return false;
    }
    return true;
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport is not part of a framebuffer's state, so it is set with each bind.
    glViewport(0, 0, width_, height_);
}

void OffscreenTarget::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    rgba.resize(row * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows must follow each other without padding, as the buffer size assumes: at an alignment of
    // 8, a row of 3 pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads from the bottom row up.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends inward; with 5 rows, 0 trades with 4, 1 with 3, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}
