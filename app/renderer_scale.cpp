/*
 * Settles the share of the window's pixels the scene is drawn at, from the caller's request or the
 * context's renderer string, then applies it to one side.
 */
#include "app/renderer_scale.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

bool SoftwareRasteriser() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                        std::strstr(renderer, "Software Rasterizer"));
}

float ChooseRenderScale(float requested) {
    if (requested > 0) return std::clamp(requested, 0.25f, 1.0f);
    return SoftwareRasteriser() ? kSoftwareRenderScale : 1.0f;
}

// A side of 1280 at 0.6 gives 768.
int ScaledSide(int full, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(full) * scale)));
}
