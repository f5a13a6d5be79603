#include "directory/name_sort.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t NameWidth = sizeof DirectoryEntry::name;

// A blank name sorts after every name of letters and digits.
ShortString SortKey(const ShortString& name) {
  return name == ShortString(NameWidth, ' ') ? ShortString(NameWidth, '~') : name;
}

uint8_t Capital(char c) {
  const auto code = static_cast<uint8_t>(c);
  return code >= 'a' && code <= 'z' ? static_cast<uint8_t>(code - 'a' + 'A') : code;
}

}  // namespace

bool NameNotLess(const ShortString& a, const ShortString& b) {
  const ShortString x = SortKey(a), y = SortKey(b);
  const size_t common = std::min(x.size(), y.size());
  for (size_t i = 0; i < common; ++i)
    if (Capital(x[i]) != Capital(y[i])) return Capital(x[i]) > Capital(y[i]);
  return x.size() >= y.size();
}

void SortEntries(DirectoryEntry (&entries)[DirectoryPageRows + 1]) {
  for (int pass = 1; pass < DirectoryPageRows; ++pass)
    for (int j = 1; j < DirectoryPageRows; ++j)
      if (NameNotLess(FieldValue(entries[j], FieldName), FieldValue(entries[j + 1], FieldName)))
        std::swap(entries[j], entries[j + 1]);
}
