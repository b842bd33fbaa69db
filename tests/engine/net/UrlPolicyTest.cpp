/*
 * Feeds a table of addresses to eng::isWebAddress and compares each verdict, covering schemes in
 * any letter case, missing or empty hosts, broken brackets, and spaces or control characters
 * anywhere in the text.
 */
#include "engine/net/UrlPolicy.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// url is a std::string because one entry holds a zero byte in the middle; a plain C string would
// end there and look like a valid address.
struct Case {
    std::string url;
    bool accepted;
};

TEST(UrlPolicy, AcceptsOnlyAbsoluteWebAddresses) {
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/games?id=7#top", true},
        {"HTTPS://Example.com/", true},
        {"hTtP://127.0.0.1:8080/a", true},
        {"http://[::1]:8080/", true},
        {"http://user@example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"javascript:http://x", false},
        {"data:text/html,<b>hi</b>", false},
        {"smb://server/share", false},
        {"ftp://example.com/file", false},
        {"httpx://example.com", false},
        {"http:/x", false},
        {"http:", false},
        {"http://", false},
        {"https://", false},
        {"http:///path", false},
        {"http://?q", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http://[::1/", false},
        {"http://[]/", false},
        {"http://exa mple.com/", false},
        {"http://example.com/a b", false},
        {" http://example.com", false},
        {"http://example.com ", false},
        {"\thttp://example.com", false},
        {"http://example.com/\r\nX-Injected: 1", false},
        {"http://example.com/\n--new-window", false},
        {std::string("http://example.com/") + '\0' + "x", false},
        {"http://example.com/\x7f", false},
        {"", false},
    };
    // The quotes in the failure message make leading and trailing spaces visible, which is what
    // some entries differ by.
    for (const auto& c : cases)
        EXPECT_EQ(eng::isWebAddress(c.url), c.accepted) << '"' << c.url << '"';
}

} // namespace
