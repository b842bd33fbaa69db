#include "engine/prefs/PrefsFile.h"

#include <array>

namespace eng {
namespace {

constexpr std::string_view MAGIC = "TWPF";
// Key length prefix plus value: the least room one entry can take.
constexpr std::size_t MIN_ENTRY_SIZE = 8;

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto CRC_TABLE = makeCrcTable();

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t getU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

} // namespace

std::uint32_t PrefsFile::crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = CRC_TABLE[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string PrefsFile::encode(const PrefsMap& entries) {
    std::size_t size = HEADER_SIZE + TRAILER_SIZE;
    for (const auto& [key, value] : entries) size += MIN_ENTRY_SIZE + key.size();
    std::string out;
    out.reserve(size);
    out.append(MAGIC);
    putU32(out, VERSION);
    putU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        putU32(out, static_cast<std::uint32_t>(key.size()));
        out.append(key);
        putU32(out, static_cast<std::uint32_t>(value));
    }
    putU32(out, crc32(out));
    return out;
}

bool PrefsFile::decode(std::string_view bytes, PrefsMap& out, std::string& why) {
    auto fail = [&why](std::string reason) {
        why = std::move(reason);
        return false;
    };
    if (bytes.empty()) return fail("empty file");
    if (bytes.size() > MAX_FILE_SIZE) return fail("too large (" + std::to_string(bytes.size()) + " bytes)");
    if (bytes.size() < HEADER_SIZE + TRAILER_SIZE || bytes.substr(0, 4) != MAGIC)
        return fail("not a preferences file");
    // Version before checksum: a newer build may checksum differently, and this is the clearer reason.
    if (std::uint32_t version = getU32(bytes, 4); version != VERSION)
        return fail("unsupported version " + std::to_string(version));
    const std::size_t body = bytes.size() - TRAILER_SIZE;
    if (crc32(bytes.substr(0, body)) != getU32(bytes, body)) return fail("bad checksum");

    const std::uint32_t count = getU32(bytes, 8);
    if (count > (body - HEADER_SIZE) / MIN_ENTRY_SIZE)
        return fail("entry count " + std::to_string(count) + " does not fit the file");
    PrefsMap entries;
    std::size_t at = HEADER_SIZE;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (body - at < MIN_ENTRY_SIZE) return fail("truncated entry");
        const std::uint32_t keySize = getU32(bytes, at);
        at += 4;
        if (body - at - 4 < keySize) return fail("truncated entry");
        std::string key(bytes.substr(at, keySize));
        at += keySize;
        const int value = static_cast<int>(getU32(bytes, at));
        at += 4;
        if (!entries.emplace(std::move(key), value).second) return fail("duplicate key");
    }
    if (at != body) return fail("unexpected bytes after the entries");
    out = std::move(entries);
    return true;
}

} // namespace eng
