#include "engine/nav_build_crew.h"

namespace eng {

BuildCrew::~BuildCrew() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void BuildCrew::Run(std::size_t helpers, const std::function<void()>& work) {
    threads_.resize(helpers);  // sized once: each helper writes only its own children's places
    work_ = &work;
    done_ = std::make_unique<std::latch>(static_cast<std::ptrdiff_t>(helpers));
    if (helpers > 0) threads_[0] = std::thread(&BuildCrew::Help, this, std::size_t{0});
    work();
    done_->wait();
}

void BuildCrew::Help(std::size_t index) {
    for (const std::size_t child : {2 * index + 1, 2 * index + 2})
        if (child < threads_.size()) threads_[child] = std::thread(&BuildCrew::Help, this, child);
    (*work_)();
    done_->count_down();
}

}  // namespace eng
