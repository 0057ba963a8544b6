#pragma once
// The way back from the sea's dangers: after the octopus's grab or the shark's bite a panel
// says what happened, and one press on it brings the boat back to the home dock (or the
// swimmer back to shore), lets the octopus go and lifts the pause. Progress is kept.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

class Octopus;
class SwimSpot;

class SeaRescue : public eng::Component {
public:
    static constexpr const char* kGrabbedText = "THE OCTOPUS GRABBED YOUR BOAT!";
    static constexpr const char* kCaughtText = "THE OCTOPUS CAUGHT YOU!";
    static constexpr const char* kBittenText = "THE SHARK GOT YOU!";

    eng::GameObject* panel = nullptr;  // shown until the press
    eng::Text* message = nullptr;
    SwimSpot* swimSpot = nullptr;      // optional: where a swimmer goes back ashore

    // Shows the panel with `text` after `delay` seconds of game time; `octopus` is let go on
    // the press (none after a bite).
    void Show(const char* text, float delay, Octopus* octopus);
    // The panel's button.
    void Release();

    bool showing() const { return panel && panel->activeSelf(); }

    void Start() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<SeaRescue>& ops);

private:
    eng::Routine ShowAfter(float delay);

    const char* text_ = "";
    Octopus* octopus_ = nullptr;
    eng::RoutineHandle pending_;
};
