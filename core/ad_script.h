#pragma once
#include <functional>
#include <string>

#include "platform/object.h"

namespace StandardAssets {

// Where adverts would show; no advertising service is connected.
class AdScript : public eng::Component {
public:
    static bool adsActive;
    static bool isRewardReady;
    static bool free;

    static void StartInterstitial(const std::string& s, const std::function<void()>& interNextAction) {}
    // The reward is granted only when adverts are free.
    static void StartReward(const std::string& s, const std::function<void()>& rvAction,
                            const std::function<void()>& cancelAction) {
        if (free && rvAction) rvAction();
    }
    static void StartBanner() {}
    static void StopBanner() {}
};

}  // namespace StandardAssets
