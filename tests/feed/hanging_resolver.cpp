// A stand-in for the system's name lookup, preloaded into the tests of stopping a request whose
// lookup never ends. A lookup of kHangingHost blocks while lookups are held (at most a few
// seconds, so that a broken test cannot hang for ever) and then fails; every other name goes to
// the system's own getaddrinfo. The test steers it through the C functions below, found with
// dlsym (see hanging_resolver.h).

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#define QUILLFOX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kHangingHost = "hang.test";
constexpr auto kLongestHold = std::chrono::seconds(5);

std::mutex mutex;
std::condition_variable changed;
bool held = false;
int hanging = 0;

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

} // namespace

QUILLFOX_EXPORT int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                                addrinfo** result) {
    if (node != nullptr && std::strcmp(node, kHangingHost) == 0) {
        std::unique_lock lock(mutex);
        ++hanging;
        changed.notify_all();
        changed.wait_for(lock, kLongestHold, [] { return !held; });
        --hanging;
        changed.notify_all();
        return EAI_NONAME;
    }
    static const auto real = reinterpret_cast<GetAddrInfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}

// From now on a lookup of the hanging host blocks.
QUILLFOX_EXPORT void quillfox_test_hold_lookups() {
    std::lock_guard lock(mutex);
    held = true;
}

// Lets every blocked lookup and every later one end.
QUILLFOX_EXPORT void quillfox_test_release_lookups() {
    {
        std::lock_guard lock(mutex);
        held = false;
    }
    changed.notify_all();
}

// How many lookups block at this moment.
QUILLFOX_EXPORT int quillfox_test_hanging_lookups() {
    std::lock_guard lock(mutex);
    return hanging;
}
