// SPDX-License-Identifier: GPL-3.0-or-later
// Where a program's shipped files lie: installed, share/korvane beside its
// bin/; run from its build folder, the source's data/, from which make run
// fills its folder and an installation takes them. Inline, so that a program
// of the lines alone (the bridge) finds them as korvane does; its build gives
// KORVANE_SHARE_FROM_BIN, KORVANE_BUILD_FOLDER and KORVANE_BUILD_DATA.
#pragma once
#include <filesystem>

// Empty when there are none.
inline std::filesystem::path ShippedFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path shipped = (exe.parent_path() / KORVANE_SHARE_FROM_BIN).lexically_normal();
  if (fs::is_directory(shipped, error)) return shipped;
  // Only the program that lies where it was built: an installed copy never
  // reads a folder named at build time, which on another machine may be
  // anyone's.
  if (fs::equivalent(exe.parent_path(), KORVANE_BUILD_FOLDER, error) && fs::is_directory(KORVANE_BUILD_DATA, error))
    return KORVANE_BUILD_DATA;
  return {};
}
