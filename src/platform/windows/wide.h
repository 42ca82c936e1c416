// SPDX-License-Identifier: MIT
// wide.h - UTF-8 inside the program, UTF-16 on the system's side.
#pragma once

#include <string>

namespace nebulark::platform::windows {

// Bytes that are not UTF-8 become U+FFFD, as do unpaired surrogates the
// other way.
std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& wide);

// A system error in the words the C library has for it where it has the
// same (a missing file, a refused access), so that messages read as on other
// systems; otherwise in the system's words.
std::string error_text(unsigned long error);

}  // namespace nebulark::platform::windows
