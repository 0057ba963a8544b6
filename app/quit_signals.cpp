/*
 * Turns SIGTERM and SIGINT into a flag for the frame loop to poll; the handler only stores it, as
 * little else may run there.
 */
#include "app/quit_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t gReceived = 0;

void OnSignal(int) { gReceived = 1; }

}  // namespace

void QuitSignals::Install() {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool QuitSignals::received() { return gReceived != 0; }
