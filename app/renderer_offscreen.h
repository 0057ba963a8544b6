#pragma once
// A framebuffer of its own (colour + depth), for screenshots without a visible window and
// for a 3D scene drawn smaller than the window.
#include <cstdint>
#include <string>
#include <vector>

#include "app/renderer_gl.h"

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget();

    bool Create(int width, int height, std::string& error);
    void Bind() const;
    // RGBA rows from the top, as image files store them.
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;
    GLuint framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};
