/*
 * Update stores each frame's reachability in connection, then calls the handler that matches it.
 * Both handlers are also offered by name through Operations, so each checks connection itself and
 * does nothing when called in the wrong state.
 */
#include "ui/connection_checker.h"

#include "platform/services.h"
#include "platform/time.h"

ConnectionChecker* ConnectionChecker::instance = nullptr;

void ConnectionChecker::Fields(eng::Fields& f) {
    f("showInSeconds", showInSeconds);
    f("onConnection", onConnection);
    f("onNoConnection", onNoConnection);
}

void ConnectionChecker::Validate(std::vector<std::string>& problems) const {
    if (showInSeconds <= 0) problems.push_back("showInSeconds: must be above 0");
    eng::GameObject& self = gameObject();
    eng::ValidateBindings(onConnection, "onConnection", self, problems);
    eng::ValidateBindings(onNoConnection, "onNoConnection", self, problems);
}

void ConnectionChecker::Operations(eng::Operations<ConnectionChecker>& ops) {
    ops("NoConnection", &ConnectionChecker::NoConnection);
    ops("Connection", &ConnectionChecker::Connection);
}

void ConnectionChecker::Awake() { instance = this; }

void ConnectionChecker::OnDestroy() {
    // A newer checker may have taken the slot, and it must stay registered when an older one goes.
    if (instance == this) instance = nullptr;
}

void ConnectionChecker::Update() {
    connection = eng::Reachability::InternetReachable();
    if (connection) {
        // One connected frame restarts the count: with 30, losses of 20 and 20 seconds around it
        // report nothing.
        t = 0;
        Connection();
        return;
    }
    t += eng::Time::deltaTime();
    if (t >= static_cast<float>(showInSeconds)) {
        t = 0;
        NoConnection();
    }
}

void ConnectionChecker::NoConnection() {
    // Before the first Update connection is false, so an early call does run these bindings.
    if (connection) return;
    for (const eng::UiBinding& b : onNoConnection) eng::InvokeBinding(b, gameObject());
}

void ConnectionChecker::Connection() {
    if (!connection) return;
    for (const eng::UiBinding& b : onConnection) eng::InvokeBinding(b, gameObject());
}
