#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/anim_clip_sampler.h"
#include "engine/anim_controller.h"
#include "engine/anim_state_machine.h"
#include "engine/animation_service.h"
#include "engine/world_core.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace eng {

struct AnimTrackRun {
    Transform* target = nullptr;
    std::uint64_t version = 0;  // the hierarchy version the target was found at; 0: never
    AnimTrackCursor cursor;
};

namespace {

const std::string kNoState;

// Asked every frame whether the path moved on: compared inline a word at a time (the last
// word overlapping the one before), since std::string's compare is a call to memcmp that
// costs more than the few bytes it looks at.
std::uint64_t Word(const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
}

[[gnu::always_inline]] inline bool SamePath(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != q[i]) return false;
        return true;
    }
    if (n <= 16) return Word(p) == Word(q) && Word(p + n - 8) == Word(q + n - 8);  // most resource paths
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (Word(p + i) != Word(q + i)) return false;
    return Word(p + n - 8) == Word(q + n - 8);
}

}  // namespace

Animator::Animator() : machine_(std::make_unique<AnimatorStateMachine>()) {}
Animator::~Animator() = default;

void Animator::Fields(eng::Fields& f) { f("controller", controller); }

// The controller itself loads on first use; a path to nothing is a load error like any
// other dangling reference.
void Animator::Validate(std::vector<std::string>& problems) const {
    if (!controller.empty() && !Resources::Exists(controller))
        problems.push_back("controller: no animator controller \"" + controller + "\"");
}

void Animator::Operations(eng::Operations<Animator>& ops) {
    // For button bindings: a state name or trigger name as the string argument.
    ops.Custom("Play", [](Animator& a, const OpArg& arg) { a.Play(arg.s); });
    ops.Custom("SetTrigger", [](Animator& a, const OpArg& arg) { a.SetTrigger(arg.s); });
}

void Animator::OnEnable() {
    // Deactivating the object (not just this component) sends the animator back to its
    // defaults, so pooled fish come back out of their last state.
    if (resetOnEnable_ && loaded_) machine_->Reset(*loaded_);
    resetOnEnable_ = false;
    world().Service<AnimationService>().Add(*this);
}

void Animator::OnDisable() {
    if (enabled()) resetOnEnable_ = true;
    if (service_) service_->Remove(*this);
}

void Animator::OnDestroy() {
    if (service_) service_->Remove(*this);
}

// Asked every frame, so the usual answer (the same path as last time) is inline.
[[gnu::always_inline]] inline bool Animator::EnsureLoaded() {
    if (loadAttempted_ && SamePath(loadedPath_, controller)) return loaded_ != nullptr;
    return Load();
}

bool Animator::Load() {
    loadAttempted_ = true;
    loadedPath_ = controller;
    loaded_.reset();
    targetsFor_ = nullptr;  // a new controller may come back at the old one's address
    if (controller.empty()) return false;
    loaded_ = LoadAnimatorController(controller);  // errors are logged by the loader
    if (!loaded_) return false;
    machine_->Reset(*loaded_);
    fired_.reserve(16);
    PrepareTrackTargets();
    return true;
}

bool Animator::hasController() { return EnsureLoaded(); }

int Animator::Parameter(std::string_view name, AnimParamType type) {
    if (!EnsureLoaded()) return -1;
    int index = loaded_->FindParameter(name);
    if (index < 0 || loaded_->parameters[static_cast<std::size_t>(index)].type != type) {
        loaded_->WarnUnknownParameterOnce(name, AnimParamTypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, AnimParamType::Bool); i >= 0) machine_->SetBool(i, value);
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, AnimParamType::Float); i >= 0) machine_->SetFloat(i, value);
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Parameter(name, AnimParamType::Int); i >= 0) machine_->SetInt(i, value);
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimParamType::Trigger); i >= 0) machine_->SetBool(i, true);
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimParamType::Trigger); i >= 0) machine_->SetBool(i, false);
}
bool Animator::GetBool(std::string_view name) {
    int i = Parameter(name, AnimParamType::Bool);
    return i >= 0 && std::as_const(*machine_).parameter(i).b;
}
float Animator::GetFloat(std::string_view name) {
    int i = Parameter(name, AnimParamType::Float);
    return i >= 0 ? std::as_const(*machine_).parameter(i).f : 0.0f;
}
int Animator::GetInteger(std::string_view name) {
    int i = Parameter(name, AnimParamType::Int);
    return i >= 0 ? std::as_const(*machine_).parameter(i).i : 0;
}

int Animator::layerCount() { return EnsureLoaded() ? machine_->layerCount() : 0; }

