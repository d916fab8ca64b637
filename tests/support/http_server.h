// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, run on its own threads by a test:
// canned or computed answers per path, slow and lying answers, and a record of what arrived.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tr::test {

class HttpServer {
 public:
  struct Request {
    std::string method, target, body;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower case
    std::string Header(const std::string& name) const;
  };
  struct Response {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool sendLength = true;     // false: no Content-Length, the body ends with the connection
    int stallAfterBytes = -1;   // >= 0: send that many body bytes, then hang until the client leaves
    static Response Ok(std::string body) { return Answer(200, std::move(body)); }
    static Response Answer(int status, std::string body) {
      Response r;
      r.status = status;
      r.body = std::move(body);
      return r;
    }
  };
  using Handler = std::function<Response(const Request&)>;

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Answers `target` (the path with its query) with a fixed response or a handler.
  void Serve(const std::string& target, Response r);
  void Handle(const std::string& target, Handler h);
  std::string Url(const std::string& target) const;
  int port() const { return port_; }
  // How many requests reached `target`, and all requests so far.
  int Hits(const std::string& target) const;
  std::vector<Request> requests() const;

  static Response Redirect(const std::string& location, int status = 302);
  // A good answer that sends `afterBytes` of its body and then hangs.
  static Response Stalled(std::string body, int afterBytes) {
    Response r = Response::Ok(std::move(body));
    r.stallAfterBytes = afterBytes;
    return r;
  }

 private:
  void AcceptLoop();
  void Serve(int fd);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex m_;
  std::map<std::string, Handler> handlers_;
  std::vector<Request> requests_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace tr::test
