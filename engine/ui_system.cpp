/*
 * Sends each frame's pointer and key input to buttons, input fields and joysticks, and sorts
 * graphics for drawing and hit tests. PhysicsStep turns mouse edges into Press, Drag and Release,
 * then hands keys to the focused field. Press and Release find their target with Raycast, which
 * takes the last hit in the same order that drawOrder uses. The service holds plain pointers to
 * components, so they have to be removed or forgotten before they die.
 */
#include <algorithm>

#include "engine/ui_system.h"

#include "engine/world_core.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace eng {

namespace {

template <class T>
void EraseValue(std::vector<T*>& v, const T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

bool IsUnder(const Transform& t, const RectTransform* top) {
    // A joystick without this picture excludes nothing.
    if (!top) return false;
    for (const Transform* at = &t; at; at = at->parent())
        if (at == &top->transform()) return true;
    return false;
}

// Decides the order of two graphics on the same object.
int ComponentIndex(const Component& c) {
    const auto& all = c.gameObject().components();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == &c) return static_cast<int>(i);
    return 0;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    graphics_.reserve(256);
    drawOrder_.reserve(256);
    entries_.reserve(256);
    joysticks_.reserve(4);
    roots_.reserve(16);
    rootOrder_.reserve(16);
}

UiSystem::~UiSystem() {
    // Graphics and joysticks may outlive the service, so their back pointers are cleared.
    for (Graphic* g : graphics_) g->system_ = nullptr;
    for (Joystick* j : joysticks_) j->system_ = nullptr;
}

// ---------------------------------------------------------------- registration

void UiSystem::Add(Graphic& g) {
    // Adding a graphic twice keeps one entry; otherwise it would be drawn twice.
    if (std::find(graphics_.begin(), graphics_.end(), &g) == graphics_.end()) graphics_.push_back(&g);
}

void UiSystem::Remove(Graphic& g) {
    EraseValue(graphics_, &g);
    EraseValue(drawOrder_, &g);  // the drawer reads it after destruction at the end of the frame
}

void UiSystem::Add(Joystick& j) {
    if (std::find(joysticks_.begin(), joysticks_.end(), &j) == joysticks_.end()) joysticks_.push_back(&j);
}

void UiSystem::Remove(Joystick& j) {
    EraseValue(joysticks_, &j);
    // The drag is dropped without a call to EndDrag.
    if (dragging_ == &j) dragging_ = nullptr;
}

void UiSystem::Forget(Button& b) {
    if (pressed_ == &b) pressed_ = nullptr;
}

void UiSystem::Forget(InputField& f) {
    if (focused_ == &f) focused_ = nullptr;
}

void UiSystem::SetFocus(InputField* field) {
    if (focused_ == field) return;
    InputField* previous = focused_;
    // Switched before EndEdit runs: the old field then sees that it is no longer the focused one
    // and doesn't clear the new focus.
    focused_ = field;
    if (previous) previous->EndEdit();
}

// ---------------------------------------------------------------- frame

void UiSystem::PhysicsStep() {
    Vec2 screen = Input::screenSize();
    Vec2 point = Input::mousePosition();
    bool held = Input::GetMouseButton(0);
    bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    // The earlier press has to end before the new one below takes over pressed_ or dragging_.
    if (up && held) Release(point, screen);  // released and pressed again within the frame
    if (down) Press(point, screen);
    if (dragging_ && held) {
        if (dragging_->dragging())
            dragging_->Drag(point, screen);
        else
            dragging_ = nullptr;  // reset during the drag: wait for the next press
    }
    // Comes after Press, so a click that starts and ends within one frame still gets both halves,
    // in that order.
    if (up && !held) Release(point, screen);
    // Keys come after the pointer, so text typed in the frame of a press goes to the field that
    // press focused.
    RouteKeys();
}

void UiSystem::AfterLateUpdate() {
    drawOrderDue_ = true;
    // A world without this service still clears its edges at the end of its step; twice is harmless.
    Input::EndFrame();
}

const std::vector<Graphic*>& UiSystem::drawOrder() const {
    // Repeated calls within a frame return the cached list, until AfterLateUpdate marks it due.
    if (!drawOrderDue_) return drawOrder_;
    drawOrderDue_ = false;
    drawEntries_.clear();
    for (Graphic* g : graphics_) {
        if (!g->isActiveAndEnabled()) continue;
        Canvas* canvas = RootCanvasOf(g->gameObject());
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        // The final 0 is a placeholder for rootIndex, which Sort fills in.
        drawEntries_.push_back({g, canvas->sortingOrder, g->transform().root(), 0});
    }
    Sort(drawEntries_);
    drawOrder_.clear();
    for (const Entry& e : drawEntries_) drawOrder_.push_back(e.graphic);
    return drawOrder_;
}

// ---------------------------------------------------------------- pointer

Component* UiSystem::HandlerOf(Graphic& g) {
    // Climbs from the graphic to the nearest enabled control, so a label inside a button acts for
    // the button. On one object a Button goes before an InputField. Whether the control is active
    // is left to the caller.
    for (Transform* t = &g.transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (Button* b = o.GetComponent<Button>(); b && b->enabled()) return b;
        if (InputField* f = o.GetComponent<InputField>(); f && f->enabled()) return f;
    }
    return nullptr;
}

Graphic* UiSystem::Raycast(Vec2 point, Vec2 screenSize) {
    // Uses its own list, apart from drawEntries_, so a hit test leaves the draw list alone.
    entries_.clear();
    for (Graphic* g : graphics_) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        UiPlacement where = PlaceUiObject(g->gameObject(), screenSize);
        const Canvas* canvas = where.rootCanvas;
        if (!canvas || !canvas->isActiveAndEnabled() || canvas->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        if (!where.screenRect().Contains(point)) continue;
        // The joystick's own pictures never block the press that places it.
        bool joystickPart = false;
        for (const Joystick* j : joysticks_)
            joystickPart = joystickPart || IsUnder(g->transform(), j->background) || IsUnder(g->transform(), j->handle);
        if (joystickPart) continue;
        entries_.push_back({g, canvas->sortingOrder, g->transform().root(), 0});
    }
    if (entries_.empty()) return nullptr;
    Sort(entries_);
    // Sorted back to front, so the last entry is the one drawn on top.
    return entries_.back().graphic;
}

void UiSystem::Press(Vec2 point, Vec2 screen) {
    Graphic* hit = Raycast(point, screen);
    Component* handler = hit ? HandlerOf(*hit) : nullptr;
    auto* field = dynamic_cast<InputField*>(handler);
    if (focused_ && focused_ != field) SetFocus(nullptr);  // a press elsewhere ends editing
    if (!hit) {
        // One joystick is dragged at a time; a press on empty space during a drag changes nothing.
        if (dragging_) return;
        for (Joystick* j : joysticks_) {
            if (!j->isActiveAndEnabled()) continue;
            // The first active joystick in the order of registration takes the press.
            dragging_ = j;
            j->BeginDrag(point, screen);
            return;
        }
        return;
    }
    // Ending the edit above may have hidden the control.
    if (!handler || !handler->isActiveAndEnabled()) return;
    if (auto* button = dynamic_cast<Button*>(handler)) {
        // Stored before PointerDown, so a Forget during that call still clears it.
        pressed_ = button;
        button->PointerDown();
    } else if (field) {
        field->Focus();
    }
}

void UiSystem::Release(Vec2 point, Vec2 screen) {
    if (Button* button = pressed_) {
        pressed_ = nullptr;
        Graphic* hit = Raycast(point, screen);
        // PointerUp gets true when the release lands on a graphic that leads to the same button,
        // and false when the pointer slid off.
        button->PointerUp(hit && HandlerOf(*hit) == button);
    }
    if (Joystick* joystick = dragging_) {
        dragging_ = nullptr;
        joystick->EndDrag();
    }
}

void UiSystem::RouteKeys() {
    InputField* field = focused_;
    if (!field) return;
    if (std::string_view typed = Input::textInput(); !typed.empty()) field->Insert(typed);
    if (Input::GetKeyDown(Input::Key::Backspace)) field->Backspace();
    if (Input::GetKeyDown(Input::Key::Return)) field->EndEdit();
}

// ---------------------------------------------------------------- order

void UiSystem::Sort(std::vector<Entry>& entries) const {
    // Roots are ordered as the world holds them; only the few roots in use are looked up.
    roots_.clear();
    // Collects the distinct roots, so that the walk over the world's objects compares against this
    // short list.
    for (const Entry& e : entries)
        if (std::find(roots_.begin(), roots_.end(), e.root) == roots_.end()) roots_.push_back(e.root);
    rootOrder_.assign(roots_.size(), 0);
    int next = 0;
    world_.core().ForEachObject([this, &next](GameObject& o) {
        // Children are skipped, so `next` numbers the roots alone: 0 for the first, 1 for the
        // second.
        if (o.transform().parent()) return;
        int order = next++;
        for (std::size_t i = 0; i < roots_.size(); ++i)
            if (roots_[i] == &o.transform()) rootOrder_[i] = order;
    });
    for (Entry& e : entries)
        e.rootIndex = rootOrder_[static_cast<std::size_t>(std::find(roots_.begin(), roots_.end(), e.root) - roots_.begin())];
    // sortingOrder decides first, then the root, then the place in the hierarchy, and last the
    // position on a shared object. The whole comparison must stay a strict ordering, as std::sort
    // requires.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.rootIndex != b.rootIndex) return a.rootIndex < b.rootIndex;
        const Transform& ta = a.graphic->transform();
        const Transform& tb = b.graphic->transform();
        if (&ta != &tb) return HierarchyBefore(ta, tb);
        return ComponentIndex(*a.graphic) < ComponentIndex(*b.graphic);
    });
}

}  // namespace eng
