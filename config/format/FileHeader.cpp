/*
 * Checks the header fields in file order and then compares the MD5 of the body with the stored
 * one. ReadHeader does both steps; a caller of ReadHeaderFields gets the stored digest back and
 * has to take DigestedBody before reading on, because the covered bytes start at the reader's
 * current position.
 */
#include "config/format/FileHeader.h"

#include "config/format/FileReader.h"
#include "framework/io/Hash.h"

namespace table {

HeaderResult ReadHeaderFields(FileReader& reader, std::optional<std::string_view> expectedBuildId,
                              std::string& storedDigest) {
    if (reader.ReadString() != kFileMagic) return HeaderResult::InvalidTag;
    if (reader.ReadInt32() != kFormatVersion) return HeaderResult::InvalidVersion;
    const std::string buildId = reader.ReadString();
    // The id is read even when none is expected, because the digest string comes after it.
    if (expectedBuildId && buildId != *expectedBuildId) return HeaderResult::InvalidType;
    storedDigest = reader.ReadString();
    return HeaderResult::OK;
}

HeaderResult ReadHeader(FileReader& reader, std::optional<std::string_view> expectedBuildId) {
    std::string stored;
    const HeaderResult fields = ReadHeaderFields(reader, expectedBuildId, stored);
    if (fields != HeaderResult::OK) return fields;
    // The digests are compared as text, so one stored in uppercase hexadecimal fails.
    if (Md5Hex(DigestedBody(reader)) != stored) return HeaderResult::InvalidData;
    return HeaderResult::OK;
}

std::span<const std::uint8_t> DigestedBody(const FileReader& reader) {
    // The digest covers every byte after the digest string up to the end of the file, whatever the bound.
    return reader.Data().subspan(reader.Position());
}

const char* HeaderResultName(HeaderResult result) {
    switch (result) {
        case HeaderResult::OK:
            return "OK";
        case HeaderResult::InvalidTag:
            return "InvalidTag";
        case HeaderResult::InvalidVersion:
            return "InvalidVersion";
        case HeaderResult::InvalidType:
            return "InvalidType";
        case HeaderResult::InvalidData:
            return "InvalidData";
    }
    return "Unknown";
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
    return Vorlin::Hash::MD5Sum(bytes);
}

}  // namespace table
