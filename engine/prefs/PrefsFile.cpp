/*
 * Turns a map of integers into one checksummed byte string and back. Encoding adds up the exact
 * size first, then fills the buffer through a moving pointer and seals it with the CRC of all that
 * precedes the trailer. Decoding tests size, magic, version and checksum before it uses the count
 * or a key length, and builds a local map that reaches the caller only once the entries end
 * exactly at the trailer.
 */
#include "engine/prefs/PrefsFile.h"

#include <algorithm>
#include <array>

namespace eng {
namespace {

constexpr std::string_view MAGIC = "TWPF";
// Key length prefix plus value: the least room one entry can take.
constexpr std::size_t MIN_ENTRY_SIZE = 8;

// Slicing-by-8 tables: save() checksums on the caller's thread, so eight bytes per step matter.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeCrcTables() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // t[k][i] is the effect of byte i followed by k zero bytes, which lets crc32() look up eight
    // bytes separately and XOR the results.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr auto CRC = makeCrcTables();

std::uint32_t getU32(const char* p) {
    std::uint32_t v = 0;
    // Without the unsigned char cast, a byte of 0x80 or more could sign-extend and overwrite the
    // higher bytes.
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

std::uint32_t getU32(std::string_view bytes, std::size_t at) {
    return getU32(bytes.data() + at);
}

char* putU32(char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

std::uint32_t PrefsFile::crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        // The running CRC overlaps only the first four bytes. The first byte has seven more behind
        // it, so it uses CRC[7]; the last uses CRC[0].
        const std::uint32_t lo = getU32(p) ^ c;
        const std::uint32_t hi = getU32(p + 4);
        c = CRC[7][lo & 0xFF] ^ CRC[6][(lo >> 8) & 0xFF] ^ CRC[5][(lo >> 16) & 0xFF] ^ CRC[4][lo >> 24] ^
            CRC[3][hi & 0xFF] ^ CRC[2][(hi >> 8) & 0xFF] ^ CRC[1][(hi >> 16) & 0xFF] ^ CRC[0][hi >> 24];
    }
    for (; n > 0; --n, ++p)
        c = CRC[0][(c ^ static_cast<unsigned char>(*p)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string PrefsFile::encode(const PrefsMap& entries) {
    std::size_t size = HEADER_SIZE + TRAILER_SIZE;
    for (const auto& entry : entries)
        size += MIN_ENTRY_SIZE + entry.first.size();
    // The writes below are unchecked, so this sum must match them exactly: an empty map takes 16
    // bytes, one four-byte key 28.
    std::string out(size, '\0');
    char* p = out.data();
    p = std::copy(MAGIC.begin(), MAGIC.end(), p);
    p = putU32(p, VERSION);
    p = putU32(p, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        p = putU32(p, static_cast<std::uint32_t>(key.size()));
        p = std::copy(key.begin(), key.end(), p);
        p = putU32(p, static_cast<std::uint32_t>(value));
    }
    putU32(p, crc32(std::string_view(out).substr(0, size - TRAILER_SIZE)));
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
    // Bounds the loop before it starts: in a 28-byte file body is 24, and (24 - 12) / 8 allows one
    // entry, so a count of 2 is refused.
    if (count > (body - HEADER_SIZE) / MIN_ENTRY_SIZE)
        return fail("entry count " + std::to_string(count) + " does not fit the file");
    PrefsMap entries;
    std::size_t at = HEADER_SIZE;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (body - at < MIN_ENTRY_SIZE) return fail("truncated entry");
        const std::uint32_t keySize = getU32(bytes, at);
        at += 4;
        // At least four bytes remain after the length, so the subtraction cannot wrap, while
        // adding a huge keySize to at could.
        if (body - at - 4 < keySize) return fail("truncated entry");
        std::string key(bytes.substr(at, keySize));
        at += keySize;
        // Undoes the cast in encode(), so -1 travels as four 0xFF bytes and comes back as -1.
        const int value = static_cast<int>(getU32(bytes, at));
        at += 4;
        // Keys come in the order encode() writes them, so a file has one form only: decoding and
        // encoding again gives back the same bytes. A repeated key is out of order too.
        if (!entries.empty() && !(entries.rbegin()->first < key))
            return fail(entries.rbegin()->first == key ? "duplicate key" : "keys out of order");
        // The order check has proved that this key belongs last, so the end hint spares a tree
        // search.
        entries.emplace_hint(entries.end(), std::move(key), value);
    }
    if (at != body) return fail("unexpected bytes after the entries");
    out = std::move(entries);
    return true;
}

} // namespace eng
