// SPDX-License-Identifier: MIT
// no_stroke_fonts.cpp - the build tools draw no stroked text: an empty table
// of stroked faces in place of the generated one, for the fonts' reset that
// a fresh drawing state runs.
#include <cstddef>

#include "draw/fonts.h"

namespace nebulark::detail::fonts {

const StrokeFace kStrokeFaces[1] = {};
const std::size_t kStrokeFaceCount = 0;

}  // namespace nebulark::detail::fonts
