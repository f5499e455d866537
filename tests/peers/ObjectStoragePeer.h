// A loopback object-storage service: signed PUTs of objects into buckets, kept in memory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "peers/HttpPeer.h"

namespace vtest {

/// PUT "/<bucket>/<key>" stores the body when the request is signed with the peer's key pair:
///
///   Authorization: "VORLIN " + key id + ":" + Base64(HMAC-SHA1(secret, text)), where text is
///   "PUT\n" + Content-MD5 + "\n" + Content-Type + "\n" + Date + "\n/" + bucket + "/" + key
///
/// and Content-MD5 is the Base64 MD5 of the body and Date lies within 15 minutes of the peer's clock.
/// Answers 200 when stored, 400 for a malformed request, 403 for a wrong key id, signature or date (the
/// reason is in the body and in Refusals()). GET "/<bucket>/<key>" answers a stored object. Its crypto is
/// its own (OpenSSL), not the client's. Started by the constructor on 127.0.0.1 at an ephemeral port.
class ObjectStoragePeer : public HttpPeer {
public:
    ObjectStoragePeer(std::string accessKeyId, std::string accessKeySecret);
    ~ObjectStoragePeer() override;

    /// Objects stored so far: "bucket/key" -> bytes.
    std::map<std::string, std::string> Objects() const;
    /// Why each refused request was refused, oldest first.
    std::vector<std::string> Refusals() const;
    /// The next `times` well-signed puts answer `status` instead of storing.
    void FailNext(int times, int status = 500);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace vtest
