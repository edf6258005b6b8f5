#pragma once

// The test's side of the preloaded name lookup that hangs (hanging_resolver.cpp).

#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <thread>

namespace quillfox::test {

// The host whose lookup hangs while lookups are held.
inline constexpr const char* kHangingHost = "hang.test";

class HangingResolver {
public:
    HangingResolver()
        : hold_(Find<void (*)()>("quillfox_test_hold_lookups")),
          release_(Find<void (*)()>("quillfox_test_release_lookups")),
          hanging_(Find<int (*)()>("quillfox_test_hanging_lookups")) {}

    // False when the test runs without the preloaded library.
    bool Loaded() const { return hold_ != nullptr && release_ != nullptr && hanging_ != nullptr; }
    void Hold() const { hold_(); }
    void Release() const { release_(); }
    int Hanging() const { return hanging_(); }

private:
    template <typename Function>
    static Function Find(const char* name) {
        return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
    }

    void (*hold_)();
    void (*release_)();
    int (*hanging_)();
};

// Calls `step` until `done` holds or five seconds have passed; true when it holds.
inline bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace quillfox::test
