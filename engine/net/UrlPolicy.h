#pragma once

#include <string_view>

namespace eng {

// True only for an absolute http:// or https:// address with a host and nothing a shell, a
// browser or a request line could read as a second argument or header. Every address that
// reaches the browser opener or the HTTP client passes through here first.
bool isWebAddress(std::string_view url);

} // namespace eng
