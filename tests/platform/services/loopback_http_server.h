/*
 * Runs one server thread that polls the listener together with a stop pipe, accepts one connection
 * at a time, reads up to the blank line ending the headers, counts the request, then sends
 * response_ or holds the connection until the peer closes. requests_ is raised under mutex_ and
 * signalled through arrived_, so waitForRequests can block a test until the server has seen a
 * client. The destructor writes one byte to the pipe, which makes every later poll in the thread
 * report a stop, and joins the thread before closing the descriptors.
 */
#pragma once

// A one-thread HTTP server on 127.0.0.1 with a random port that gives every request the same
// canned response (or, when `answer` is false, reads the request and never replies). For tests.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string response, bool answer = true)
        : response_(std::move(response)), answer_(answer) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back into addr.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
            ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
            // Any failing step in the chain above throws before the thread is started.
            throw std::runtime_error("cannot start the loopback server");
        }
        // sin_port is in network byte order, so it is converted before use in url().
        port_ = ntohs(addr.sin_port);
        // The thread starts last, once every descriptor it polls exists.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer() {
        const char byte = 0;
        (void)!::write(stopPipe_[1], &byte, 1);
        // Joining first means the thread never polls a descriptor that has been closed.
        thread_.join();
        ::close(listener_);
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_.load(); }
    // Blocks until `n` requests have been read in full.
    void waitForRequests(int n) {
        std::unique_lock lock(mutex_);
        // requests_ is raised under mutex_ before the notify, so this wait cannot miss a wakeup.
        arrived_.wait(lock, [&] { return requests_.load() >= n; });
    }

    static std::string ok(const std::string& body, const std::string& type = "application/json") {
        // Content-Length and Connection: close tell the client where the body ends.
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    static std::string status(int code, const std::string& reason) {
        return "HTTP/1.1 " + std::to_string(code) + " " + reason +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    // Waits for `fd` to be readable; false when asked to stop.
    bool waitReadable(int fd) const {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // Retries whenever poll fails; with no timeout, it returns only when fd or the stop pipe
        // is readable.
        while (::poll(fds, 2, -1) < 0) {
        }
        // Stop wins: if the pipe is readable the result is false even when fd has data too.
        return (fds[1].revents & POLLIN) == 0;
    }

    void serve() {
        while (waitReadable(listener_)) {
            const int conn = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept is skipped and the loop goes back to waiting.
            if (conn < 0) continue;
            std::string request;
            char buf[1024];
            // Reads in 1 KB pieces until the header end appears, the peer closes, or a stop is
            // asked; bytes after the headers are not waited for.
            while (request.find("\r\n\r\n") == std::string::npos && waitReadable(conn)) {
                const ssize_t n = ::read(conn, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard lock(mutex_);
                // The request counts even when reading ended early on a close or a stop.
                ++requests_;
            }
            arrived_.notify_all();
            if (answer_) {
                std::size_t sent = 0;
                while (sent < response_.size()) {
                    // MSG_NOSIGNAL makes a closed peer an error return rather than SIGPIPE; a
                    // partial send resumes from `sent`.
                    const ssize_t n = ::send(conn, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<std::size_t>(n);
                }
            } else {
                // Hold the connection open until the client gives up or the server stops.
                while (waitReadable(conn) && ::read(conn, buf, sizeof buf) > 0) {
                }
            }
            ::close(conn);
        }
    }

    std::string response_;
    bool answer_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    // Atomic so requests() can read it without taking mutex_.
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::thread thread_;
};
