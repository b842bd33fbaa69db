#include "engine/net/HttpClient.h"

#include "engine/net/UrlPolicy.h"

#include <algorithm>
#include <curl/curl.h>
#include <limits>
#include <mutex>
#include <utility>

#ifndef TUMBLEWAG_VERSION
#define TUMBLEWAG_VERSION "0"
#endif

namespace eng {
namespace {

constexpr const char* USER_AGENT = "Tumblewag/" TUMBLEWAG_VERSION;
// Enough for a link shortener and a CDN hop; a loop fails fast instead of spinning.
constexpr long MAX_REDIRECTS = 5;

bool globalInit() {
    // curl_global_init is not safe to race and must not be undone while any handle lives, so
    // it runs once for the process and is left to process exit.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

std::string sizeText(std::size_t maxBytes) {
    return "body larger than " + std::to_string(maxBytes) + " bytes";
}

} // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The cap lives here rather than only in CURLOPT_MAXFILESIZE, which cannot stop a chunked
// body or one whose length the server never announced.
std::size_t HttpClient::onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* request = static_cast<HttpRequest*>(user);
    const std::size_t length = size * count;
    if (length > request->maxBytes_ - request->body_.size()) {
        request->overSize_ = true;
        return 0;
    }
    request->body_.append(data, length);
    return length;
}

HttpClient::HttpClient() {
    if (globalInit()) multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& transfer : transfers_) {
        if (!transfer->request->isDone()) transfer->request->fail("client shut down");
        curl_multi_remove_handle(multi_, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, const HttpOptions& opts) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->maxBytes_ = opts.maxBytes;
    // The address is not echoed: it came from outside and may hold anything.
    if (!isWebAddress(url)) {
        request->fail("refused address: only http and https are fetched");
        return request;
    }
    if (!multi_) {
        request->fail("HTTP is unavailable");
        return request;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        request->fail("out of memory");
        return request;
    }

    CURL* easy = transfer->easy;
    const auto maxFileSize =
        static_cast<curl_off_t>(std::min<std::size_t>(opts.maxBytes, std::numeric_limits<curl_off_t>::max()));
    CURLcode rc = CURLE_OK;
    auto set = [&rc](CURLcode result) {
        if (rc == CURLE_OK) rc = result;
    };
    set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, opts.connectTimeoutMs));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, opts.totalTimeoutMs));
    // Refuses an announced over-size body before any of it arrives; onBody catches the rest.
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, maxFileSize));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    // No SIGALRM-based resolver time-outs: signals would hit whatever the game is doing.
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_USERAGENT, USER_AGENT));
    // The status is wanted even on failure, so the body is read and judged here.
    set(curl_easy_setopt(easy, CURLOPT_FAILONERROR, 0L));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get()));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer));
    if (rc != CURLE_OK) {
        request->fail(curl_easy_strerror(rc));
        curl_easy_cleanup(easy);
        return request;
    }
    if (const CURLMcode mc = curl_multi_add_handle(multi_, easy); mc != CURLM_OK) {
        request->fail(curl_multi_strerror(mc));
        curl_easy_cleanup(easy);
        return request;
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

void HttpClient::poll() {
    // Cancelled transfers, and those nobody holds any more, stop using the network now.
    for (std::size_t i = transfers_.size(); i-- > 0;) {
        const auto& request = transfers_[i]->request;
        if (request->cancelled_ || request.use_count() == 1) remove(i);
    }
    if (transfers_.empty()) return;

    int running = 0;
    if (const CURLMcode mc = curl_multi_perform(multi_, &running); mc != CURLM_OK) {
        for (std::size_t i = transfers_.size(); i-- > 0;) {
            transfers_[i]->request->fail(curl_multi_strerror(mc));
            remove(i);
        }
        return;
    }

    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message dies with the handle, so take what is needed first.
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        for (std::size_t i = 0; i < transfers_.size(); ++i) {
            if (transfers_[i]->easy != easy) continue;
            finish(*transfers_[i], result);
            remove(i);
            break;
        }
    }
}

void HttpClient::finish(Transfer& transfer, int result) {
    HttpRequest& request = *transfer.request;
    if (request.isDone()) return;
    long code = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    request.status_ = code;

    if (request.overSize_ || result == CURLE_FILESIZE_EXCEEDED)
        request.fail(sizeText(request.maxBytes_));
    else if (result != CURLE_OK)
        request.fail(transfer.errorBuffer[0] ? transfer.errorBuffer
                                             : curl_easy_strerror(static_cast<CURLcode>(result)));
    else if (code >= 400)
        request.fail("HTTP status " + std::to_string(code));
    else
        request.done_ = true;
}

void HttpClient::remove(std::size_t index) {
    curl_multi_remove_handle(multi_, transfers_[index]->easy);
    curl_easy_cleanup(transfers_[index]->easy);
    if (index + 1 != transfers_.size()) transfers_[index] = std::move(transfers_.back());
    transfers_.pop_back();
}

} // namespace eng
