// SPDX-License-Identifier: GPL-3.0-or-later
// The openers behind OpenEndpoint, one per kind of endpoint.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/line.h"

std::unique_ptr<LineEndpoint> OpenNone();
std::unique_ptr<LineEndpoint> OpenLoop();
std::unique_ptr<LineEndpoint> OpenFile(const std::string& path, std::string& error);
std::unique_ptr<LineEndpoint> OpenExec(const std::string& command, const std::string& port,
                                       std::string& error);
// flags choose the program's terminal (ChooseProgramTerminal).
std::unique_ptr<LineEndpoint> OpenShell(const std::string& command, const std::string& port,
                                        const std::vector<std::string>& flags, std::string& error);
std::unique_ptr<LineEndpoint> OpenSsh(const std::string& address, const std::string& port,
                                      const std::vector<std::string>& flags, std::string& error);
std::unique_ptr<LineEndpoint> OpenPty(const std::string& port, std::string& error);
std::unique_ptr<LineEndpoint> OpenSerial(const std::string& device, const std::string& port, bool softParity,
                                         std::string& error);
std::unique_ptr<LineEndpoint> OpenTcp(const std::string& hostAndPort, const std::string& port,
                                      std::string& error);
std::unique_ptr<LineEndpoint> OpenTelnet(const std::string& hostAndPort, const std::string& port,
                                         std::string& error);
std::unique_ptr<LineEndpoint> OpenWebSocket(const std::string& address, const std::string& port,
                                            unsigned pingSeconds, std::string& error);
std::unique_ptr<LineEndpoint> OpenMinitel(const std::string& port);
std::unique_ptr<LineEndpoint> OpenHayes(const std::string& port);
