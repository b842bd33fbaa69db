/*
 * Runs the HTTP client against small servers on the loopback address and checks what a caller sees
 * of each request. A test calls get(), receives a request handle at once, and then pumps
 * client.poll() through the helpers below until the handle reports that it is done. The server
 * answers on its own thread, so a test can compare the handle's status, body and error text with
 * what the server recorded. Most cases share the fixture's server and pick a behaviour by path;
 * cases that need a special reply build their own server and client. Refused addresses are the
 * exception to the polling: they must be finished as soon as get() returns.
 */
#include "engine/net/HttpClient.h"

#include "tests/engine/net/TestHttpServer.h"

#include <chrono>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

using eng::HttpClient;
using eng::HttpOptions;
using eng::HttpRequest;
using ::testing::HasSubstr;
using twtest::TestHttpServer;

// Not a timing test: the deadline only keeps a broken client from hanging the suite.
bool pollUntil(HttpClient& client, const std::function<bool()>& done) {
    // steady_clock does not follow wall clock changes, so adjusting the system time can neither
    // cut the wait short nor stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is asked once more, so a request that finished during the last poll before the
    // deadline still counts as done.
    return done();
}

bool pollUntilDone(HttpClient& client, const HttpRequest& request) {
    return pollUntil(client, [&] { return request.isDone(); });
}

// Members are destroyed in reverse order, so the client goes first and drops its transfers while
// the server is still running. Swapping the two declarations would leave the client with
// connections to a server that is already gone.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A proxy from the environment would send loopback requests elsewhere.
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY", "HTTPS_PROXY"})
            ::unsetenv(name);
    }

    TestHttpServer server{[](const std::string& path) {
        if (path == "/hello") return twtest::replyWith(200, "hello, dog");
        if (path == "/missing") return twtest::replyWith(404, "not here");
        if (path == "/broken") return twtest::replyWith(500, "oops");
        if (path == "/final") return twtest::replyWith(200, "final");
        if (path == "/to-final") return twtest::redirectTo("/final");
        if (path == "/loop") return twtest::redirectTo("/loop");
        // Any path not named above stalls. The tests rely on this for "/stall", which has no entry
        // of its own.
        return twtest::stall();
    }};
    HttpClient client;
};

TEST_F(HttpClientTest, SuccessfulGetHasBodyStatusAndUserAgent) {
    const auto request = client.get(server.url("/hello"));
    // get() must not finish a valid request by itself: the handle stays open and counts as one
    // active transfer until poll() has carried it through.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(client.activeCount(), 1u);
    ASSERT_TRUE(pollUntilDone(client, *request));

    EXPECT_FALSE(request->error()) << request->errorText();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->body(), "hello, dog");
    EXPECT_EQ(client.activeCount(), 0u);
    // The server stores a request before it answers, so once the client has the reply the entry is
    // certain to be in the list.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_THAT(server.requests()[0], HasSubstr("GET /hello HTTP/1.1\r\n"));
    // The leading line break proves that the header starts a line of its own. The version is
    // joined at compile time by literal concatenation, so TUMBLEWAG_VERSION has to be a string
    // literal.
    EXPECT_THAT(server.requests()[0], HasSubstr("\r\nUser-Agent: Tumblewag/" TUMBLEWAG_VERSION "\r\n"));
}

TEST_F(HttpClientTest, ErrorStatusIsAnErrorWithoutBody) {
    for (const auto& [path, status] : {std::pair{"/missing", 404L}, std::pair{"/broken", 500L}}) {
        const auto request = client.get(server.url(path));
        ASSERT_TRUE(pollUntilDone(client, *request)) << path;
        EXPECT_TRUE(request->error()) << path;
        EXPECT_EQ(request->status(), status) << path;
        // The server does send a body here, "not here" or "oops", yet the handle must not pass it
        // on. The status stays readable and also appears in the error text.
        EXPECT_EQ(request->body(), "") << path;
        EXPECT_THAT(request->errorText(), HasSubstr(std::to_string(status))) << path;
    }
}

