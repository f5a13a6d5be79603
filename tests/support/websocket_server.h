// SPDX-License-Identifier: GPL-3.0-or-later
// A WebSocket service on the loopback address for one test, written with
// Beast: plain, or over TLS with a certificate and key given. It takes one
// connection at a time on its own thread and hands each to the test's
// handler, which talks to the client through a WebSocketPeer.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/wait_until.h"

struct WebSocketMessage {
  bool text = false;
  std::string bytes;
};

// What the handler sees of one client. Reads give up after the limit of a
// wait, so that a client that never sends fails the test instead of hanging it.
class WebSocketPeer {
 public:
  virtual ~WebSocketPeer() = default;
  virtual bool Send(const std::string& bytes, bool text) = 0;
  virtual bool Ping() = 0;
  // The next message; none once the client has closed or failed.
  virtual std::optional<WebSocketMessage> Read() = 0;
  virtual void Close() = 0;
  // Whether the client's last close was a clean one (a close frame).
  bool closedCleanly = false;
  int pongs = 0;
  std::vector<std::chrono::steady_clock::time_point> pings;  // when each of the client's came
  std::string host, target, subprotocol;
};

class WebSocketServer {
 public:
  using Handler = std::function<void(WebSocketPeer&)>;

  explicit WebSocketServer(Handler handler, const std::string& certificate = "", const std::string& key = "",
                           const std::string& address = "127.0.0.1")
      : handler_(std::move(handler)), tls_(boost::asio::ssl::context::tls_server) {
    namespace asio = boost::asio;
    if (!certificate.empty()) {
      tls_.use_certificate_chain_file(certificate);
      tls_.use_private_key_file(key, asio::ssl::context::pem);
      secure_ = true;
    }
    const asio::ip::tcp::endpoint at(asio::ip::make_address(address), 0);
    acceptor_.open(at.protocol());
    acceptor_.bind(at);
    acceptor_.listen();
    port = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { Serve(); });
  }
  ~WebSocketServer() {
    stop_ = true;
    thread_.join();
  }
  WebSocketServer(const WebSocketServer&) = delete;
  WebSocketServer& operator=(const WebSocketServer&) = delete;

  // Connections taken so far, and TLS handshakes that failed.
  int Accepted() const { return accepted_; }
  int RefusedHandshakes() const { return refused_; }

  uint16_t port = 0;

 private:
  template <class Stream>
  class Peer : public WebSocketPeer {
   public:
    explicit Peer(Stream&& stream) : ws_(std::move(stream)) {
      ws_.control_callback([this](boost::beast::websocket::frame_type kind, boost::beast::string_view) {
        if (kind == boost::beast::websocket::frame_type::pong) ++pongs;
        if (kind == boost::beast::websocket::frame_type::ping) pings.push_back(std::chrono::steady_clock::now());
      });
    }
    bool Accept() {
      namespace http = boost::beast::http;
      boost::beast::flat_buffer buffer;
      http::request<http::string_body> request;
      boost::system::error_code code;
      http::read(ws_.next_layer(), buffer, request, code);
      if (code || !boost::beast::websocket::is_upgrade(request)) return false;
      host = std::string(request[http::field::host]);
      target = std::string(request.target());
      subprotocol = std::string(request[http::field::sec_websocket_protocol]);
      ws_.set_option(boost::beast::websocket::stream_base::decorator([this](http::response_header<>& response) {
        if (!subprotocol.empty()) response.set(http::field::sec_websocket_protocol, subprotocol);
      }));
      ws_.accept(request, code);
      return !code;
    }
    bool Send(const std::string& bytes, bool text) override {
      boost::system::error_code code;
      ws_.text(text);
      ws_.write(boost::asio::buffer(bytes), code);
      return !code;
    }
    bool Ping() override {
      boost::system::error_code code;
      ws_.ping({}, code);
      return !code;
    }
    std::optional<WebSocketMessage> Read() override {
      boost::beast::flat_buffer buffer;
      boost::system::error_code code;
      ws_.read(buffer, code);
      if (code) {
        closedCleanly = code == boost::beast::websocket::error::closed;
        return std::nullopt;
      }
      return WebSocketMessage{ws_.got_text(), boost::beast::buffers_to_string(buffer.data())};
    }
    void Close() override {
      boost::system::error_code code;
      ws_.close(boost::beast::websocket::close_code::normal, code);
    }

   private:
    boost::beast::websocket::stream<Stream> ws_;
  };

  template <class Stream>
  void Run(Stream&& stream) {
    Peer<Stream> peer(std::move(stream));
    if (peer.Accept()) handler_(peer);
  }

  void Serve() {
    namespace asio = boost::asio;
    while (!stop_) {
      pollfd poller{acceptor_.native_handle(), POLLIN, 0};
      if (poll(&poller, 1, 50) != 1) continue;
      asio::ip::tcp::socket socket(io_);
      boost::system::error_code code;
      acceptor_.accept(socket, code);
      if (code) continue;
      ++accepted_;
      const timeval patience{WaitLimitMs / 1000, 0};
      setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
      if (!secure_) {
        Run(std::move(socket));
        continue;
      }
      asio::ssl::stream<asio::ip::tcp::socket> stream(std::move(socket), tls_);
      stream.handshake(asio::ssl::stream_base::server, code);
      if (code) {
        ++refused_;
        continue;
      }
      Run(std::move(stream));
    }
  }

  Handler handler_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_{io_};
  boost::asio::ssl::context tls_;
  bool secure_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0}, refused_{0};
  std::thread thread_;
};
