// SPDX-License-Identifier: MIT
#include "support/tempdir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace test {

// Makes a uniquely named directory that lives as long as the object.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nebulark-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace test
