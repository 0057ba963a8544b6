#pragma once
// The UI service: routes the pointer to controls and the joystick, keeps typed text going to
// the focused input field, and lists graphics in draw order.
#include <vector>

#include "platform/ui.h"
#include "platform/world.h"

namespace eng {

// Created by the first UI component.
class UiSystem : public FrameService {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    void PhysicsStep() override;      // this frame's pointer and keys, before Update
    void AfterLateUpdate() override;  // Input::EndFrame(); the draw order is due again

    // The topmost graphic on a screen-space canvas that catches the pointer at `point`.
    Graphic* Raycast(Vec2 point, Vec2 screenSize);
    // Active graphics on canvases, back to front: root canvas sortingOrder, then hierarchy order.
    // Sorted when the renderer asks, once a frame, so a headless step never pays for it.
    const std::vector<Graphic*>& drawOrder() const;
    InputField* focusedField() const { return focused_; }
    Joystick* draggingJoystick() const { return dragging_; }

    void Add(Graphic& g);
    void Remove(Graphic& g);
    void Add(Joystick& j);
    void Remove(Joystick& j);
    void Forget(Button& b);
    void Forget(InputField& f);
    void SetFocus(InputField* field);

private:
    struct Entry {
        Graphic* graphic;
        int sortingOrder;
        const Transform* root;
        int rootIndex;
    };
    void Press(Vec2 point, Vec2 screen);
    void Release(Vec2 point, Vec2 screen);
    void RouteKeys();
    void Sort(std::vector<Entry>& entries) const;
    static Component* HandlerOf(Graphic& g);

    World& world_;
    std::vector<Graphic*> graphics_;
    std::vector<Joystick*> joysticks_;
    mutable std::vector<Graphic*> drawOrder_;
    mutable bool drawOrderDue_ = true;
    mutable std::vector<Entry> drawEntries_;
    std::vector<Entry> entries_;
    mutable std::vector<const Transform*> roots_;
    mutable std::vector<int> rootOrder_;  // world order of roots_[i]
    Button* pressed_ = nullptr;
    Joystick* dragging_ = nullptr;
    InputField* focused_ = nullptr;
};

}  // namespace eng
