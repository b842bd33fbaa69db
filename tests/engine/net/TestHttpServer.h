/*
 * Builds raw HTTP replies and serves them to the client under test from a background thread. For
 * each connection the thread reads the request head, records it, asks the test's handler for a
 * reply by path, and then sends the bytes and closes, or parks the socket. The test's thread looks
 * in through connections(), which is atomic, and requests(), which takes a lock.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the network tests. One thread serves connections in
// turn; a reply marked `stall` keeps its connection open and silent until the server stops.

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace twtest {

// raw goes out byte for byte, so it must be a complete response. It is ignored when stall is set.
struct Reply {
    std::string raw;
    bool stall = false;
};

// Each entry in extraHeaders must end with a line break of its own, because the blank line that
// closes the head follows directly.
inline Reply replyWith(int status, const std::string& body, const std::string& extraHeaders = "") {
    return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body};
}

// Sizes are written in hexadecimal: 1000 bytes in pieces of 97 give ten chunks marked 61 and a
// last one of 30 bytes marked 1e. chunk must be above zero, or the loop would not advance.
inline Reply chunkedReply(const std::string& body, std::size_t chunk) {
    std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        const std::string piece = body.substr(at, chunk);
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        raw += size + piece + "\r\n";
    }
    // A chunk of size zero ends the body.
    return {raw + "0\r\n\r\n"};
}

inline Reply redirectTo(const std::string& location) {
    return replyWith(302, "", "Location: " + location + "\r\n");
}

inline Reply stall() {
    return {"", true};
}

class TestHttpServer {
public:
    using Handler = std::function<Reply(const std::string& path)>;

    // The handler runs on the server's thread, so whatever it captures by reference must outlive
    // the server. The socket listens before the thread starts, so a client may connect as soon as
    // the constructor returns.
    explicit TestHttpServer(Handler handler)
        : handler_(std::move(handler)) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, which getsockname() then reports.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listenFd_, 16) != 0 ||
            ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("test server: cannot listen on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    ~TestHttpServer() {
        stop_ = true;
        // Joined before the sockets are closed: held_ has no lock and belongs to the thread until
        // it ends.
        thread_.join();
        for (int fd : held_)
            ::close(fd);
        ::close(listenFd_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int connections() const { return connections_; }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void run() {
        while (!stop_) {
            pollfd pfd{listenFd_, POLLIN, 0};
            // The 20 ms limit lets an idle thread notice stop_ soon.
            if (::poll(&pfd, 1, 20) <= 0) continue;
            const int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd < 0) continue;
            // Counted before the request is read, so a test that sees the connection cannot assume
            // its request is recorded yet.
            ++connections_;
            const std::string request = readRequest(fd);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            // In "GET /hello HTTP/1.1" start is 4 and the next space is at 10, which gives
            // "/hello". Without any space npos + 1 wraps to 0 and the handler gets the whole text.
            const auto start = request.find(' ') + 1;
            const Reply reply = handler_(request.substr(start, request.find(' ', start) - start));
            if (reply.stall) {
                held_.push_back(fd);
                continue;
            }
            for (std::size_t sent = 0; sent < reply.raw.size();) {
                // send() may take part of the data, hence the loop. MSG_NOSIGNAL turns a client
                // that hung up early into an error return instead of a signal that would end the
                // test process.
                const auto n = ::send(fd, reply.raw.data() + sent, reply.raw.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }

    static std::string readRequest(int fd) {
        std::string text;
        char buffer[4096];
        // The whole text is searched each time, so an end marker split over two reads is found.
        // Two seconds of silence, a closed connection or an error returns what has arrived so far.
        while (text.find("\r\n\r\n") == std::string::npos) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 2000) <= 0) break;
            const auto n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace twtest
