/*
 * Draws the inspector window from scratch each frame with ImGui. Draw first drops a selection that
 * no longer exists, then shows the tree, where a click sets selected_, then the details of that
 * object. Components describe their own fields by calling FieldsEditor, one method per kind of
 * value, and it answers each call with a widget. The selection is a bare pointer that this class
 * does not own, so it has to be checked before each use in a new frame.
 */
#include "app/object_browser.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/world_core.h"
#include "platform/fields.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace {

std::string NameOf(const eng::GameObject* o) { return o ? o->name : std::string("None"); }

// Shows one component's (or record's) designer fields as ImGui widgets; edits go straight
// into the fields. References are shown by name and are not editable here.
class FieldsEditor : public eng::Fields {
public:
    void Bool(const char* name, bool& v) override { ImGui::Checkbox(Shown(name), &v); }
    void Int(const char* name, int& v) override { ImGui::DragInt(Shown(name), &v); }
    void Float(const char* name, float& v) override { ImGui::DragFloat(Shown(name), &v, 0.01f); }
    void String(const char* name, std::string& v) override { ImGui::InputText(Shown(name), &v); }
    // ImGui writes three floats starting at x, which relies on x, y and z lying next to each
    // other; the colour below relies on the same for its four channels.
    void Vector(const char* name, eng::Vec3& v) override { ImGui::DragFloat3(Shown(name), &v.x, 0.01f); }
    void Colour(const char* name, eng::Color& v) override { ImGui::ColorEdit4(Shown(name), &v.r); }
    void CurveField(const char* name, eng::Curve& v) override {
        float samples[32];
        const auto& keys = v.keys();
        float t0 = keys.empty() ? 0 : keys.front().time, t1 = keys.empty() ? 1 : keys.back().time;
        // The 32 samples span 31 gaps, so i = 0 lands on the first key and i = 31 on the last.
        // Keys at 0 and 2 give steps of about 0.065. A curve without keys is sampled from 0 to 1.
        for (int i = 0; i < 32; ++i) samples[i] = v.Evaluate(t0 + (t1 - t0) * static_cast<float>(i) / 31.0f);
        // FLT_MAX for both limits asks ImGui to fit the scale to the samples. The plot is for
        // viewing and does not edit the curve.
        ImGui::PlotLines(Shown(name), samples, 32, 0, nullptr, FLT_MAX, FLT_MAX, ImVec2(0, 40));
    }
    void Enum(const char* name, int& v, std::span<const char* const> names) override {
        // Without names there is nothing to choose from, so the raw number is edited.
        if (names.empty()) {
            ImGui::InputInt(Shown(name), &v);
            return;
        }
        // A value outside the names shows as "?" and stays as it is until an entry is picked.
        const char* current = v >= 0 && v < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(v)] : "?";
        if (ImGui::BeginCombo(Shown(name), current)) {
            for (int i = 0; i < static_cast<int>(names.size()); ++i)
                if (ImGui::Selectable(names[static_cast<std::size_t>(i)], i == v)) v = i;
            ImGui::EndCombo();
        }
    }
    void Object(const char* name, eng::GameObject*& v) override { Reference(name, NameOf(v)); }
    void TransformRef(const char* name, eng::Transform*& v) override {
        Reference(name, v ? v->gameObject().name : std::string("None"));
    }
    void ComponentRef(const char* name, const eng::ComponentSlot& slot) override {
        eng::Component* c = slot.get();
        Reference(name, c ? c->gameObject().name + " (" + slot.typeName + ")" : std::string("None (") + slot.typeName + ")");
    }
    void TemplateRef(const char* name, eng::Template*& v) override {
        Reference(name, v ? eng::Resources::TemplatePath(*v) : std::string("None"));
    }
    void RecordRef(const char* name, const eng::RecordSlot& slot) override {
        Reference(name, slot.get() ? slot.path() : std::string("None"));
    }
    void List(const char* name, const eng::ListSlot& slot) override {
        std::size_t n = slot.size();
        // The first argument is the ID and the second the text. Keeping the count out of the ID
        // lets the node stay open when the list grows or shrinks.
        if (!ImGui::TreeNode(Shown(name), "%s [%zu]", Shown(name), n)) return;
        for (std::size_t i = 0; i < n; ++i) {
            // Elements often repeat the same field names; the pushed index keeps their widget IDs
            // apart. index_ gives Shown the number to print for an element without a name.
            ImGui::PushID(static_cast<int>(i));
            index_ = static_cast<int>(i);
            slot.element(*this, i);
            index_ = -1;
            ImGui::PopID();
        }
        ImGui::TreePop();
    }
    void Struct(const char* name, const std::function<void(eng::Fields&)>& inner) override {
        if (!ImGui::TreeNode(Shown(name), "%s", Shown(name))) return;
        inner(*this);
        ImGui::TreePop();
    }

    // What follows is set by the component itself: shown greyed out, under a heading that
    // appears only when there is something to show.
    void BeginState() {
        // The heading is only marked as due; the first field that asks for its label draws it.
        headingDue_ = true;
        ImGui::BeginDisabled();
    }
    void EndState() {
        ImGui::EndDisabled();
        // A component with no state fields leaves the heading undrawn, and clearing it here keeps
        // it from appearing above the next component's fields.
        headingDue_ = false;
    }

