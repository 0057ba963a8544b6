#pragma once
// How many pixels the 3D scene is drawn at, as a share of the window's: a software
// rasteriser shades every pixel on the CPU, so there the scene is drawn smaller and
// stretched up, with the HUD drawn sharp over it at full size.

// The current GL context is Mesa's software rasteriser (llvmpipe, softpipe).
bool SoftwareRasteriser();

// `requested` > 0: that scale (clamped to 0.25..1); otherwise 1 on a GPU and
// kSoftwareRenderScale on a software rasteriser.
constexpr float kSoftwareRenderScale = 0.6f;
float ChooseRenderScale(float requested);

// Scene pixels for a side of `full` pixels at `scale`; never below 1.
int ScaledSide(int full, float scale);
