// The request's side, shared by the desktop client (libcurl) and the browser's (fetch).
#include "engine/net/HttpClient.h"

#include <utility>

namespace eng {

void HttpRequest::cancel() {
    if (done_) return;
    cancelled_ = true;
    fail("cancelled");
}

void HttpRequest::fail(std::string text) {
    done_ = true;
    error_ = true;
    std::string().swap(body_);
    errorText_ = std::move(text);
}

} // namespace eng
