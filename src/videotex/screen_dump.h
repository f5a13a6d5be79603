// The screen model as JSON, for scripts and tests: the cursor, every cell of
// the 25 rows, and the page as text.
#pragma once
#include <string>

std::string ScreenDumpJson();
