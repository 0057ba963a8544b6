#pragma once
// Fades the image on its object in from transparent black each time the object is shown.
// Real time, so it also runs while the game's time scale is zero.
#include "platform/object.h"
#include "platform/ui.h"

class ImageFadeIn : public eng::Component {
public:
    void Validate(std::vector<std::string>& problems) const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool animating() const { return _animate; }

private:
    eng::Color _startColor{0, 0, 0, 0};
    eng::Color _imageColor{0, 0, 0, 0};
    eng::Image* _image = nullptr;
    bool _animate = false;
    float _time = 0;
};
