#include "common/secret_text.h"

#include "support/dump_exclusion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace quillfox {
namespace {

TEST(SecretText, HoldsItsTextInMemoryThatCoreDumpsLeaveOut) {
    const TSecretText secret("open sesame");
    EXPECT_EQ(secret, "open sesame");
    EXPECT_EQ(secret.View(), "open sesame");
    EXPECT_EQ(std::string(secret.CString()), "open sesame");
    EXPECT_TRUE(test::LeftOutOfCoreDumps(secret));

    // A copy lives in guarded memory of its own; a move hands the memory over.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is looked at
    const TSecretText copy(secret);
    EXPECT_NE(copy.CString(), secret.CString());
    EXPECT_TRUE(test::LeftOutOfCoreDumps(copy));
    TSecretText from = TSecretText("moved");
    const char* memory = from.CString();
    const TSecretText to = std::move(from);
    EXPECT_EQ(to.CString(), memory);
    EXPECT_EQ(to, "moved");
    EXPECT_TRUE(test::LeftOutOfCoreDumps(to));
}

TEST(SecretText, ComparesByContentAndEmptyNeedsNoMemory) {
    EXPECT_EQ(TSecretText("a"), TSecretText("a"));
    EXPECT_FALSE(TSecretText("a") == TSecretText("ab"));
    EXPECT_FALSE(TSecretText("ab") == "ac");
    const TSecretText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, "");
    EXPECT_EQ(std::string(empty.CString()), "");
    EXPECT_EQ(TSecretText(""), empty);
}

} // namespace
} // namespace quillfox
