// tcp:HOST:PORT (tcp:[ADDRESS]:PORT for IPv6): a TCP connection to a service.
// The connection is made without blocking (only the name lookup waits); the
// line is up once it is made. A peer that closes leaves the line quiet;
// raising DTR connects again.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/lines/endpoint_kinds.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/stream_endpoint.h"

namespace {

bool SplitHostPort(const std::string& text, std::string& host, std::string& service) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  service = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return !host.empty();
}

// A socket whose connection is under way or made, or -1 with error set.
int StartConnection(const std::string& text, std::string& error) {
  std::string host, service;
  if (!SplitHostPort(text, host, service)) {
    error = "tcp:" + text + ": expected tcp:HOST:PORT";
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (status != 0) {
    error = "tcp:" + text + ": " + gai_strerror(status);
    return -1;
  }
  int fd = -1;
  error = "tcp:" + text + ": no address";
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      error = "tcp:" + text + ": " + std::strerror(errno);
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd >= 0) {
    const int on = 1;  // a key must reach the service at once
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return fd;
}

// 1 connected, 0 still under way, -1 failed (errno-style code in error).
int ConnectionState(int fd, int& error) {
  pollfd poller{fd, POLLOUT, 0};
  if (poll(&poller, 1, 0) <= 0) return 0;
  socklen_t size = sizeof error;
  error = 0;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  return error == 0 ? 1 : -1;
}

class TcpEndpoint : public StreamEndpoint {
 public:
  TcpEndpoint(int fd, std::string address, std::string port)
      : StreamEndpoint("tcp:" + address, std::move(port)), address_(std::move(address)) {
    Attach(fd, fd);
  }

  // A connection refused at once is an error of the opening.
  bool FailedAtOnce(std::string& error) {
    int code = 0;
    if (ConnectionState(ReadFd(), code) >= 0) return false;
    error = Describe() + ": " + std::strerror(code);
    return true;
  }

  // A connection being made is complete when the socket can be written.
  short WakeEvents() override {
    if (connecting_ && Attached()) return POLLOUT;
    return StreamEndpoint::WakeEvents();
  }

 protected:
  bool Ready() override {
    if (!connecting_ || !Attached()) return !connecting_ && Attached();
    int code = 0;
    const int state = ConnectionState(ReadFd(), code);
    if (state < 0) Detach(std::string("connection failed: ") + std::strerror(code));
    connecting_ = state == 0;
    return state > 0;
  }
  bool Reconnect() override {
    std::string error;
    const int fd = StartConnection(address_, error);
    if (fd < 0) {
      LineNotice(Port() + ": " + error);
      return false;
    }
    Attach(fd, fd);
    connecting_ = true;
    return true;
  }

 private:
  std::string address_;
  bool connecting_ = true;
};

}  // namespace

std::unique_ptr<LineEndpoint> OpenTcp(const std::string& address, const std::string& port,
                                      std::string& error) {
  const int fd = StartConnection(address, error);
  if (fd < 0) return nullptr;
  auto endpoint = std::make_unique<TcpEndpoint>(fd, address, port);
  if (endpoint->FailedAtOnce(error)) return nullptr;
  return endpoint;
}
