/*
 * Accepts an address by elimination: control characters and spaces are refused, the scheme is
 * matched, then the authority is cut out and must still hold a host.
 */
#include "engine/net/UrlPolicy.h"

#include <cstddef>

namespace eng {
namespace {

// Only text is folded to lower case, so prefix must already be lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Space, tab, CR, LF and every other C0 control, plus DEL.
bool isControlOrSpace(char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass as control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

} // namespace

bool isWebAddress(std::string_view url) {
    for (char c : url)
        if (isControlOrSpace(c)) return false;

    std::string_view rest;
    if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;

    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(0, close + 1);
        authority.remove_prefix(close + 1);
        if (!authority.empty() && authority.front() != ':') return false;
        // Empty brackets, [], have size 2 and are refused.
        return host.size() > 2;
    }
    host = host.substr(0, host.find(':'));
    return !host.empty();
}

} // namespace eng
