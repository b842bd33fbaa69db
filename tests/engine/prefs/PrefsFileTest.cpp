/*
 * Pins the preferences file format down to the byte, encoding a fixed map and decoding the same
 * bytes back, and checks the checksum against known CRC-32 values.
 */
#include "engine/prefs/PrefsFile.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using eng::PrefsFile;
using eng::PrefsMap;

// Saves from earlier builds must keep loading: these bytes are the format, not an example of it.
TEST(PrefsFileFormat, EncodesTheFixedLayoutAndReadsItBack) {
    const char golden[] = "\x54\x57\x50\x46\x01\x00\x00\x00\x02\x00\x00\x00"
                          "\x00\x00\x00\x00\xfe\xff\xff\xff"
                          "\x01\x00\x00\x00\x61\x01\x00\x00\x00"
                          "\x64\x17\x7e\xbe";
    // The length is passed because the bytes include NULs; the 1 takes off the literal's own
    // terminator.
    const std::string bytes(golden, sizeof golden - 1);
    const PrefsMap entries = {{"a", 1}, {"", -2}};
    EXPECT_TRUE(PrefsFile::encode(entries) == bytes);
    PrefsMap decoded;
    std::string why;
    ASSERT_TRUE(PrefsFile::decode(bytes, decoded, why)) << why;
    EXPECT_EQ(decoded, entries);
}

TEST(PrefsFileFormat, ChecksumIsStandardCrc32) {
    // 768 bytes in which each byte value comes three times, so values above 127 are covered too.
    std::string allBytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            allBytes.push_back(static_cast<char>(b));
    EXPECT_EQ(PrefsFile::crc32(""), 0u);
    // The well-known CRC-32 check value for these nine digits.
    EXPECT_EQ(PrefsFile::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(PrefsFile::crc32(allBytes), 0xB0C0DF2Au);
}

} // namespace
