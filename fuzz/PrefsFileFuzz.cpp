// libFuzzer target: the preferences file. A file that decodes is exactly what encoding its keys
// gives back, byte for byte; one that does not says why.
#include "engine/prefs/PrefsFile.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzcheck::check;

namespace {

void roundTrip(std::string_view bytes) {
    eng::PrefsMap entries;
    std::string why;
    if (!eng::PrefsFile::decode(bytes, entries, why)) {
        check(!why.empty() && entries.empty());
        return;
    }
    check(eng::PrefsFile::encode(entries) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    roundTrip(bytes);
    // The same body with its checksum made right, so the layout checks behind it are reached too.
    if (size >= eng::PrefsFile::HEADER_SIZE + eng::PrefsFile::TRAILER_SIZE) {
        std::string sealed(bytes);
        const std::size_t body = size - eng::PrefsFile::TRAILER_SIZE;
        const std::uint32_t crc = eng::PrefsFile::crc32(std::string_view(sealed).substr(0, body));
        for (int i = 0; i < 4; ++i)
            sealed[body + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        roundTrip(sealed);
    }
    return 0;
}
