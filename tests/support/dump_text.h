// The "text" rows of a screen dump, unescaped.
#pragma once
#include <string>
#include <vector>

#include "support/temp_dir.h"

inline std::vector<std::string> TextRows(const std::string& json) {
  std::vector<std::string> rows;
  size_t at = json.find("\"text\": [");
  if (at == std::string::npos) return rows;
  at = json.find('"', at + 9);
  while (at != std::string::npos) {
    std::string row;
    size_t i = at + 1;
    for (; i < json.size() && json[i] != '"'; ++i) {
      if (json[i] == '\\') ++i;
      row += json[i];
    }
    rows.push_back(row);
    at = json.find('"', i + 1);
  }
  return rows;
}

inline std::vector<std::string> DumpRows(const std::string& path) { return TextRows(ReadWholeFile(path)); }
