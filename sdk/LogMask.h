// What of a request, a reply or a result message may reach the console.
#pragma once

#include <string>
#include <string_view>

namespace Sdk {

/// Masks JSON texts before they are logged: the values of the session-token members ("token", "tokenid",
/// "Tokenid"), of the personal-data members ("name", "idNum", "tel", "vcode", "pi") and of the game's id
/// ("gameid", "Gameid", a build setting), at any depth, and every text under "data" (the encrypted replies)
/// read kMask. A text that is not JSON is shown by its
/// length only ("(not JSON, 12 bytes)"), so nothing unparsed ever reaches the log.
class LogMask {
public:
    static constexpr const char* kMask = "***";
    static std::string Mask(std::string_view text);
};

}  // namespace Sdk
