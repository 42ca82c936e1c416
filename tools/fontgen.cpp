// SPDX-License-Identifier: MIT
// fontgen - turns the system's font files into C++ tables for the platform layer.
//
//   fontgen hershey OUT.cpp FACE.jhf...          stroked faces, codes 32..126
//   fontgen psf OUT.cpp SYMBOL=FONT.psf[.gz]...  8-pixel-wide bitmap fonts, codes 32..126
//
// Hershey files (.jhf) hold one glyph per record: a 5-character number, a
// 3-character vertex count, then that many pairs of characters, each an
// offset from 'R'. The first pair is the glyph's left and right bearing; the
// pair " R" lifts the pen. Long records may be wrapped over several lines, so
// line ends are dropped before parsing. The ASCII faces list their glyphs in
// code order from 32 on; files with fewer than 95 glyphs are skipped. The
// roman and script faces hold an up arrow at code 94, and several others a
// caret so low and flat that it reads as a tilde, where text such as "10^14"
// wants a caret: those glyphs are replaced (see replace_by_caret).
//
// Console fonts (PSF version 1 or 2, gzip-compressed or not) are read through
// their Unicode table when they have one, so each ASCII code gets the glyph
// the font maps to it, wherever it stands in the file.
//
// Runs at build time on the build machine; it exits non-zero with a one-line
// message when an input cannot be read, so a broken font never builds silently.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kFirstCode = 32;
constexpr int kGlyphCount = 95;  // codes 32..126
constexpr int kPenUp = -128;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "fontgen: %s\n", message.c_str());
    std::exit(1);
}

std::string stem_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whole file, decompressed when it is gzip data (zlib reads plain files as they are).
std::vector<unsigned char> read_file(const std::string& path) {
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) fail("cannot open " + path);
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    for (;;) {
        const int n = gzread(in, buf, sizeof buf);
        if (n < 0) {
            gzclose(in);
            fail("cannot read " + path);
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    gzclose(in);
    return data;
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) fail("cannot write " + path);
}

// ---- Hershey faces ------------------------------------------------------------------
struct Glyph {
    int left = 0, right = 0;
    std::vector<int> points;  // x, y pairs; (kPenUp, kPenUp) lifts the pen
};

bool parse_hershey(const std::string& path, std::vector<Glyph>& glyphs) {
    std::string text;
    for (unsigned char c : read_file(path)) {
        if (c != '\n' && c != '\r') text += static_cast<char>(c);
    }
    std::size_t pos = 0;
    while (pos + 8 <= text.size() && glyphs.size() < static_cast<std::size_t>(kGlyphCount)) {
        int count = 0;
        for (std::size_t i = pos + 5; i < pos + 8; ++i) {
            if (text[i] == ' ') continue;
            if (text[i] < '0' || text[i] > '9') fail(path + ": bad vertex count at offset " + std::to_string(i));
            count = count * 10 + (text[i] - '0');
        }
        pos += 8;
        if (count < 1 || pos + 2 * static_cast<std::size_t>(count) > text.size()) {
            fail(path + ": record runs past the end of the file");
        }
        Glyph g;
        g.left = text[pos] - 'R';
        g.right = text[pos + 1] - 'R';
        for (int k = 1; k < count; ++k) {
            const char a = text[pos + 2 * k], b = text[pos + 2 * k + 1];
            if (a == ' ' && b == 'R') {
                g.points.push_back(kPenUp);
                g.points.push_back(kPenUp);
            } else {
                g.points.push_back(a - 'R');
                g.points.push_back(b - 'R');
            }
        }
        pos += 2 * static_cast<std::size_t>(count);
        glyphs.push_back(std::move(g));
    }
    return glyphs.size() == static_cast<std::size_t>(kGlyphCount);
}

// The caret that takes the place of an up arrow at code 94, or of a flat
// caret that lies so low that it reads as a tilde: an inverted V from the
// middle of the capitals to their top, within the glyph's advance. A face
// drawn with two or three strokes side by side gets as many carets, one font
// unit apart, so that it keeps the weight of its other glyphs. Faces not
// listed keep their own glyph (futural's caret stands where it should).
int caret_strokes(const std::string& face) {
    struct Weight {
        const char* face;
        int strokes;
    };
    static const Weight weights[] = {
        {"rowmans", 1}, {"scripts", 1}, {"rowmand", 2}, {"scriptc", 2}, {"futuram", 2},
        {"timesr", 2},  {"timesi", 2},  {"gothiceng", 2}, {"rowmant", 3}, {"timesrb", 3},
    };
    for (const Weight& w : weights) {
        if (face == w.face) return w.strokes;
    }
    return 0;
}

