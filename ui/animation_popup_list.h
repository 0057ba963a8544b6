#pragma once
// Reveals groups of objects one after another, 0.125 s of real time apart. A group marked
// as a break point stops the sequence until RemoveLastBreakPoint continues it.
#include <vector>

#include "platform/object.h"

class AnimationPopupList : public eng::Component {
public:
    // One group: the objects shown together.
    struct ChildList {
        std::vector<eng::GameObject*> child;
        bool isBreakPoint = false;
        bool activated = false;  // shown by ActivateElement once; never cleared
        void Fields(eng::Fields& f);
    };
    struct Parent {
        std::vector<ChildList> childList;
        void Fields(eng::Fields& f);
    };

    // List mode: every showing replays the whole list from the first group.
    bool onlyAnimationList = true;
    Parent parentList;

    // Lists stopped at a break point, in the order they stopped. Lives for the whole run.
    static std::vector<AnimationPopupList*> breakPoints;

    void AddBreakPoint();
    // Shows the next group at once when the list's object is active.
    void RemoveBreakPoint();
    // Continues the list that stopped last; nothing when none is stopped.
    static void RemoveLastBreakPoint();

    int currentIndex() const { return currentIndex_; }

    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<AnimationPopupList>& ops);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ActivateElementOld();
    void ActivateElement();
    void ShowGroup(ChildList& group);
    void ShowNextLater();
    void DisableAllChildrenOld();
    void DisableAllChildren();

    int currentIndex_ = 0;
    eng::RoutineHandle timer_;
};
