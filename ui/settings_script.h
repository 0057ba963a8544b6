#pragma once
// The pointer-drag factors, measured once per run from the screen size, and a small
// example set of named values.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/object.h"

class SettingsScript : public eng::Component {
public:
    using Value = std::variant<int, float, std::string>;

    static SettingsScript* instance;
    static float sens;
    static float mulX;
    static float mulY;
    static bool once;

    int exampleInt = 1;
    float exampleFloat = 2.3f;
    std::string exampleString = "testString";
    std::vector<std::pair<std::string, Value>> values;  // in insertion order

    void AddValues();
    // Run-long values back to the start of a run (tests).
    static void ResetRun();

    void Awake() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<SettingsScript>& ops);
};
