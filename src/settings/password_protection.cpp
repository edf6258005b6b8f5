#include "settings/password_protection.h"

#include "common/small_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace quillfox {

namespace {

constexpr std::size_t kMaxStoredLength = 64 * 1024;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

using Key = std::vector<unsigned char>;

std::optional<Key> ReadKey(const std::string& keyFile) {
    const std::optional<std::string> content =
        ReadSmallFile(keyFile, crypto_secretbox_KEYBYTES, LinkRule::Refuse);
    if (!content || content->size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    return Key(content->begin(), content->end());
}

// Keeps the key file private even if someone widened its rights; a link is never followed.
void KeepPrivate(const std::string& keyFile) {
    const int fd = ::open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
}

// Removes a key file that cannot be used (not a regular file, the wrong size, unreadable), so
// that a new one can take its place. Those who remove one hold a lock on the folder and look
// again under it: a key that another program has just put in place is never removed, since a
// key only ever appears by an exclusive link into a free name.
void RemoveUnusableKey(const std::string& keyFile) {
    struct stat status {};
    if (::lstat(keyFile.c_str(), &status) != 0)
        return;
    const auto slash = keyFile.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : keyFile.substr(0, slash + 1);
    const int folderHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderHandle < 0)
        return;
    ::flock(folderHandle, LOCK_EX);
    if (std::optional<Key> key = ReadKey(keyFile))
        sodium_memzero(key->data(), key->size());
    else
        ::unlink(keyFile.c_str());
    ::close(folderHandle); // releases the lock
}

// This user's key; made when there is none yet. The key file is made exclusively (a whole file
// linked into a free name), so when several programs make it at once exactly one key lands on
// the disk, and the others read that one back: a password is only ever sealed with the key
// the file holds.
std::optional<Key> ReadOrMakeKey(const std::string& keyFile, TOutcome& result) {
    int error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (std::optional<Key> key = ReadKey(keyFile)) {
            KeepPrivate(keyFile);
            return key;
        }
        RemoveUnusableKey(keyFile);
        Key key(crypto_secretbox_KEYBYTES);
        randombytes_buf(key.data(), key.size());
        error = CreateFileExclusively(keyFile,
                                      std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                                      S_IRUSR | S_IWUSR);
        if (error == 0)
            return key;
        sodium_memzero(key.data(), key.size());
        if (error != EEXIST)
            break;
        // Another program made the key first: the next round reads it.
    }
    result = TOutcome::Failure("Cannot write the file \"" + keyFile +
                               "\": " + std::generic_category().message(error) + ".");
    return std::nullopt;
}

// The bytes of a value of the sealed form; nothing for any other value.
std::optional<std::vector<unsigned char>> SealedBytes(std::string_view stored) {
    if (stored.empty() || stored.size() > kMaxStoredLength || !SodiumReady())
        return std::nullopt;
    std::vector<unsigned char> sealed(stored.size());
    std::size_t sealedLength = 0;
    const char* end = nullptr;
    if (sodium_base642bin(sealed.data(), sealed.size(), stored.data(), stored.size(), nullptr, &sealedLength,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != stored.data() + stored.size())
        return std::nullopt;
    if (sealedLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    sealed.resize(sealedLength);
    return sealed;
}

} // namespace

TProtectedPassword ProtectPassword(std::string_view plain, const std::string& keyFile) {
    TProtectedPassword protectedPassword;
    if (plain.empty())
        return protectedPassword;
    if (!SodiumReady()) {
        protectedPassword.Result =
            TOutcome::Failure("Cannot protect the proxy password: libsodium failed to start.");
        return protectedPassword;
    }
    std::optional<Key> key = ReadOrMakeKey(keyFile, protectedPassword.Result);
    if (!key)
        return protectedPassword;

    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          key->data());
    sodium_memzero(key->data(), key->size());

    std::string base64(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), sealed.data(), sealed.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.find('\0'));
    protectedPassword.Stored = std::move(base64);
    return protectedPassword;
}

std::optional<TSecretText> UnprotectPassword(std::string_view stored, const std::string& keyFile) {
    const std::optional<std::vector<unsigned char>> sealed = SealedBytes(stored);
    if (!sealed)
        return std::nullopt;
    std::optional<Key> key = ReadKey(keyFile);
    if (!key)
        return std::nullopt;

    const std::size_t boxLength = sealed->size() - crypto_secretbox_NONCEBYTES;
    // Opened straight into guarded memory.
    TSecretText plain = TSecretText::OfSize(boxLength - crypto_secretbox_MACBYTES);
    const int opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.Data()),
                                                  sealed->data() + crypto_secretbox_NONCEBYTES, boxLength,
                                                  sealed->data(), key->data());
    sodium_memzero(key->data(), key->size());
    if (opened != 0)
        return std::nullopt;
    return plain;
}

bool IsSealedForm(std::string_view stored) { return SealedBytes(stored).has_value(); }

TOpenedPassword OpenStoredPassword(std::string_view stored, const std::string& keyFile) {
    if (std::optional<TSecretText> plain = UnprotectPassword(stored, keyFile))
        return {std::move(*plain), false};
    if (IsSealedForm(stored))
        return {TSecretText(), true};
    return {TSecretText(stored), false};
}

} // namespace quillfox
