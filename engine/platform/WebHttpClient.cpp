// eng::HttpClient in the browser: the page's fetch() instead of libcurl, with the same checks. Only
// http and https addresses are fetched; an announced or streamed body over the size limit ends the
// request; the time-outs hold (the connect one until the response's headers arrive); a status of
// 400 or more is an error; the body is handed over only when complete. The browser follows
// redirects itself, over http and https only, but at most 20 rather than 5.
#include "engine/net/HttpClient.h"

#include "engine/net/UrlPolicy.h"

#include <algorithm>
#include <array>
#include <utility>

// The page side lives in WebPlatform.js.
extern "C" {
int tw_fetch_start(const char* url, double connectTimeoutMs, double totalTimeoutMs, double maxBytes);
// 0 still running, 1 body complete, 2 failed (tw_fetch_error says why), 3 body over the limit.
int tw_fetch_state(int id);
int tw_fetch_status(int id);
double tw_fetch_body_size(int id);
void tw_fetch_copy_body(int id, char* into);
void tw_fetch_error(int id, char* into, int capacity);
// Aborts the request if it still runs, and forgets it.
void tw_fetch_release(int id);
}

namespace eng {
namespace {

enum FetchState { Running = 0, Complete = 1, Failed = 2, OverSize = 3 };

std::string sizeText(std::size_t maxBytes) {
    return "body larger than " + std::to_string(maxBytes) + " bytes";
}

} // namespace

struct HttpClient::Transfer {
    int id = 0;
    std::shared_ptr<HttpRequest> request;
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    for (auto& transfer : transfers_) {
        if (!transfer->request->isDone()) transfer->request->fail("client shut down");
        tw_fetch_release(transfer->id);
    }
    transfers_.clear();
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, const HttpOptions& opts) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->maxBytes_ = opts.maxBytes;
    // The address is not echoed: it came from outside and may hold anything.
    if (!isWebAddress(url)) {
        request->fail("refused address: only http and https are fetched");
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->id = tw_fetch_start(url.c_str(), static_cast<double>(opts.connectTimeoutMs),
                                  static_cast<double>(opts.totalTimeoutMs), static_cast<double>(opts.maxBytes));
    if (transfer->id <= 0) {
        request->fail("HTTP is unavailable");
        return request;
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

void HttpClient::poll() {
    for (std::size_t i = transfers_.size(); i-- > 0;) {
        Transfer& transfer = *transfers_[i];
        // Cancelled transfers, and those nobody holds any more, stop using the network now.
        if (transfer.request->cancelled_ || transfer.request.use_count() == 1) {
            remove(i);
            continue;
        }
        const int state = tw_fetch_state(transfer.id);
        if (state == Running) continue;
        finish(transfer, state);
        remove(i);
    }
}

void HttpClient::finish(Transfer& transfer, int state) {
    HttpRequest& request = *transfer.request;
    if (request.isDone()) return;
    request.status_ = tw_fetch_status(transfer.id);
    const double size = tw_fetch_body_size(transfer.id);
    if (state == OverSize || size > static_cast<double>(request.maxBytes_)) {
        request.fail(sizeText(request.maxBytes_));
    } else if (state != Complete) {
        std::array<char, 256> why{};
        tw_fetch_error(transfer.id, why.data(), static_cast<int>(why.size()));
        request.fail(why[0] ? why.data() : "request failed");
    } else if (request.status_ >= 400) {
        request.fail("HTTP status " + std::to_string(request.status_));
    } else {
        request.body_.resize(static_cast<std::size_t>(size));
        if (!request.body_.empty()) tw_fetch_copy_body(transfer.id, request.body_.data());
        request.done_ = true;
    }
}

void HttpClient::remove(std::size_t index) {
    tw_fetch_release(transfers_[index]->id);
    if (index + 1 != transfers_.size()) transfers_[index] = std::move(transfers_.back());
    transfers_.pop_back();
}

} // namespace eng
