#include "engine/net/HttpClient.h"

#include "engine/net/UrlPolicy.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <curl/curl.h>
#include <dlfcn.h>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#ifndef TUMBLEWAG_VERSION
#define TUMBLEWAG_VERSION "0"
#endif

namespace eng {
namespace {

constexpr const char* USER_AGENT = "Tumblewag/" TUMBLEWAG_VERSION;
// Enough for a link shortener and a CDN hop; a loop fails fast instead of spinning.
constexpr long MAX_REDIRECTS = 5;

// libcurl and the thirty-odd libraries it pulls in are loaded on the first request rather than
// at start: only the cross-promotion fetches anything, and it is off unless an address is set.
struct CurlApi {
    CURLcode (*global_init)(long) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    const char* (*multi_strerror)(CURLMcode) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
};

// The loaded library, or null when it is missing or will not initialise. curl_global_init is not
// safe to race and must not be undone while any handle lives, so it runs once for the process
// (a function-local static) and is left to process exit, as is the library.
const CurlApi* curlApi() {
    static const CurlApi* api = []() -> const CurlApi* {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            Log::warn(std::string("HTTP unavailable: ") + dlerror());
            return nullptr;
        }
        static CurlApi c;
        bool ok = true;
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn;
        };
        bind(c.global_init, "curl_global_init");
        bind(c.multi_init, "curl_multi_init");
        bind(c.multi_cleanup, "curl_multi_cleanup");
        bind(c.multi_add_handle, "curl_multi_add_handle");
        bind(c.multi_remove_handle, "curl_multi_remove_handle");
        bind(c.multi_perform, "curl_multi_perform");
        bind(c.multi_info_read, "curl_multi_info_read");
        bind(c.multi_strerror, "curl_multi_strerror");
        bind(c.easy_init, "curl_easy_init");
        bind(c.easy_setopt, "curl_easy_setopt");
        bind(c.easy_cleanup, "curl_easy_cleanup");
        bind(c.easy_getinfo, "curl_easy_getinfo");
        bind(c.easy_strerror, "curl_easy_strerror");
        if (!ok) {
            Log::warn("HTTP unavailable: libcurl.so.4 lacks a function the client needs");
            return nullptr;
        }
        if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::warn("HTTP unavailable: libcurl did not initialise");
            return nullptr;
        }
        return &c;
    }();
    return api;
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

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    if (!multi_) return; // never used: libcurl was never loaded
    const CurlApi& curl = *curlApi();
    for (auto& transfer : transfers_) {
        if (!transfer->request->isDone()) transfer->request->fail("client shut down");
        curl.multi_remove_handle(multi_, transfer->easy);
        curl.easy_cleanup(transfer->easy);
    }
    transfers_.clear();
    curl.multi_cleanup(multi_);
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, const HttpOptions& opts) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->maxBytes_ = opts.maxBytes;
    // The address is not echoed: it came from outside and may hold anything.
    if (!isWebAddress(url)) {
        request->fail("refused address: only http and https are fetched");
        return request;
    }
    const CurlApi* api = curlApi();
    if (api && !multi_) multi_ = api->multi_init();
    if (!multi_) {
        request->fail("HTTP is unavailable");
        return request;
    }
    const CurlApi& curl = *api;

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = curl.easy_init();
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
    set(curl.easy_setopt(easy, CURLOPT_URL, url.c_str()));
    set(curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    set(curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl.easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS));
    set(curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, opts.connectTimeoutMs));
    set(curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, opts.totalTimeoutMs));
    // Refuses an announced over-size body before any of it arrives; onBody catches the rest.
    set(curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, maxFileSize));
    set(curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    // No SIGALRM-based resolver time-outs: signals would hit whatever the game is doing.
    set(curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl.easy_setopt(easy, CURLOPT_USERAGENT, USER_AGENT));
    // The status is wanted even on failure, so the body is read and judged here.
    set(curl.easy_setopt(easy, CURLOPT_FAILONERROR, 0L));
    set(curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody));
    set(curl.easy_setopt(easy, CURLOPT_WRITEDATA, request.get()));
    set(curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer));
    if (rc != CURLE_OK) {
        request->fail(curl.easy_strerror(rc));
        curl.easy_cleanup(easy);
        return request;
    }
    if (const CURLMcode mc = curl.multi_add_handle(multi_, easy); mc != CURLM_OK) {
        request->fail(curl.multi_strerror(mc));
        curl.easy_cleanup(easy);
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

    const CurlApi& curl = *curlApi(); // loaded: a transfer exists
    int running = 0;
    if (const CURLMcode mc = curl.multi_perform(multi_, &running); mc != CURLM_OK) {
        for (std::size_t i = transfers_.size(); i-- > 0;) {
            transfers_[i]->request->fail(curl.multi_strerror(mc));
            remove(i);
        }
        return;
    }

    int queued = 0;
    while (CURLMsg* msg = curl.multi_info_read(multi_, &queued)) {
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
    const CurlApi& curl = *curlApi();
    curl.easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    request.status_ = code;

    if (request.overSize_ || result == CURLE_FILESIZE_EXCEEDED)
        request.fail(sizeText(request.maxBytes_));
    else if (result != CURLE_OK)
        request.fail(transfer.errorBuffer[0] ? transfer.errorBuffer
                                             : curl.easy_strerror(static_cast<CURLcode>(result)));
    else if (code >= 400)
        request.fail("HTTP status " + std::to_string(code));
    else
        request.done_ = true;
}

void HttpClient::remove(std::size_t index) {
    const CurlApi& curl = *curlApi();
    curl.multi_remove_handle(multi_, transfers_[index]->easy);
    curl.easy_cleanup(transfers_[index]->easy);
    if (index + 1 != transfers_.size()) transfers_[index] = std::move(transfers_.back());
    transfers_.pop_back();
}

} // namespace eng
