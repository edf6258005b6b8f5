#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillfox {

// A secret (the proxy password) in memory that core dumps leave out: libsodium's guarded
// allocation (sodium_malloc) gives it pages of its own, excluded from core dumps, locked
// against swapping where the system allows, with guard pages around them; they are wiped when
// freed. Moving hands the memory over; a copy takes new guarded memory, so a copy never puts
// the secret into ordinary memory. What the secret is handed to keeps its own copy (libcurl,
// Qt's fields and authenticators) and is out of reach of this type.
class TSecretText {
public:
    TSecretText() = default;
    // Made from plain text as a string is, so a secret is set like any other text.
    TSecretText(std::string_view text);
    TSecretText(const std::string& text) : TSecretText(std::string_view(text)) {}
    TSecretText(const char* text) : TSecretText(std::string_view(text)) {}
    ~TSecretText();
    TSecretText(TSecretText&& other) noexcept;
    TSecretText& operator=(TSecretText&& other) noexcept;
    TSecretText(const TSecretText& other) : TSecretText(other.View()) {}
    TSecretText& operator=(const TSecretText& other);

    // A secret of `size` bytes, all zero, to be filled through Data (for example by decryption).
    static TSecretText OfSize(std::size_t size);

    std::string_view View() const { return {data_ == nullptr ? "" : data_, size_}; }
    // Followed by a zero byte, for C interfaces.
    const char* CString() const { return data_ == nullptr ? "" : data_; }
    char* Data() { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Compared in constant time when the lengths agree.
    friend bool operator==(const TSecretText& a, const TSecretText& b);
    friend bool operator==(const TSecretText& a, std::string_view b);
    friend bool operator==(const TSecretText& a, const char* b) { return a == std::string_view(b); }

private:
    void Free();

    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Overwrites `size` bytes at `data` with zeros in a way the compiler keeps: for a secret that
// passed through ordinary memory on its way in.
void WipeBytes(char* data, std::size_t size);

} // namespace quillfox
