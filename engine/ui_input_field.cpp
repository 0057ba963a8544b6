/*
 * Holds the editable text of a field and its focus state, and mirrors the text into an optional
 * text component. UiSystem sends typed characters to the focused field, and the field tells the
 * system when it gains or gives up focus. Lengths are counted in UTF-8 code points, so limits and
 * deletion work on whole characters.
 */
#include "engine/ui_system.h"
#include "platform/ui.h"

namespace eng {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CodePoints(std::string_view s) {
    int n = 0;
    for (char c : s) n += IsContinuationByte(c) ? 0 : 1;
    return n;
}

// The byte length of the first `count` characters of `s`.
std::size_t PrefixBytes(std::string_view s, int count) {
    std::size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        // Stops at the lead byte after the last wanted character: for "aéb" (4 bytes) and a count
        // of 2 the result is 3.
        if (!IsContinuationByte(s[i]) && seen++ == count) break;
    }
    return i;
}

}  // namespace

void InputField::Fields(eng::Fields& f) {
    f("text", text);
    f("characterLimit", characterLimit);
    f("interactable", interactable);
    f("onEndEdit", onEndEdit);
    f("textComponent", textComponent);
}

void InputField::Validate(std::vector<std::string>& problems) const {
    ValidateBindings(onEndEdit, "onEndEdit", gameObject(), problems);
    if (characterLimit < 0) problems.push_back("characterLimit: must be 0 (no limit) or more");
}

void InputField::OnEnable() {
    system_ = &world().Service<UiSystem>();
    ShowText();
}

void InputField::OnDisable() {
    // Hiding the field drops the focus without running onEndEdit.
    focused_ = false;
    if (system_) system_->Forget(*this);
    system_ = nullptr;
}

void InputField::Focus() {
    if (!interactable || focused_) return;
    // Set before SetFocus, which ends the previous field's edit and runs its bindings within this
    // call.
    focused_ = true;
    if (system_) system_->SetFocus(this);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared first: SetFocus(nullptr) calls EndEdit again, and the guard above then returns, so
    // the bindings run once.
    focused_ = false;
    if (system_ && system_->focusedField() == this) system_->SetFocus(nullptr);
    OpArg value;
    value.kind = OpArg::Kind::String;
    value.s = text;
    for (std::size_t i = 0; i < onEndEdit.size(); ++i) InvokeBinding(onEndEdit[i], gameObject(), &value);
}

void InputField::SetText(const std::string& value) {
    text = value;
    if (characterLimit > 0 && CodePoints(text) > characterLimit) text.resize(PrefixBytes(text, characterLimit));
    ShowText();
}

void InputField::Insert(std::string_view utf8) {
    if (characterLimit > 0) {
        int room = characterLimit - CodePoints(text);
        if (room <= 0) return;
        utf8 = utf8.substr(0, PrefixBytes(utf8, room));
    }
    text.append(utf8);
    ShowText();
}

void InputField::Backspace() {
    if (text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a two-byte "é" goes as a whole.
    std::size_t end = text.size() - 1;
    while (end > 0 && IsContinuationByte(text[end])) --end;
    text.resize(end);
    ShowText();
}

void InputField::ShowText() {
    if (textComponent) textComponent->text = text;
}

}  // namespace eng
