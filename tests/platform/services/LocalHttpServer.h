/*
 * Serves canned HTTP replies on a loopback port so that client code can be tested without a
 * network. The constructor binds and listens before it starts the thread, so the port is known and
 * connections can queue by the time it returns. The thread takes one connection at a time: it
 * reads up to the end of the headers, counts the request, then replies or holds. The destructor
 * raises the stop flag, which the polling loops notice, and joins before it closes the listening
 * socket.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace mt::test {

// A tiny HTTP server on 127.0.0.1 for tests: answers every request with one fixed response, or
// never answers (to test cancelling). Runs on its own thread until destroyed.
class LocalHttpServer {
public:
    enum class Mode { Respond, Hang };

    explicit LocalHttpServer(int status = 200, std::string body = "<html>moss</html>", Mode mode = Mode::Respond)
        : status_(status), body_(std::move(body)), mode_(mode) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname reads the choice back.
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // A request is counted before its reply is sent, so a client that holds a reply is already
    // included.
    int requests() const { return requests_.load(); }

    // A port on which nothing listens (bound once, then released).
    static int ClosedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    // Polls in slices of 20 ms, so a stop is noticed soon even if nothing arrives. False means
    // stopping or a poll error.
    bool Wait(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_) {
            int r = ::poll(&p, 1, 20);
            if (r > 0) return true;
            if (r < 0) return false;
        }
        return false;
    }
    void Run() {
        while (!stop_) {
            if (!Wait(listen_)) continue;
            int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[1024];
            // The blank line that ends the headers can be split between two reads, so the search
            // covers everything gathered so far.
            while (request.find("\r\n\r\n") == std::string::npos && Wait(c)) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            ++requests_;
            if (mode_ == Mode::Hang) {
                while (!stop_) Wait(c);   // hold the connection open, answer nothing
            } else {
                // MSG_NOSIGNAL makes sending to a client that has already gone fail quietly; a
                // SIGPIPE would end the test process.
                std::string reply = "HTTP/1.1 " + std::to_string(status_) + (status_ < 400 ? " OK" : " Not Found") +
                                    "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body_.size()) +
                                    "\r\nConnection: close\r\n\r\n" + body_;
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }

    int status_;
    std::string body_;
    Mode mode_;
    int listen_ = -1;
    int port_ = 0;
    // Written by the destroying thread and read by the server thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace mt::test
