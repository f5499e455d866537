#include "config/format/FileHeader.h"

#include "config/format/FileReader.h"
#include "framework/io/Hash.h"

namespace table {

HeaderResult ReadHeader(FileReader& reader, std::optional<std::string_view> expectedBuildId) {
    if (reader.ReadString() != kFileMagic) return HeaderResult::InvalidTag;
    if (reader.ReadInt32() != kFormatVersion) return HeaderResult::InvalidVersion;
    const std::string buildId = reader.ReadString();
    if (expectedBuildId && buildId != *expectedBuildId) return HeaderResult::InvalidType;
    const std::string stored = reader.ReadString();
    // The digest covers every byte after the digest string up to the end of the file, whatever the bound.
    const std::size_t bodyStart = reader.Position();
    const auto body = reader.Data().subspan(bodyStart);
    if (Md5Hex(body) != stored) return HeaderResult::InvalidData;
    return HeaderResult::OK;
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
