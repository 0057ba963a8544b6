#include "ui/canvas_modifier.h"

#include <cmath>

#include "platform/rendering.h"
#include "platform/ui.h"

float CanvasModifier::MatchFor(float aspect) { return std::floor(aspect * 10) / 10 > 0.5f ? 1.0f : 0.0f; }

// Our canvases draw over the screen whatever camera is main, so only the scaler is set.
void CanvasModifier::Apply() {
    eng::CanvasScaler* scaler = GetComponent<eng::CanvasScaler>();
    if (!scaler) return;
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    if (const eng::Camera* camera = eng::Camera::main()) scaler->matchWidthOrHeight = MatchFor(camera->aspect());
}