// An up arrow's shaft runs down to the baseline (font unit 9); a flat caret
// that reads as a tilde keeps below the upper half of the capitals (unit -6).
bool wants_caret(const Glyph& g) {
    int top = 127, bottom = -127;
    for (std::size_t i = 0; i + 1 < g.points.size(); i += 2) {
        if (g.points[i] == kPenUp) continue;
        top = std::min(top, g.points[i + 1]);
        bottom = std::max(bottom, g.points[i + 1]);
    }
    return bottom >= 9 || top > -6;
}

void replace_by_caret(const std::string& path, const std::string& face, std::vector<Glyph>& glyphs) {
    const int strokes = caret_strokes(face);
    Glyph& g = glyphs['^' - kFirstCode];
    if (strokes == 0 || !wants_caret(g)) return;
    if (g.left > -6 || g.right < 6) fail(path + ": code 94 is too narrow for a caret");
    g.points.clear();
    for (int k = 0; k < strokes; ++k) {
        if (k > 0) g.points.insert(g.points.end(), {kPenUp, kPenUp});
        const int apex = -12 + k;  // the second and third strokes lie under the first
        g.points.insert(g.points.end(), {-5, -4, 0, apex, 5, -4});
    }
}

std::string identifier(const std::string& name) {
    std::string id;
    for (char c : name) id += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return id;
}

void hershey(const std::string& out_path, const std::vector<std::string>& inputs) {
    std::ostringstream out;
    out << "// Generated by fontgen from the Hershey fonts; do not edit.\n"
           "#include \"draw/fonts.h\"\n\n"
           "namespace nebulark::detail::fonts {\n\nnamespace {\n\n";
    std::vector<std::string> faces;
    for (const std::string& path : inputs) {
        std::vector<Glyph> glyphs;
        if (!parse_hershey(path, glyphs)) {
            std::fprintf(stderr, "fontgen: %s has fewer than %d glyphs, skipped\n", path.c_str(), kGlyphCount);
            continue;
        }
        const std::string name = stem_of(path), id = identifier(name);
        replace_by_caret(path, name, glyphs);
        out << "// " << name << "\nconstexpr std::int8_t kPoints_" << id << "[] = {";
        std::size_t total = 0;
        for (const Glyph& g : glyphs) {
            for (int v : g.points) {
                out << (total % 24 == 0 ? "\n    " : " ") << v << ',';
                ++total;
            }
        }
        if (total == 0) out << "0";
        if (total / 2 > 65535) fail(path + ": too many points");
        out << "\n};\nconstexpr StrokeGlyph kGlyphs_" << id << "[kGlyphCount] = {\n";
        std::size_t first = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const std::size_t count = glyphs[i].points.size() / 2;
            out << "    {" << glyphs[i].left << ", " << glyphs[i].right << ", " << first << ", " << count
                << "},  // " << static_cast<int>(kFirstCode + i) << "\n";
            first += count;
        }
        out << "};\n\n";
        faces.push_back(name);
    }
    if (faces.empty()) fail("no usable Hershey face among the inputs");
    out << "}  // namespace\n\nconst StrokeFace kStrokeFaces[] = {\n";
    for (const std::string& name : faces) {
        const std::string id = identifier(name);
        out << "    {\"" << name << "\", kGlyphs_" << id << ", kPoints_" << id << "},\n";
    }
    out << "};\nconst std::size_t kStrokeFaceCount = " << faces.size()
        << ";\n\n}  // namespace nebulark::detail::fonts\n";
    write_file(out_path, out.str());
}

// ---- Console fonts --------------------------------------------------------------------
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rows;  // kGlyphCount * height bytes
};

