// The object-storage client: uploads diagnostic files (a package the scripts found damaged) to a bucket.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlin::Storage {

/// A put that did not store the object: the transfer failed, the service refused it (its status line and
/// body, cut short), or the client went away first.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The outcome of one asynchronous put, handed to its completion on the client's worker thread.
class PutObjectResult {
public:
    PutObjectResult() = default;
    PutObjectResult(std::string key, std::string error) : m_key(std::move(key)), m_error(std::move(error)) {}
    /// Ends the put: returns when the object was stored, throws StorageError otherwise.
    void Finish() const;
    bool Ok() const { return m_error.empty(); }
    const std::string& Key() const { return m_key; }

private:
    std::string m_key;
    std::string m_error;
};

/// The service's address and the key pair that signs its requests. These come from settings and are never
/// logged (not even the endpoint: it may carry an account name).
struct StorageCredentials {
    std::string endpoint;         ///< http:// or https:// base address, without a trailing "/"
    std::string accessKeyId;      ///< 24 letters and digits
    std::string accessKeySecret;  ///< 30 letters and digits

    /// Empty when usable; otherwise why not (naming the setting, never its value).
    std::string Check() const;
};

/// Puts objects with HTTP PUT to endpoint + "/" + bucket + "/" + key (each key segment percent-encoded),
/// signed by the access key pair:
///
///   Date:          RFC 1123 time (GMT)
///   Content-MD5:   Base64 of the body's MD5
///   Content-Type:  application/octet-stream
///   Authorization: "VORLIN " + accessKeyId + ":" + Base64(HMAC-SHA1(accessKeySecret, StringToSign(...)))
///
/// Transfers run one at a time on the client's own worker thread (libcurl), each bounded by
/// kTimeoutSeconds; completions run on that thread, so they must only touch thread-safe state (the log).
/// Destroying the client abandons the transfer in flight and the queue (their completions report a
/// StorageError) and joins the thread.
class StorageClient {
public:
    using Completion = std::function<void(const PutObjectResult&)>;
    /// Whole-transfer limit of one put, in seconds.
    static constexpr long kTimeoutSeconds = 30;
    /// Largest body accepted for one put, in bytes (1 GiB).
    static constexpr std::size_t kMaxObjectBytes = std::size_t{1} << 30;

    /// Throws std::invalid_argument (naming the setting at fault, never a value) when the credentials are
    /// not usable.
    explicit StorageClient(StorageCredentials credentials);
    ~StorageClient();
    StorageClient(const StorageClient&) = delete;
    StorageClient& operator=(const StorageClient&) = delete;

    /// Queues a put of `bytes` under `key` in `bucket`; `done` (may be empty) runs once on the worker
    /// thread. A bucket or key the service could not name (empty, or a key with an empty, "." or ".."
    /// segment) and a body over kMaxObjectBytes complete with a StorageError without a transfer.
    void PutObjectAsync(std::string bucket, std::string key, std::vector<std::uint8_t> bytes,
                        Completion done);

    /// Puts queued or in flight.
    int Pending() const;

    /// The text that the signature covers: method, Content-MD5, Content-Type and Date, each followed by
    /// "\n", then "/" + bucket + "/" + key (not encoded).
    static std::string StringToSign(std::string_view method, std::string_view contentMd5,
                                    std::string_view contentType, std::string_view date,
                                    std::string_view bucket, std::string_view key);
    /// Base64 of HMAC-SHA1(secret, text).
    static std::string Sign(std::string_view secret, std::string_view text);
    /// Base64 of the MD5 of `bytes`.
    static std::string ContentMd5(const std::vector<std::uint8_t>& bytes);
    /// `unixSeconds` as an RFC 1123 date ("Sun, 06 Nov 1994 08:49:37 GMT").
    static std::string HttpDate(long long unixSeconds);
    /// Every key segment percent-encoded (RFC 3986 unreserved characters kept), "/" kept between them.
    static std::string EncodeKey(std::string_view key);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Vorlin::Storage
