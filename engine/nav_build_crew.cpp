#include "engine/nav_build_crew.h"

namespace eng {

BuildCrew::~BuildCrew() {
    if (started() && !work_) Run(0, [] {});  // started for work that never came
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void BuildCrew::Start(std::size_t helpers) {
    threads_.resize(helpers);  // sized once: each helper writes only its own children's places
    go_ = std::make_unique<std::latch>(1);
    done_ = std::make_unique<std::latch>(static_cast<std::ptrdiff_t>(helpers));
    if (helpers == 0) return;
    try {
        threads_[0] = std::thread(&BuildCrew::Help, this, std::size_t{0});
    } catch (...) {
        // No helper runs: the crew is as if never started, so going away waits for nobody.
        threads_.clear();
        go_.reset();
        done_.reset();
        throw;
    }
}

void BuildCrew::Run(std::size_t helpersIfNotStarted, const std::function<void()>& work) {
    if (!started()) Start(helpersIfNotStarted);
    work_ = &work;
    go_->count_down();
    work();
    done_->wait();
}

void BuildCrew::Help(std::size_t index) {
    for (const std::size_t child : {2 * index + 1, 2 * index + 2})
        if (child < threads_.size()) threads_[child] = std::thread(&BuildCrew::Help, this, child);
    go_->wait();
    (*work_)();
    done_->count_down();
}

}  // namespace eng
