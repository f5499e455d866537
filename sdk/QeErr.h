// The records that travel between the channel SDK, the account login and the scripts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Sdk {

/// Sdk.QeErr: a failure record. Serialised as a JSON object of its public fields, base-class fields first,
/// then in declaration order; all texts, empty by default.
class QeErr {
public:
    QeErr() = default;
    explicit QeErr(std::string errMsg) : errMsg(std::move(errMsg)) {}
    virtual ~QeErr() = default;

    std::string errMsg;

    /// The record's JSON text ({"errMsg":""} for a default record).
    virtual std::string ToJson() const;
};

/// Sdk.QeUserInfo: the channel's user record, handed to the account login and back to the scripts. Keys in
/// order: "errMsg", "userId", "userName", "qeUid", "token", "email", "extInfo".
class QeUserInfo : public QeErr {
public:
    QeUserInfo() = default;

    std::string userId;
    std::string userName;
    std::string qeUid;
    std::string token;
    std::string email;
    std::string extInfo;

    std::string ToJson() const override;
    /// Reads a record from a JSON object: missing keys (and null ones) read empty, numbers and booleans read
    /// as their JSON text, other members are ignored. None when the text is not a JSON object.
    static std::optional<QeUserInfo> FromJson(std::string_view json);
};

}  // namespace Sdk
