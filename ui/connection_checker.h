#pragma once
// Watches the device's internet reachability: runs onConnection every frame while connected
// and onNoConnection once per showInSeconds of continuous loss.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class ConnectionChecker : public eng::Component {
public:
    static ConnectionChecker* instance;

    int showInSeconds = 30;
    std::vector<eng::UiBinding> onConnection;
    std::vector<eng::UiBinding> onNoConnection;

    void NoConnection();
    void Connection();
    bool connected() const { return connection; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<ConnectionChecker>& ops);

private:
    bool connection = false;
    float t = 0;  // game seconds without connection
};
