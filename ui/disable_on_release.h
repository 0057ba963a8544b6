#pragma once
// Takes a debug-only object out of release builds: hidden when the settings say release,
// except in a debug compile, which keeps them for the developers.
#include "platform/object.h"

class DisableOnRelease : public eng::Component {
public:
#ifdef NDEBUG
    static constexpr bool kDebugCompile = false;
#else
    static constexpr bool kDebugCompile = true;
#endif
    void Awake() override;
};
