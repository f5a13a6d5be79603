// The key summary of main-menu entry O.
#pragma once

void HelpPage();
