/*
 * Awake remembers the authored colour, OnEnable blanks the image, and LateUpdate blends back to
 * that colour until the fade time has passed. OnDisable rewinds the clock for the next showing.
 */
#include "ui/image_fade_in.h"

#include "core/sa.h"
#include "platform/time.h"

namespace {
float FadeInTime() {
    using StandardAssets::SA;
    return SA::Settings ? SA::Settings->otherSettings.imageFadeInTime : SettingsData::OtherSettings().imageFadeInTime;
}
}  // namespace

void ImageFadeIn::Validate(std::vector<std::string>& problems) const {
    if (!GetComponent<eng::Image>()) problems.push_back("ImageFadeIn: needs an Image on the same object");
}

void ImageFadeIn::Awake() {
    _image = GetComponent<eng::Image>();
    // Must be read before OnEnable blanks the image, or the fade would end on transparent.
    if (_image) _imageColor = _image->color;
    _startColor = eng::Color{0, 0, 0, 0};
}

void ImageFadeIn::OnEnable() {
    if (_image) _image->color = _startColor;
    _animate = true;
}

void ImageFadeIn::OnDisable() {
    if (_image) _image->color = _startColor;
    _time = 0;
}

void ImageFadeIn::LateUpdate() {
    if (!_animate) return;
    _time += eng::Time::unscaledDeltaTime();
    const float fadeTime = FadeInTime();
    // A fade time of 0 gives the full colour at once instead of dividing by zero.
    const float t = fadeTime > 0 ? eng::Clamp01(_time / fadeTime) : 1.0f;
    if (_image) _image->color = eng::LerpUnclamped(_startColor, _imageColor, t);
    if (_time > fadeTime) _animate = false;
}
