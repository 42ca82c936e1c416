// SPDX-License-Identifier: MIT
// tempdir.h - a fresh directory under the temporary directory, removed with it.
#pragma once

#include <filesystem>

namespace test {

struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

}  // namespace test
