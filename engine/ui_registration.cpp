/*
 * Enters the UI component types in the global registry, where each gets a name.
 */
#include "platform/registry.h"
#include "platform/ui.h"

namespace eng {

void RegisterUiTypes() {
    Registry& r = Registry::Get();
    // The strings are separate from the class names, so renaming a class leaves its registered
    // name as it was.
    r.AddComponent<Canvas>("Canvas");
    r.AddComponent<CanvasScaler>("CanvasScaler");
    r.AddComponent<RectTransform>("RectTransform");
    r.AddComponent<Text>("Text");
    r.AddComponent<Image>("Image");
    r.AddComponent<Button>("Button");
    r.AddComponent<InputField>("InputField");
    r.AddComponent<Shadow>("Shadow");
    r.AddComponent<Outline>("Outline");
    r.AddComponent<Joystick>("Joystick");
    r.AddComponent<OffScreenMarker>("OffScreenMarker");
}

}  // namespace eng
