/*
 * Keeps a secret in libsodium's guarded memory, with one owner for each allocation. Moves take the
 * pointer over, while copy assignment builds a new object and moves it in. A null pointer goes
 * together with size zero throughout.
 */
#include "common/secret_text.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <utility>

namespace quillfox {

namespace {

// Guarded memory for `size` bytes and a zero byte after them.
char* GuardedBytes(std::size_t size) {
    // The static runs sodium_init once, before the first allocation; it returns 1 when the library
    // was already initialised, hence the test for >= 0.
    static const bool ready = sodium_init() >= 0;
    void* memory = ready ? sodium_malloc(size + 1) : nullptr;
    if (memory == nullptr)
        throw std::bad_alloc();
    // sodium_malloc does not return zeroed memory, so this supplies both the final zero byte and
    // OfSize's zero content.
    std::memset(memory, 0, size + 1);
    return static_cast<char*>(memory);
}

} // namespace

TSecretText::TSecretText(std::string_view text) {
    if (text.empty())
        return;
    data_ = GuardedBytes(text.size());
    std::memcpy(data_, text.data(), text.size());
    size_ = text.size();
}

TSecretText TSecretText::OfSize(std::size_t size) {
    TSecretText secret;
    if (size == 0)
        return secret;
    secret.data_ = GuardedBytes(size);
    secret.size_ = size;
    return secret;
}

TSecretText::~TSecretText() { Free(); }

TSecretText::TSecretText(TSecretText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

TSecretText& TSecretText::operator=(TSecretText&& other) noexcept {
    if (this != &other) {
        Free();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

TSecretText& TSecretText::operator=(const TSecretText& other) {
    // The copy is complete before the old memory is freed, so a failed allocation leaves this
    // secret unchanged.
    if (this != &other)
        *this = TSecretText(other.View());
    return *this;
}

void TSecretText::Free() {
    if (data_ != nullptr)
        sodium_free(data_); // wipes the memory before giving it back
    data_ = nullptr;
    size_ = 0;
}

bool operator==(const TSecretText& a, std::string_view b) {
    // The empty test keeps a null data_ away from sodium_memcmp.
    return a.size_ == b.size() && (b.empty() || sodium_memcmp(a.data_, b.data(), b.size()) == 0);
}

bool operator==(const TSecretText& a, const TSecretText& b) { return a == b.View(); }

void WipeBytes(char* data, std::size_t size) { sodium_memzero(data, size); }

} // namespace quillfox