bool Animator::ValidLayer(int layer) {
    if (!EnsureLoaded()) return false;
    if (layer >= 0 && layer < machine_->layerCount()) return true;
    if (!warnedLayer_) {
        warnedLayer_ = true;
        Log::Warning("Animator on " + gameObject().name + ": no layer " + std::to_string(layer) + " in controller " +
                     controller);
    }
    return false;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (ValidLayer(layer)) machine_->layer(layer).weight = Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) { return ValidLayer(layer) ? machine_->layer(layer).weight : 0.0f; }

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureLoaded()) return;
    int found = -1, state = -1;
    for (int l = layer < 0 ? 0 : layer; l < machine_->layerCount() && state < 0; ++l) {
        state = loaded_->FindState(l, stateName);
        found = l;
        if (layer >= 0) break;
    }
    if (state < 0) {
        std::string where = layer >= 0 ? "layer " + std::to_string(layer) + " of " : std::string();
        Log::Error("Animator on " + gameObject().name + ": no state \"" + std::string(stateName) + "\" in " + where +
                   "controller " + controller);
        return;
    }
    machine_->Play(found, state, normalizedTime);
}

const std::string& Animator::GetCurrentStateName(int layer) {
    if (!ValidLayer(layer)) return kNoState;
    const AnimLayer& l = loaded_->layers[static_cast<std::size_t>(layer)];
    return l.states[static_cast<std::size_t>(machine_->layer(layer).state)].name;
}

float Animator::GetCurrentStateNormalizedTime(int layer) {
    return ValidLayer(layer) ? machine_->NormalizedTime(layer) : 0.0f;
}

bool Animator::IsInState(int layer, std::string_view stateName) {
    return ValidLayer(layer) && GetCurrentStateName(layer) == stateName;
}

inline Transform* Animator::TrackTarget(const AnimTrack& track, AnimTrackRun& kept, std::uint64_t version) {
    // A child may be destroyed, moved or replaced at any time: a kept target is used only
    // while no object was re-parented or destroyed since it was found. (Objects are named
    // when they are made; renaming one in play is not a hierarchy change.)
    if (kept.version == version) return kept.target;
    kept.target = transform().Find(track.path);
    kept.version = version;
    return kept.target;
}

void Animator::PrepareTrackTargets() {
    // With the controller's load, so the frame step allocates nothing.
    targetsFor_ = loaded_.get();
    tracks_.assign(loaded_->trackCount, AnimTrackRun{});
    poses_ = world().Service<AnimationService>().SharedPoses(loaded_);
}

// Out of the frame step's way: its strings would crowd the registers of the usual frame.
[[gnu::cold]] [[gnu::noinline]] void Animator::WarnMissingTrack(const AnimClip& clip, const AnimTrack& track) {
    warnedTrack_ = true;
    Log::Warning("Animator on " + gameObject().name + ": clip \"" + clip.name + "\" animates \"" + track.path +
                 "\", which is not below the object");
}

[[gnu::always_inline]] inline void Animator::ApplyClip(const AnimClip& clip, AnimLayerRun& run, std::uint64_t version) {
    float clipTime = run.clock.ClipTime(clip, run.time);
    // The clip's tracks, their runs and their shared poses side by side.
    AnimTrackRun* trackRun = tracks_.data() + clip.firstTrack;
    AnimTrackPose* pose = poses_ + clip.firstTrack;
    for (const AnimTrack& track : clip.tracks) {
        if (Transform* target = TrackTarget(track, *trackRun, version))
            ApplyAnimPose(track, SampleAnimPose(track, clipTime, trackRun->cursor, *pose), run.weight, *target);
        else if (!warnedTrack_)
            WarnMissingTrack(clip, track);
        ++trackRun;
        ++pose;
    }
}

[[gnu::always_inline]] inline void Animator::Advance(float deltaTime) {
    if (!EnsureLoaded()) return;
    if (targetsFor_ != loaded_.get()) PrepareTrackTargets();
    fired_.clear();
    // Writing transforms changes no hierarchy: one reading serves every track.
    const std::uint64_t version = service_->hierarchyVersion() + 1;  // 0 is "never looked up"
    AnimatorStateMachine& machine = *machine_;
    for (int l = 0; l < machine.layerCount(); ++l) {
        AnimLayerRun& run = machine.layer(l);
        if (const AnimClip* clip = machine.AdvanceLayer(l, deltaTime, fired_)) ApplyClip(*clip, run, version);
    }
    DispatchEvents();
}

void Animator::AdvanceEach(const std::vector<Animator*>& animators, std::size_t count, float deltaTime) {
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators[i];
        if (a && a->isActiveAndEnabled()) a->Advance(deltaTime);
    }
}

void Animator::DispatchEvents() {
    if (fired_.empty()) return;
    // An event may switch the controller; the events fired this frame point into the old one.
    std::shared_ptr<const AnimatorController> keep = loaded_;
    GameObject& object = gameObject();
    for (std::size_t i = 0; i < fired_.size(); ++i) {
        if (!isActiveAndEnabled()) return;  // an earlier event disabled us or the object
        const AnimClipEvent& event = *fired_[i].event;
        const std::string& function = keep->functions[static_cast<std::size_t>(event.function)];
        bool received = false;
        // By index: a receiver may add components while we walk them.
        for (std::size_t c = 0; c < object.components().size(); ++c) {
            Component& component = *object.components()[c];
            if (component.destroyed()) continue;
            if (const Operation* op = component.type().FindOperation(function)) {
                op->call(component, event.argument);
                received = true;
            }
        }
        if (!received) keep->WarnNoReceiverOnce(event.function, object.name);
    }
}

}  // namespace eng
