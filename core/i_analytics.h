#pragma once
// The game manager's analytics events as the sink that records them sees them. The sink
// implements it and puts itself in its world's GameEvents.
#include <string>

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LevelStart() = 0;
    virtual void LevelEnd(bool win) = 0;
    virtual void Tutorial(const std::string& step) = 0;
    virtual void CustomExample() = 0;
};
