#include "ui/animation_popup_list.h"

#include <string>

#include "core/sa.h"
#include "platform/log.h"

namespace {
constexpr float kGroupInterval = 0.125f;  // real seconds between groups
}

std::vector<AnimationPopupList*> AnimationPopupList::breakPoints;

void AnimationPopupList::ChildList::Fields(eng::Fields& f) {
    f("child", child);
    f("isBreakPoint", isBreakPoint);
    f("activated", activated);
}

void AnimationPopupList::Parent::Fields(eng::Fields& f) { f("childList", childList); }

void AnimationPopupList::Fields(eng::Fields& f) {
    f("onlyAnimationList", onlyAnimationList);
    f("parentList", parentList);
}

void AnimationPopupList::Operations(eng::Operations<AnimationPopupList>& ops) {
    ops("AddBreakPoint", &AnimationPopupList::AddBreakPoint);
    ops("RemoveBreakPoint", &AnimationPopupList::RemoveBreakPoint);
    ops.Custom("RemoveLastBreakPoint", [](AnimationPopupList&, const eng::OpArg&) { RemoveLastBreakPoint(); });
}

void AnimationPopupList::OnEnable() {
    if (onlyAnimationList)
        ActivateElementOld();
    else
        ActivateElement();
}

void AnimationPopupList::OnDisable() {
    // Disabling only the component keeps its routines; a pending group must not appear
    // on a hidden list, nor run beside the sequence the next showing starts.
    StopRoutine(timer_);
    if (onlyAnimationList)
        DisableAllChildrenOld();
    else
        DisableAllChildren();
}

void AnimationPopupList::OnDestroy() {
    // A stopped list that goes away with its scene must not be continued afterwards.
    std::erase(breakPoints, this);
}

void AnimationPopupList::AddBreakPoint() { breakPoints.push_back(this); }

void AnimationPopupList::RemoveBreakPoint() {
    if (gameObject().activeInHierarchy()) ActivateElement();
}

void AnimationPopupList::RemoveLastBreakPoint() {
    if (breakPoints.empty()) return;
    const std::size_t slot = breakPoints.size() - 1;
    AnimationPopupList* list = breakPoints[slot];
    list->currentIndex_ += 1;
    list->RemoveBreakPoint();
    // The list may stop again at once at the next group, which appends it anew: the entry
    // to drop is the one it was continued from, so the new stop stays continuable.
    if (slot < breakPoints.size() && breakPoints[slot] == list)
        breakPoints.erase(breakPoints.begin() + static_cast<std::ptrdiff_t>(slot));
}

void AnimationPopupList::ShowGroup(ChildList& group) {
    for (eng::GameObject* object : group.child) {
        if (object)
            object->SetActive(true);
        else
            eng::Log::Warning("SA: AnimationPopupList - Null GameObject");
    }
}

void AnimationPopupList::ShowNextLater() {
    currentIndex_ += 1;
    StopRoutine(timer_);
    timer_ = StartRoutine(StandardAssets::SA::Timer(kGroupInterval, [this] { ActivateElement(); }));
}

void AnimationPopupList::ActivateElementOld() {
    if (currentIndex_ >= static_cast<int>(parentList.childList.size())) return;
    ShowGroup(parentList.childList[static_cast<std::size_t>(currentIndex_)]);
    ShowNextLater();
}

void AnimationPopupList::ActivateElement() {
    if (currentIndex_ >= static_cast<int>(parentList.childList.size())) return;
    eng::Log::Info("cure" + std::to_string(currentIndex_));
    ChildList& group = parentList.childList[static_cast<std::size_t>(currentIndex_)];
    group.activated = true;
    ShowGroup(group);
    if (group.isBreakPoint) {
        AddBreakPoint();
        eng::Log::Info("ret");
        return;
    }
    ShowNextLater();
}

void AnimationPopupList::DisableAllChildrenOld() {
    for (ChildList& group : parentList.childList)
        for (eng::GameObject* object : group.child)
            if (object) object->SetActive(false);
    currentIndex_ = 0;
}

void AnimationPopupList::DisableAllChildren() {
    for (ChildList& group : parentList.childList)
        if (!group.activated)
            for (eng::GameObject* object : group.child)
                if (object) object->SetActive(false);
}
