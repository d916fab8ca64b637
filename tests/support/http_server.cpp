/*
 * Accepts loopback connections on one thread and answers each on a worker thread of its own, one
 * request per connection. A worker reads the request, records it, looks up the handler for the
 * exact target, and sends the answer whole or stalls partway through the body. The mutex guards
 * the handlers, the recorded requests and the worker list, which the test's thread shares with the
 * server's. Waits are short polls that recheck the stop flag, so the destructor can join the
 * threads even while a client hangs.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace tr::test {

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// A send may take only part of the bytes, so it loops until the rest is gone. MSG_NOSIGNAL turns a
// client that has left into an error return instead of a SIGPIPE that would end the test program.
bool SendAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string HttpServer::Request::Header(const std::string& name) const {
  // Serve stores the names in lower case, so only the wanted name needs lowering. The first match
  // wins, and a missing header reads as "".
  for (auto& [k, v] : headers)
    if (k == Lower(name)) return v;
  return "";
}

HttpServer::HttpServer() {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_ < 0) throw std::runtime_error("test server: no socket");
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so tests can run side by side; getsockname reads the
  // choice back for Url.
  a.sin_port = 0;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0)
    throw std::runtime_error("test server: cannot listen on 127.0.0.1");
  socklen_t len = sizeof a;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last, because the loop uses the listening socket at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
  stop_ = true;
  ::shutdown(listen_, SHUT_RDWR);
  // The acceptor is joined before the workers are collected, so no new worker can be added after
  // the swap.
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listen_);
  std::vector<std::thread> w;
  {
    std::lock_guard lock(m_);
    // The threads are moved out and joined without the lock, since a worker takes the same mutex
    // to record its request and would otherwise wait for ever.
    w.swap(workers_);
  }
  for (auto& t : w) t.join();
}

void HttpServer::Serve(const std::string& target, Response r) {
  Handle(target, [r](const Request&) { return r; });
}

void HttpServer::Handle(const std::string& target, Handler h) {
  std::lock_guard lock(m_);
  handlers_[target] = std::move(h);
}

std::string HttpServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

int HttpServer::Hits(const std::string& target) const {
  std::lock_guard lock(m_);
  return int(std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.target == target; }));
}

std::vector<HttpServer::Request> HttpServer::requests() const {
  std::lock_guard lock(m_);
  return requests_;
}

HttpServer::Response HttpServer::Redirect(const std::string& location, int status) {
  Response r;
  r.status = status;
  r.headers.push_back({"Location", location});
  return r;
}

void HttpServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(m_);
    // A finished worker stays in the list until the destructor joins it; its socket is closed as
    // soon as it has answered.
    workers_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

void HttpServer::Serve(int fd) {
  std::string in;
  char buf[4096];
  size_t headerEnd = std::string::npos;
  // Appends the next piece of input. False means that the client closed, the read failed or the
  // server is stopping, and the caller then drops the connection without an answer.
  auto readMore = [&] {
    pollfd p{fd, POLLIN, 0};
    while (!stop_) {
      if (::poll(&p, 1, 20) > 0) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        in.append(buf, size_t(n));
        return true;
      }
    }
    return false;
  };
  while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos)
    if (!readMore()) return;

  Request req;
  size_t lineEnd = in.find("\r\n");
  std::string first = in.substr(0, lineEnd);
  // The target lies between the first and last space: in "GET /a?b=1 HTTP/1.1" they are at 3 and
  // 10, which gives the 6 characters "/a?b=1", query included.
  size_t s1 = first.find(' '), s2 = first.rfind(' ');
  req.method = first.substr(0, s1);
  req.target = first.substr(s1 + 1, s2 - s1 - 1);
  size_t pos = lineEnd + 2;
  size_t length = 0;
  while (pos < headerEnd) {
    size_t e = in.find("\r\n", pos);
    std::string line = in.substr(pos, e - pos);
    size_t colon = line.find(':');
    std::string name = Lower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    req.headers.push_back({name, value});
    if (name == "content-length") length = std::stoul(value);
    pos = e + 2;
  }
  // The body starts 4 bytes past headerEnd, after the blank line. With headerEnd 80 and a length
  // of 10 it reads on until 94 bytes are in.
  while (in.size() < headerEnd + 4 + length)
    if (!readMore()) return;
  req.body = in.substr(headerEnd + 4, length);

  Handler h;
  {
    // The request is recorded before it is answered, so unknown targets count in Hits too. The
    // handler is copied and called outside the lock, so it may use the server itself, and a slow
    // one does not hold up other connections.
    std::lock_guard lock(m_);
    requests_.push_back(req);
    auto it = handlers_.find(req.target);
    if (it != handlers_.end()) h = it->second;
  }
  Response r;
  if (h) {
    r = h(req);
  } else {
    r.status = 404;
    r.body = "not here";
  }

  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\nConnection: close\r\n";
  // States the full body size even when the answer will stall: with 100 bytes and a stall after
  // 10, the client is told 100 and keeps waiting for the other 90.
  if (r.sendLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  for (auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
  head += "\r\n";
  if (!SendAll(fd, head.data(), head.size())) return;
  if (r.stallAfterBytes >= 0) {
    size_t n = std::min(r.body.size(), size_t(r.stallAfterBytes));
    if (!SendAll(fd, r.body.data(), n)) return;
    // Hang until the client gives up (its time-out) or the server stops.
    pollfd p{fd, POLLIN, 0};
    while (!stop_) {
      // Further input from the client is read and dropped; only its closing or a read error ends
      // the wait early.
      if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
    return;
  }
  SendAll(fd, r.body.data(), r.body.size());
}

}  // namespace tr::test