TEST_F(HttpClientTest, StalledServerIsDroppedAtTheTotalTimeOut) {
    HttpOptions opts;
    // Far below the 20 seconds of pollUntil, so a request that is done here was ended by its own
    // limit and not by the helper giving up.
    opts.totalTimeoutMs = 300;
    const auto request = client.get(server.url("/stall"), opts);
    ASSERT_TRUE(pollUntilDone(client, *request));
    EXPECT_TRUE(request->error());
    // No status line ever arrived, so the status keeps 0. The single connection below shows that
    // the client did not try again after the time-out.
    EXPECT_EQ(request->status(), 0);
    EXPECT_FALSE(request->errorText().empty());
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(client.activeCount(), 0u);
}

// The server has one thread, but it parks a stalled connection and goes back to accepting, so the
// second request can be answered while the first one hangs. A client that ran its transfers one
// after the other would never reach "quick" before the first had ended.
TEST_F(HttpClientTest, OneStalledTransferDoesNotHoldUpAnother) {
    const auto stalled = client.get(server.url("/stall"));
    const auto quick = client.get(server.url("/hello"));
    ASSERT_TRUE(pollUntilDone(client, *quick));
    EXPECT_EQ(quick->body(), "hello, dog");
    EXPECT_FALSE(stalled->isDone());
    EXPECT_EQ(client.activeCount(), 1u);
}

// The cap is inclusive: 1000 bytes pass and 1001 fail. Both framings are tried because
// Content-Length announces the size before the body, while a chunked body shows its size only as
// the data comes in.
TEST(HttpClientSize, BodyIsCutAtTheCap) {
    constexpr std::size_t CAP = 1000;
    struct Case {
        const char* name;
        std::size_t size;
        bool chunked;
        bool accepted;
    };
    const Case cases[] = {
        {"length at cap", CAP, false, true},        {"length one over", CAP + 1, false, false},
        {"length far over", 300000, false, false},  {"chunked at cap", CAP, true, true},
        {"chunked one over", CAP + 1, true, false}, {"chunked far over", 300000, true, false},
    };
    for (const auto& c : cases) {
        // The handler captures body and c by reference and runs on the server's thread. Both are
        // declared before the server, whose destructor joins that thread, so they outlive each
        // use.
        const std::string body(c.size, 'g');
        TestHttpServer server([&](const std::string&) {
            return c.chunked ? twtest::chunkedReply(body, 97) : twtest::replyWith(200, body);
        });
        HttpClient client;
        HttpOptions opts;
        opts.maxBytes = CAP;
        const auto request = client.get(server.url("/big"), opts);
        ASSERT_TRUE(pollUntilDone(client, *request)) << c.name;
        EXPECT_EQ(request->error(), !c.accepted) << c.name << ": " << request->errorText();
        // An oversized body is dropped whole: the handle holds an empty string, not the first 1000
        // bytes.
        EXPECT_EQ(request->body(), c.accepted ? body : "") << c.name;
        if (!c.accepted) {
            EXPECT_THAT(request->errorText(), HasSubstr("larger than 1000")) << c.name;
        }
    }
}

TEST_F(HttpClientTest, RedirectToAnotherPathIsFollowed) {
    const auto request = client.get(server.url("/to-final"));
    ASSERT_TRUE(pollUntilDone(client, *request));
    EXPECT_FALSE(request->error()) << request->errorText();
    // The handle reports the last hop, so the 302 in between is not visible to the caller.
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->body(), "final");
}

TEST_F(HttpClientTest, RedirectLoopEndsInError) {
    const auto request = client.get(server.url("/loop"));
    ASSERT_TRUE(pollUntilDone(client, *request));
    EXPECT_TRUE(request->error());
    EXPECT_EQ(request->body(), "");
    // The server closes the connection after each reply, so each hop costs one connection and this
    // count bounds the number of redirects followed.
    EXPECT_LT(server.connections(), 10);
}

