#pragma once
// Holds the scene's boost buttons for whoever needs them; no behaviour of its own.
#include <vector>

#include "economy/multiplier_button.h"
#include "platform/object.h"

class UIManager : public eng::Component {
public:
    std::vector<MultiplierButton*> multiplierButtons;

    void Fields(eng::Fields& f) override { f("multiplierButtons", multiplierButtons); }
};
