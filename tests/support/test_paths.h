#pragma once

#include <filesystem>
#include <string>

namespace quillfox::test {

// The real-world feeds of the shared folder; read in place, never copied into the project.
inline std::filesystem::path SharedFeedsDir() { return QUILLFOX_SHARED_FEEDS_DIR; }

// Small fixtures of this project.
inline std::filesystem::path TestDataDir() { return QUILLFOX_TEST_DATA_DIR; }

inline std::filesystem::path GeneratedDir() { return QUILLFOX_GENERATED_DIR; }

inline std::filesystem::path BinaryDir() { return QUILLFOX_BINARY_DIR; }

} // namespace quillfox::test
