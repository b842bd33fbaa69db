// tumblewag-httpcheck BASE_URL: the browser build's HTTP client (the page's fetch) against a test
// server, one request per case of the table, each with its own limits; prints one line per case:
//   <case> done=<0|1> error=<0|1> status=<n> bytes=<n> body=<text> why=<error text>
// web/test/http.mjs serves the paths and judges the lines. Runs under node.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

namespace {

struct Case {
    const char* name;
    std::string path; // appended to the base address unless it has its own scheme
    eng::HttpOptions options;
    int cancelAfterPolls = -1;
    std::shared_ptr<eng::HttpRequest> request;
};

eng::HttpOptions limits(long connectMs, long totalMs, std::size_t maxBytes) {
    eng::HttpOptions o;
    o.connectTimeoutMs = connectMs;
    o.totalTimeoutMs = totalMs;
    o.maxBytes = maxBytes;
    return o;
}

eng::HttpClient* gClient = nullptr;
std::vector<Case>* gCases = nullptr;
int gPolls = 0;

void report(const Case& c) {
    const eng::HttpRequest& r = *c.request;
    std::string body = r.body().substr(0, 40);
    for (char& ch : body)
        if (ch < 32 || ch > 126) ch = '.';
    std::printf("%s done=%d error=%d status=%ld bytes=%zu body=%s why=%s\n", c.name, r.isDone() ? 1 : 0,
                r.error() ? 1 : 0, r.status(), r.body().size(), body.c_str(), r.errorText().c_str());
}

void step() {
    gClient->poll();
    ++gPolls;
    bool all = true;
    for (Case& c : *gCases) {
        if (c.cancelAfterPolls == gPolls) c.request->cancel();
        all = all && c.request->isDone();
    }
    if (!all && gPolls < 100000) return;
    for (const Case& c : *gCases) report(c);
    std::fflush(stdout);
    emscripten_cancel_main_loop();
    emscripten_force_exit(all ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tumblewag-httpcheck BASE_URL\n", stderr);
        return 2;
    }
    const std::string base = argv[1];
    static std::vector<Case> cases = {
        {"ok", "/ok", limits(2000, 5000, 1000)},
        {"redirect", "/redirect", limits(2000, 5000, 1000)},
        {"missing", "/missing", limits(2000, 5000, 1000)},
        {"announced_over_cap", "/big-announced", limits(2000, 5000, 1000)},
        {"streamed_over_cap", "/big-chunked", limits(2000, 5000, 1000)},
        {"exactly_the_cap", "/exactly-1000", limits(2000, 5000, 1000)},
        {"no_answer", "/stall", limits(300, 5000, 1000)},
        {"body_never_ends", "/slow-body", limits(2000, 600, 1000)},
        {"refused_scheme", "ftp://127.0.0.1/ok", limits(2000, 5000, 1000)},
        {"cancelled", "/stall", limits(5000, 5000, 1000), 3},
    };
    static eng::HttpClient client;
    for (Case& c : cases) {
        const std::string url = c.path.find("://") == std::string::npos ? base + c.path : c.path;
        c.request = client.get(url, c.options);
    }
    gClient = &client;
    gCases = &cases;
    emscripten_set_main_loop(step, 0, 1);
    return 0;
}
