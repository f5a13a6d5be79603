// Build-time tool: turns Linux console fonts (PSF1/PSF2, gzip-compressed, with
// Unicode tables) into the code page 437 fonts of the virtual PC's adapters.
//
//   fontgen OUTPUT.cpp --8 FONT... --16 FONT...
//
// Each code page position takes its glyph from the first font of its height
// that has the character. An 8-line glyph missing from every 8-line font is
// the 16-line glyph with its line pairs merged.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char32_t Cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Shapes that console fonts often hold under a neighbouring code point.
const std::map<char32_t, char32_t> Alternates = {
    {0x25BA, 0x25B6}, {0x25C4, 0x25C0}, {0x2219, 0x00B7}, {0x00A0, 0x0020}, {0x25AC, 0x2582},
};

using Glyph = std::vector<uint8_t>;

struct Font {
  int height = 0;
  std::map<char32_t, Glyph> glyphs;  // first glyph of each character
};

bool ReadGzip(const std::string& path, std::vector<uint8_t>& data) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t buffer[65536];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
  gzclose(file);
  return n == 0;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

// Decodes one UTF-8 character at d[i]; advances i.
char32_t NextUtf8(const std::vector<uint8_t>& d, size_t& i) {
  uint8_t b = d[i++];
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra ? b & (0x3F >> extra) : b;
  for (; extra > 0 && i < d.size(); --extra) c = c << 6 | (d[i++] & 0x3F);
  return c;
}

void AddGlyph(Font& font, char32_t c, const uint8_t* bitmap) {
  font.glyphs.emplace(c, Glyph(bitmap, bitmap + font.height));
}

// PSF1 and PSF2 with a Unicode table; false with a message otherwise.
bool LoadFont(const std::string& path, Font& font) {
  std::vector<uint8_t> d;
  if (!ReadGzip(path, d) || d.size() < 32) {
    std::fprintf(stderr, "fontgen: cannot read %s\n", path.c_str());
    return false;
  }
  if (d[0] == 0x36 && d[1] == 0x04) {
    const unsigned mode = d[2], count = mode & 1 ? 512 : 256;
    font.height = d[3];
    const size_t table = 4 + size_t(count) * font.height;
    if (!(mode & 6) || table > d.size()) {
      std::fprintf(stderr, "fontgen: %s has no Unicode table\n", path.c_str());
      return false;
    }
    size_t i = table;
    for (unsigned g = 0; g < count && i + 1 < d.size(); i += 2) {
      const char32_t u = d[i] | d[i + 1] << 8;
      if (u == 0xFFFF) {
        ++g;
      } else if (u == 0xFFFE) {  // sequences follow: skip to the glyph's end
        while (i + 3 < d.size() && (d[i + 2] | d[i + 3] << 8) != 0xFFFF) i += 2;
      } else {
        AddGlyph(font, u, &d[4 + size_t(g) * font.height]);
      }
    }
    return true;
  }
  if (Le32(d, 0) == 0x864AB572) {
    const uint32_t header = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16),
                   size = Le32(d, 20);
    font.height = int(Le32(d, 24));
    const uint32_t width = Le32(d, 28);
    const size_t table = header + size_t(count) * size;
    if (!(flags & 1) || width != 8 || size != uint32_t(font.height) || table > d.size()) {
      std::fprintf(stderr, "fontgen: %s is not an 8-pixel font with a Unicode table\n",
                   path.c_str());
      return false;
    }
    size_t i = table;
    for (uint32_t g = 0; g < count && i < d.size();) {
      if (d[i] == 0xFF) {
        ++g, ++i;
      } else if (d[i] == 0xFE) {
        while (i < d.size() && d[i] != 0xFF) ++i;
      } else {
        AddGlyph(font, NextUtf8(d, i), &d[header + size_t(g) * size]);
      }
    }
    return true;
  }
  std::fprintf(stderr, "fontgen: %s is not a PSF font\n", path.c_str());
  return false;
}

const Glyph* FindGlyph(const std::vector<Font>& fonts, char32_t c) {
  for (char32_t wanted : {c, Alternates.count(c) ? Alternates.at(c) : c})
    for (const Font& font : fonts)
      if (auto it = font.glyphs.find(wanted); it != font.glyphs.end()) return &it->second;
  return nullptr;
}

// The 256 glyphs of one height; missing ones come from fallback(position) or stay blank.
template <typename Fallback>
std::vector<uint8_t> BuildTable(const std::vector<Font>& fonts, int height, Fallback fallback) {
  std::vector<uint8_t> table(256 * size_t(height), 0);
  for (int p = 1; p < 256; ++p) {
    Glyph glyph;
    if (const Glyph* found = FindGlyph(fonts, Cp437[p])) glyph = *found;
    else glyph = fallback(p);
    if (glyph.empty()) std::fprintf(stderr, "fontgen: no %d-line glyph for 0x%02X\n", height, p);
    else std::copy(glyph.begin(), glyph.end(), table.begin() + p * height);
  }
  return table;
}

void WriteArray(std::ofstream& out, const char* name, const std::vector<uint8_t>& table,
                int height) {
  out << "const uint8_t " << name << "[" << table.size() << "] = {\n";
  char hex[24];
  for (size_t g = 0; g < table.size() / height; ++g) {
    out << " ";
    for (int k = 0; k < height; ++k) {
      std::snprintf(hex, sizeof hex, " 0x%02X,", table[g * height + k]);
      out << hex;
    }
    std::snprintf(hex, sizeof hex, "%02zX", g);
    out << "  // " << hex << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fontgen OUTPUT.cpp --8 FONT... --16 FONT...\n");
    return 2;
  }
  std::vector<Font> fonts8, fonts16;
  std::vector<Font>* current = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--8" || arg == "--16") {
      current = arg == "--8" ? &fonts8 : &fonts16;
      continue;
    }
    Font font;
    if (!current || !LoadFont(arg, font)) return 1;
    if (font.height != (current == &fonts8 ? 8 : 16)) {
      std::fprintf(stderr, "fontgen: %s is %d lines high\n", arg.c_str(), font.height);
      return 1;
    }
    current->push_back(std::move(font));
  }
  if (fonts8.empty() || fonts16.empty()) {
    std::fprintf(stderr, "fontgen: needs fonts of 8 and 16 lines\n");
    return 2;
  }

  const auto table16 = BuildTable(fonts16, 16, [](int) { return Glyph(); });
  const auto table8 = BuildTable(fonts8, 8, [&](int p) {
    Glyph squeezed(8);
    for (int k = 0; k < 8; ++k) squeezed[k] = table16[p * 16 + 2 * k] | table16[p * 16 + 2 * k + 1];
    return squeezed;
  });

  std::ofstream out(argv[1]);
  out << "// Generated by fontgen from the Linux console fonts; do not edit.\n"
         "#include \"platform/video/fonts.h\"\n\nnamespace {\n\n";
  WriteArray(out, "Font8", table8, 8);
  out << "\n";
  WriteArray(out, "Font16", table16, 16);
  out << "\n}  // namespace\n\n"
         "const uint8_t* BiosFont8x8() { return Font8; }\n"
         "const uint8_t* TextFont8x16() { return Font16; }\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
