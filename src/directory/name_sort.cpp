#include "directory/name_sort.h"

#include <string>
#include <utility>

namespace {

constexpr size_t NameWidth = sizeof DirectoryEntry::name;
constexpr std::string_view BlankName = "            ";
static_assert(BlankName.size() == NameWidth);

// The name as it is compared, byte by byte: letters as capitals, and a blank
// name after every name of letters and digits.
std::string SortKey(std::string_view name) {
  if (name == BlankName) return std::string(NameWidth, '~');
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

bool NameNotLess(std::string_view a, std::string_view b) { return SortKey(a) >= SortKey(b); }

void SortEntries(DirectoryEntry (&entries)[DirectoryPageRows + 1]) {
  // Each name's key is made once and moves with its entry.
  std::string keys[DirectoryPageRows + 1];
  for (int row = 1; row <= DirectoryPageRows; ++row) keys[row] = SortKey(FieldView(entries[row], FieldName));
  for (int pass = 1; pass < DirectoryPageRows; ++pass)
    for (int j = 1; j < DirectoryPageRows; ++j)
      if (keys[j] >= keys[j + 1]) {
        std::swap(entries[j], entries[j + 1]);
        std::swap(keys[j], keys[j + 1]);
      }
}
