// Standard output and the printer.
#pragma once
#include <string>

// Code page 437 bytes to the host's standard output in UTF-8; BEL sounds.
void StdoutWrite(const std::string& cp437);
void StdoutWriteLine(const std::string& cp437);  // adds CR LF (LF on the host)
void SetBellHandler(void (*bell)());  // the window's tone; the terminal bell otherwise

// LPT1: text written to a sink chosen on the command line, a file or
// "|command" through a pipe. False when the sink cannot be written.
bool PrinterSetSink(const std::string& sink);
bool PrinterWrite(const std::string& cp437);
void PrinterFlush();
