#pragma once
// The helper threads of one navmesh build.
#include <cstddef>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace eng {

// Runs one piece of work on several threads at once. Starting a thread takes about as long on
// this machine as laying a small tile, so each helper starts up to two more instead of the
// caller starting them all in a row, and a crew can be started before its work is ready (the
// starts then overlap the caller's own preparation). Helpers are joined only when the crew
// goes, so the caller goes on as soon as the last one has done its work rather than once it
// has ended.
class BuildCrew {
public:
    BuildCrew() = default;
    BuildCrew(const BuildCrew&) = delete;
    BuildCrew& operator=(const BuildCrew&) = delete;
    ~BuildCrew();

    // Starts `helpers` threads that wait for Run. Once per crew.
    void Start(std::size_t helpers);
    bool started() const { return done_ != nullptr; }
    std::size_t helpers() const { return threads_.size(); }
    // Runs `work` on this thread and on every helper, and returns once each has done it.
    // Once per crew; starts the helpers first if Start was not called.
    void Run(std::size_t helpersIfNotStarted, const std::function<void()>& work);

private:
    void Help(std::size_t index);

    std::vector<std::thread> threads_;
    const std::function<void()>* work_ = nullptr;
    std::unique_ptr<std::latch> go_, done_;
};

}  // namespace eng
