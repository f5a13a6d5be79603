// Standard output and the printer.
#pragma once
#include <string>

// Code page 437 bytes to the host's standard output in UTF-8, as the BIOS
// shows them: CR, LF, BS and TAB act, BEL sounds, other codes are glyphs.
void StdoutWrite(const std::string& cp437);
void StdoutWriteLine(const std::string& cp437);  // adds CR LF (LF on the host)
void SetBellHandler(void (*bell)());  // the window's tone; the terminal bell otherwise

// LPT1: text written to a sink chosen on the command line, a host file
// (appended to) or "|command" through a pipe. Text reaches the host in UTF-8,
// printer controls as they are. False when the sink cannot be written.
bool PrinterSetSink(const std::string& sink);
bool PrinterWrite(const std::string& cp437);
// Ends what was printed so far: the file is closed, the command's input ends
// (it prints the job). The next write starts again. Done at program end.
void PrinterFlush();
