#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct HttpOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBytes = 2u << 20;
};

// The outcome of one GET, shared by the client (which fills it in) and the caller (which reads
// it across frames). Nothing here changes except inside HttpClient::poll() or cancel().
class HttpRequest {
public:
    // Finished, successfully or not.
    bool isDone() const { return done_; }
    // Transport error, time-out, refused address, HTTP status >= 400, over-size body or cancel.
    bool error() const { return error_; }
    // HTTP status of the last response, 0 when none arrived.
    long status() const { return status_; }
    // The complete body on success; empty on error, so a half body is never mistaken for data.
    const std::string& body() const { return body_; }
    const std::string& errorText() const { return errorText_; }
    // Ends the request at once as an error; the client drops the transfer on its next poll.
    void cancel();

private:
    friend class HttpClient;
    HttpRequest() = default;
    void fail(std::string text);

    bool done_ = false;
    bool error_ = false;
    bool cancelled_ = false;
    bool overSize_ = false;
    long status_ = 0;
    std::size_t maxBytes_ = 0;
    std::string body_;
    std::string errorText_;
};

// Asynchronous GET over libcurl's multi interface. Everything runs on the calling thread:
// poll() does a bounded amount of non-blocking work, so the main loop calls it once per frame.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. An address that is not http/https comes back already done, with an error.
    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpOptions& opts = {});
    // Advances all transfers; call once per frame.
    void poll();
    // Transfers still in flight.
    std::size_t activeCount() const { return transfers_.size(); }

private:
    struct Transfer;
    void finish(Transfer& transfer, int result);
    void remove(std::size_t index);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace eng