std::uint32_t le32(const std::vector<unsigned char>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

Bitmap parse_psf(const std::string& path) {
    const std::vector<unsigned char> d = read_file(path);
    std::size_t glyph_count = 0, glyph_bytes = 0, glyphs_at = 0;
    int width = 8, height = 0;
    bool psf2 = false, has_table = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        glyph_count = (d[2] & 1) ? 512 : 256;
        has_table = (d[2] & 6) != 0;
        height = d[3];
        glyph_bytes = static_cast<std::size_t>(height);
        glyphs_at = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864ab572u) {
        psf2 = true;
        glyphs_at = le32(d, 8);
        has_table = (le32(d, 12) & 1) != 0;
        glyph_count = le32(d, 16);
        glyph_bytes = le32(d, 20);
        height = static_cast<int>(le32(d, 24));
        width = static_cast<int>(le32(d, 28));
    } else {
        fail(path + ": not a PSF console font");
    }
    if (width != 8 || height < 1 || height > 32 || glyph_bytes != static_cast<std::size_t>(height)) {
        fail(path + ": only fonts 8 pixels wide are supported");
    }
    const std::size_t table_at = glyphs_at + glyph_count * glyph_bytes;
    if (d.size() < table_at) fail(path + ": glyphs run past the end of the file");

    // The glyph each code point maps to; without a table, glyph n is code n.
    std::vector<long> glyph_of(128, -1);
    if (!has_table) {
        for (std::size_t c = 0; c < 128 && c < glyph_count; ++c) glyph_of[c] = static_cast<long>(c);
    } else if (!psf2) {
        std::size_t at = table_at, glyph = 0;
        bool in_sequence = false;
        while (at + 1 < d.size() && glyph < glyph_count) {
            const unsigned u = d[at] | (d[at + 1] << 8);
            at += 2;
            if (u == 0xFFFF) {
                ++glyph;
                in_sequence = false;
            } else if (u == 0xFFFE) {
                in_sequence = true;
            } else if (!in_sequence && u < 128 && glyph_of[u] < 0) {
                glyph_of[u] = static_cast<long>(glyph);
            }
        }
    } else {
        std::size_t at = table_at, glyph = 0;
        bool in_sequence = false;
        while (at < d.size() && glyph < glyph_count) {
            const unsigned char b = d[at++];
            if (b == 0xFF) {
                ++glyph;
                in_sequence = false;
            } else if (b == 0xFE) {
                in_sequence = true;
            } else if (!in_sequence && b < 0x80 && glyph_of[b] < 0) {
                glyph_of[b] = static_cast<long>(glyph);  // one-byte UTF-8: ASCII itself
            }
        }
    }

    Bitmap bm;
    bm.width = width;
    bm.height = height;
    bm.rows.assign(static_cast<std::size_t>(kGlyphCount * height), 0);
    for (int i = 0; i < kGlyphCount; ++i) {
        const long g = glyph_of[static_cast<std::size_t>(kFirstCode + i)];
        if (g < 0) {
            if (kFirstCode + i != ' ') std::fprintf(stderr, "fontgen: %s has no glyph for code %d\n", path.c_str(), kFirstCode + i);
            continue;
        }
        for (int r = 0; r < height; ++r) {
            bm.rows[static_cast<std::size_t>(i * height + r)] =
                d[glyphs_at + static_cast<std::size_t>(g) * glyph_bytes + static_cast<std::size_t>(r)];
        }
    }
    return bm;
}

void psf(const std::string& out_path, const std::vector<std::string>& inputs) {
    std::ostringstream out;
    out << "// Generated by fontgen from console fonts; do not edit.\n"
           "#include \"draw/fonts.h\"\n\n"
           "namespace nebulark::detail::fonts {\n\n";
    for (const std::string& input : inputs) {
        const auto eq = input.find('=');
        if (eq == std::string::npos || eq == 0) fail("expected SYMBOL=FILE, got " + input);
        const std::string symbol = input.substr(0, eq), path = input.substr(eq + 1);
        const Bitmap bm = parse_psf(path);
        const std::string rows = symbol + "_rows";
        out << "namespace {\nconstexpr std::uint8_t " << rows << "[] = {";
        for (std::size_t i = 0; i < bm.rows.size(); ++i) {
            if (i % static_cast<std::size_t>(bm.height) == 0) out << "\n    ";
            out << static_cast<int>(bm.rows[i]) << ',';
        }
        out << "\n};\n}  // namespace\n"
            << "const BitmapFont " << symbol << " = {\"" << stem_of(path) << "\", " << bm.width << ", "
            << bm.height << ", " << rows << "};\n\n";
    }
    out << "}  // namespace nebulark::detail::fonts\n";
    write_file(out_path, out.str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fontgen hershey OUT.cpp FACE.jhf...\n"
                             "       fontgen psf OUT.cpp SYMBOL=FONT.psf.gz...\n");
        return 2;
    }
    const std::string mode = argv[1], out = argv[2];
    const std::vector<std::string> inputs(argv + 3, argv + argc);
    if (mode == "hershey") {
        hershey(out, inputs);
    } else if (mode == "psf") {
        psf(out, inputs);
    } else {
        fail("unknown mode " + mode);
    }
    return 0;
}
