// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/lines/ssh_address.h"

namespace {

constexpr char Form[] = "ssh:[USER@]HOST[:PORT]";
constexpr char NameCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-";

// Letters, digits, '.', '_' and '-', not first: a host name, an IPv4
// address or a user name, and nothing that ssh or a shell reads otherwise.
bool PlainName(const std::string& name) {
  return !name.empty() && name[0] != '-' && name.find_first_not_of(NameCharacters) == std::string::npos;
}

// Hexadecimal digits, ':' and '.' (an IPv4 tail), then a zone after '%'.
bool Ipv6Address(const std::string& address) {
  const size_t percent = address.find('%');
  const std::string numbers = address.substr(0, percent);
  if (numbers.find(':') == std::string::npos ||
      numbers.find_first_not_of("0123456789ABCDEFabcdef:.") != std::string::npos)
    return false;
  return percent == std::string::npos || PlainName(address.substr(percent + 1));
}

bool ParsePort(const std::string& text, std::string& port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long number = std::stoul(text);
  if (number < 1 || number > 65535) return false;
  port = std::to_string(number);
  return true;
}

}  // namespace

bool SshArguments(const std::string& address, std::vector<std::string>& arguments, std::string& error) {
  const auto refuse = [&](const std::string& why) {
    error = "ssh:" + address + ": " + why + " (" + Form + ")";
    return false;
  };
  if (address.empty()) return refuse("needs a host");
  const size_t at = address.rfind('@');
  const std::string user = at == std::string::npos ? "" : address.substr(0, at);
  std::string rest = at == std::string::npos ? address : address.substr(at + 1);
  if (at != std::string::npos && !PlainName(user))
    return refuse("the user \"" + user + "\" must be letters, digits, '.', '_' and '-', not first");
  std::string host, port;
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos) return refuse("an IPv6 address ends with ']'");
    host = rest.substr(1, close - 1);
    if (!Ipv6Address(host)) return refuse("\"" + host + "\" is not an IPv6 address");
    rest.erase(0, close + 1);
    if (!rest.empty() && rest[0] != ':') return refuse("only a port may follow ']'");
  } else {
    const size_t colon = rest.find(':');
    host = rest.substr(0, colon);
    rest.erase(0, colon == std::string::npos ? rest.size() : colon);
    if (rest.find(':', 1) != std::string::npos) return refuse("an IPv6 address goes in brackets");
    if (host.empty()) return refuse("needs a host");
    if (!PlainName(host))
      return refuse("the host \"" + host + "\" must be letters, digits, '.', '_' and '-', not first");
  }
  if (!rest.empty() && !ParsePort(rest.substr(1), port))
    return refuse("the port \"" + rest.substr(1) + "\" must be a number from 1 to 65535");
  arguments = {"-t"};
  if (!port.empty()) arguments.insert(arguments.end(), {"-p", port});
  if (!user.empty()) arguments.insert(arguments.end(), {"-l", user});
  arguments.insert(arguments.end(), {"--", host});
  return true;
}