private:
    // List elements come without a name: show their index.
    const char* Shown(const char* name) {
        if (headingDue_) {
            headingDue_ = false;
            ImGui::Separator();
            ImGui::TextUnformatted("state (set by the game)");
        }
        if (name && *name) return name;
        label_ = "[" + std::to_string(index_) + "]";
        return label_.c_str();
    }
    void Reference(const char* name, const std::string& target) {
        // The target goes in as an argument, not as the format, so a percent sign in an object's
        // name prints as it is.
        ImGui::LabelText(Shown(name), "%s", target.c_str());
    }
    std::string label_;
    int index_ = -1;
    bool headingDue_ = false;
};

}  // namespace

// Compares addresses and does not look inside selected_, since the object may already be gone.
bool ObjectBrowser::StillExists(eng::World& world) const {
    if (!selected_) return false;
    bool found = false;
    world.core().ForEachObject([&](eng::GameObject& o) { found = found || &o == selected_; });
    return found;
}

void ObjectBrowser::DrawTree(eng::Transform& t) {
    eng::GameObject& o = t.gameObject();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (t.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (&o == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    // A dimmed name marks an object that is inactive itself or through a parent. The push and the
    // pop test the same condition, which must not change between them or ImGui's style stack goes
    // out of balance.
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The object's address is the ID, so siblings with the same name open and close separately.
    bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.name.c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
    // ImGui wants TreePop only for a node that reported itself open.
    if (!open) return;
    // The hooks of an edited component may reparent things: walk a copy.
    std::vector<eng::Transform*> children = t.children();
    for (eng::Transform* child : children) DrawTree(*child);
    ImGui::TreePop();
}

void ObjectBrowser::DrawSelected(eng::GameObject& o) {
    ImGui::InputText("name", &o.name);
    // This is the object's own switch, so it can be ticked while an inactive parent keeps the
    // object dimmed in the tree.
    bool active = o.activeSelf();
    if (ImGui::Checkbox("active", &active)) o.SetActive(active);
    ImGui::InputText("tag", &o.tag);
    ImGui::SliderInt("layer", &o.layer, 0, 31);
    eng::Transform& t = o.transform();
    // These are copies, with the angles worked out from the rotation each frame. They go back
    // through the setters only when a widget changed, so merely looking at an object leaves its
    // transform untouched.
    eng::Vec3 p = t.localPosition(), r = eng::ToEuler(t.localRotation()), s = t.localScale();
    if (ImGui::DragFloat3("position", &p.x, 0.01f)) t.SetLocalPosition(p);
    if (ImGui::DragFloat3("rotation", &r.x, 0.5f)) t.SetLocalEulerAngles(r);
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.SetLocalScale(s);
    FieldsEditor editor;
    // By index: toggling a component may run hooks that add components to this object.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        eng::Component& c = *o.components()[i];
        if (c.destroyed()) continue;
        // The checkbox label is the same for each component, and two components may share a type,
        // so the address keeps their widgets apart.
        ImGui::PushID(&c);
        bool enabled = c.enabled();
        if (ImGui::Checkbox("##enabled", &enabled)) c.SetEnabled(enabled);
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(c.type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            c.Fields(editor);
            editor.BeginState();
            c.State(editor);
            editor.EndState();
        }
        ImGui::PopID();
    }
}

void ObjectBrowser::Draw(eng::World& world) {
    // Must come before anything reads selected_, because the object may have been destroyed since
    // the last frame.
    if (!StillExists(world)) selected_ = nullptr;
    ImGui::SetNextWindowSize(ImVec2(360, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(20, 60), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector")) {
        // ImGui requires End even when Begin returns false, as for a collapsed window; EndChild
        // below follows the same rule.
        ImGui::End();
        return;
    }
    if (ImGui::BeginChild("hierarchy", ImVec2(0, 180), true))
        for (eng::GameObject* root : world.Roots()) DrawTree(root->transform());
    ImGui::EndChild();
    if (selected_) DrawSelected(*selected_);
    else ImGui::TextDisabled("Select an object above.");
    ImGui::End();
}