TEST(HttpClientRedirect, RedirectToARefusedSchemeIsNotFetched) {
    // The ftp target listens, so a fetch would show up as a connection.
    TestHttpServer target([](const std::string&) { return twtest::replyWith(200, "secret"); });
    const std::string locations[] = {
        "file:///etc/passwd",
        "ftp://127.0.0.1:" + std::to_string(target.port()) + "/x",
        "gopher://127.0.0.1:" + std::to_string(target.port()) + "/x",
    };
    for (const auto& location : locations) {
        TestHttpServer server([&](const std::string&) { return twtest::redirectTo(location); });
        HttpClient client;
        const auto request = client.get(server.url("/go"));
        ASSERT_TRUE(pollUntilDone(client, *request)) << location;
        EXPECT_TRUE(request->error()) << location;
        EXPECT_EQ(request->body(), "") << location;
        // One connection means that the redirect itself was fetched and that its refusal did not
        // trigger another attempt. For the file address, which needs no connection, the empty body
        // is the evidence.
        EXPECT_EQ(server.connections(), 1) << location;
    }
    EXPECT_EQ(target.connections(), 0);
}

TEST_F(HttpClientTest, RefusedAddressFailsAtOnceWithoutConnecting) {
    // One wrong scheme with a live port behind it, one local file, one address with a single
    // slash, one with a line break that would add a header line to the request, and an empty one.
    const std::string urls[] = {
        "ftp://127.0.0.1:" + std::to_string(server.port()) + "/",
        "file:///etc/passwd",
        "http:/127.0.0.1/",
        server.url("/hello\r\nX-Injected: 1"),
        "",
    };
    for (const auto& url : urls) {
        const auto request = client.get(url);
        // No poll has run yet, so the refusal has to come from get() itself, and the request must
        // not be counted as active.
        EXPECT_TRUE(request->isDone()) << url;
        EXPECT_TRUE(request->error()) << url;
        EXPECT_THAT(request->errorText(), HasSubstr("refused")) << url;
        EXPECT_EQ(client.activeCount(), 0u) << url;
    }
    // A poll gives a wrongly queued transfer the chance to start before the connections are
    // counted.
    client.poll();
    EXPECT_EQ(server.connections(), 0);
}

TEST(HttpClientConnect, RefusedPortIsAnError) {
    // Bound but not listening: the port stays ours and every connect is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is zero, so the kernel picks a free one and getsockname() reads it back for
    // the URL.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);

    HttpClient client;
    const auto request = client.get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    // The result is kept so that the socket is closed before ASSERT_TRUE can leave the test.
    const bool done = pollUntilDone(client, *request);
    ::close(fd);
    ASSERT_TRUE(done);
    EXPECT_TRUE(request->error());
    EXPECT_EQ(request->status(), 0);
    EXPECT_FALSE(request->errorText().empty());
}

TEST_F(HttpClientTest, CancelEndsTheRequestAndTheTransfer) {
    const auto request = client.get(server.url("/stall"));
    // Waiting for the server to accept makes sure that a running transfer is cancelled, not one
    // that has yet to connect.
    ASSERT_TRUE(pollUntil(client, [&] { return server.connections() == 1; }));
    request->cancel();
    // cancel() settles the handle at once, without a poll. The transfer behind it is counted only
    // after the next poll().
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->error());
    EXPECT_EQ(request->errorText(), "cancelled");
    client.poll();
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, CancelAfterCompletionKeepsTheResult) {
    const auto request = client.get(server.url("/hello"));
    ASSERT_TRUE(pollUntilDone(client, *request));
    // Cancelling a finished request changes nothing: the first outcome stands.
    request->cancel();
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->body(), "hello, dog");
}

TEST_F(HttpClientTest, DroppedRequestStopsItsTransfer) {
    auto request = client.get(server.url("/stall"));
    ASSERT_TRUE(pollUntil(client, [&] { return server.connections() == 1; }));
    // The test gives up its handle while the transfer is running. One poll later the client must
    // have let go of the transfer too.
    request.reset();
    client.poll();
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, ClientDestroyedInFlightFailsPendingRequests) {
    // Held by pointer so that the client can be destroyed while the handle lives on. The handle
    // must stay readable afterwards and report an error, or a caller would wait for it forever.
    auto early = std::make_unique<HttpClient>();
    const auto request = early->get(server.url("/stall"));
    ASSERT_TRUE(pollUntil(*early, [&] { return server.connections() == 1; }));
    early.reset();
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->error());
    EXPECT_EQ(request->body(), "");
}

} // namespace
