// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of a line that make it a text service, as the phonebook and
// the command line name them: a Unix byte stream in UTF-8 behind the
// Minitel, and the same in the 1B's 80 columns (which implies text).
#pragma once

inline constexpr char TextFlag[] = "text";
inline constexpr char EightyColumnsFlag[] = "columns=80";
