// The object-storage client on its own: the signature's parts, refused names, puts against the loopback
// storage peer, and a client that goes away with puts outstanding.
#include "framework/storage/StorageClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "peers/HttpPeer.h"
#include "peers/ObjectStoragePeer.h"
#include "support/Bytes.h"

using Vorlin::Storage::PutObjectResult;
using Vorlin::Storage::StorageClient;
using Vorlin::Storage::StorageCredentials;

namespace {

// Well-formed values: 24 letters and digits here and 30 for the secret. The credentials test shows
// that one character fewer is refused.
constexpr const char* kKeyId = "AbIsAyXaMnTsAsRxUoCeHl82";
constexpr const char* kSecret = "S3cretS3cretS3cretS3cretS3cre0";

using vtest::Bytes;

// Collects completions from the worker thread.
struct Results {
    // Guards done and threads, which the worker writes. The tests read them without it only once
    // the completions they expect have arrived or the client is gone.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::string>> done;  // key, error ("" when stored)
    std::vector<std::thread::id> threads;

    // The callback holds a pointer to this object, so a Results must outlive the client that uses
    // it. The tests declare it first, since locals are destroyed in reverse order.
    StorageClient::Completion Callback() {
        return [this](const PutObjectResult& r) {
            std::string error;
            try {
                // Finish returns normally for a stored object and throws StorageError otherwise.
                // Catching it here turns the failure into text and keeps it from escaping on the
                // worker thread.
                r.Finish();
            } catch (const Vorlin::Storage::StorageError& e) {
                error = e.what();
            }
            std::lock_guard lock(mutex);
            done.emplace_back(r.Key(), error);
            threads.push_back(std::this_thread::get_id());
            changed.notify_all();
        };
    }
    bool WaitFor(size_t n, double seconds = 10) {
        std::unique_lock lock(mutex);
        // The predicate covers completions that came before the wait as well as spurious wake-ups.
        // The count is a running total, not the number of new ones, and false means the time ran
        // out.
        return changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                [&] { return done.size() >= n; });
    }
};

}  // namespace

TEST(StorageClientTest, SignatureParts) {
    // RFC 2202, HMAC-SHA1 test case 2, in Base64.
    EXPECT_EQ(StorageClient::Sign("Jefe", "what do ya want for nothing?"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    // An empty body still has a digest, the MD5 of no bytes, so empty objects are signed like
    // others.
    EXPECT_EQ(StorageClient::ContentMd5({}), "1B2M2Y8AsgTpgAmY7PhCfg==");
    EXPECT_EQ(StorageClient::HttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    // The key goes into the signed text unencoded: the space in "a/b c" stays, though the same key
    // is percent-encoded by EncodeKey.
    EXPECT_EQ(StorageClient::StringToSign("PUT", "md5", "type", "date", "bucket", "a/b c"),
              "PUT\nmd5\ntype\ndate\n/bucket/a/b c");
    // Slashes stay as separators and "_-.~" stay as they are. The space becomes %20, the two UTF-8
    // bytes of the umlaut are encoded one by one, and the percent sign itself becomes %25.
    EXPECT_EQ(StorageClient::EncodeKey("a b/\xC3\xBC/x%_-.~"), "a%20b/%C3%BC/x%25_-.~");
}

TEST(StorageClientTest, CredentialsAreCheckedWithoutNamingTheirValues) {
    const struct {
        StorageCredentials c;
        const char* why;  // a part of the reason, or "" when usable
    } cases[] = {
        {{"http://127.0.0.1:1", kKeyId, kSecret}, ""},
        {{"https://storage.test", kKeyId, kSecret}, ""},
        {{"ftp://storage.test", kKeyId, kSecret}, "endpoint"},
        {{"", kKeyId, kSecret}, "endpoint"},
        {{"http://s", "AbIsAyXaMnTsAsRxUoCeHl8", kSecret}, "key id"},
        {{"http://s", "AbIsAyXaMnTsAsRxUoCeHl8!", kSecret}, "key id"},
        {{"http://s", kKeyId, "S3cretS3cretS3cretS3cretS3cre"}, "key secret"},
        {{"http://s", kKeyId, "S3cretS3cretS3cretS3cretS3cr /"}, "key secret"},
    };
    // Each refused row breaks one rule only: another scheme, an empty endpoint, a key id of 23
    // characters or with "!", a secret of 29 characters or with a space and a slash.
    for (const auto& c : cases) {
        const std::string why = c.c.Check();
        if (*c.why == '\0') {
            EXPECT_EQ(why, "") << c.c.endpoint;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            // The reason may end up in a log, so it must name the field without quoting the id or
            // the secret.
            EXPECT_EQ(why.find(c.c.accessKeyId), std::string::npos);
            EXPECT_EQ(why.find(c.c.accessKeySecret), std::string::npos);
            // The constructor applies the same check, so no client can exist with credentials that
            // Check refuses.
            EXPECT_THROW(StorageClient client(c.c), std::invalid_argument);
        }
    }
}

TEST(StorageClientTest, PutsAreSignedAndCompleteOnTheWorkerThread) {
    vtest::ObjectStoragePeer peer(kKeyId, kSecret);
    Results results;
    {
        // The added slash shows that an endpoint ending in one still leads to the right object
        // names. The client's scope ends before the results are read, so the worker is finished by
        // then.
        StorageClient client({peer.BaseUrl() + "/", kKeyId, kSecret});
        client.PutObjectAsync("bucket", "Pelk/dir with space/\xC3\xBC.bin", Bytes("payload"),
                              results.Callback());
        client.PutObjectAsync("bucket", "empty", {}, results.Callback());
        ASSERT_TRUE(results.WaitFor(2));
    }
    ASSERT_EQ(results.done.size(), 2u);
    for (const auto& [key, error] : results.done)
        EXPECT_EQ(error, "") << key;
    // Completions must not run on the thread that called PutObjectAsync.
    for (const auto& id : results.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    const auto objects = peer.Objects();
    // The peer stores the name decoded, so the encoding in the URL has to round-trip to the
    // original key.
    EXPECT_EQ(objects.at("bucket/Pelk/dir with space/\xC3\xBC.bin"), "payload");
    EXPECT_EQ(objects.at("bucket/empty"), "");
}

TEST(StorageClientTest, RefusalsAndFailuresCompleteWithAnError) {
    vtest::ObjectStoragePeer peer(kKeyId, kSecret);
    Results results;
    // The secret is well-formed, so the client accepts it and the refusal comes from the peer's
    // signature check.
    StorageClient wrongSecret({peer.BaseUrl(), kKeyId, "0therS3cret0therS3cret0therS3c"});
    StorageClient client({peer.BaseUrl(), kKeyId, kSecret});
    wrongSecret.PutObjectAsync("bucket", "k", Bytes("x"), results.Callback());
    // Waiting here before the other client is used fixes this completion as done[0].
    ASSERT_TRUE(results.WaitFor(1));
    EXPECT_EQ(results.done[0].second, "upload refused: HTTP 403 signature mismatch");

    // Names the service could fold into other keys never leave the client.
    for (const auto& [bucket, key] : std::vector<std::pair<std::string, std::string>>{{"bucket", ""},
                                                                                      {"bucket", "a//b"},
                                                                                      {"bucket", "../x"},
                                                                                      {"bucket", "a/./b"},
                                                                                      {"", "k"},
                                                                                      {"a/b", "k"}})
        client.PutObjectAsync(bucket, key, Bytes("x"), results.Callback());
    // One earlier completion plus six refused names: an empty key, an empty segment, "..", ".", an
    // empty bucket and a bucket with a slash.
    ASSERT_TRUE(results.WaitFor(7));
    for (size_t i = 1; i < 7; ++i)
        EXPECT_NE(results.done[i].second, "") << results.done[i].first;
    // Still only the wrongly signed put, so the six names were refused before a request was sent.
    EXPECT_EQ(peer.TotalRequests(), 1);

    peer.FailNext(1, 503);
    client.PutObjectAsync("bucket", "k", Bytes("x"), results.Callback());
    ASSERT_TRUE(results.WaitFor(8));
    // The error carries both the status and the text of the reply.
    EXPECT_EQ(results.done[7].second, "upload refused: HTTP 503 injected failure");
}

TEST(StorageClientTest, ClosingWithPutsOutstandingEndsEachOnceAndPromptly) {
    vtest::HttpPeer stalled;
    stalled.Fallback([](const vtest::PeerRequest&) {
        vtest::PeerResponse r;
        // Far longer than the 10 seconds allowed below, so waiting for a reply cannot pass the
        // test.
        r.delaySeconds = 60;
        return r;
    });
    ASSERT_TRUE(stalled.Start());
    Results results;
    const auto start = std::chrono::steady_clock::now();
    {
        StorageClient client({stalled.BaseUrl(), kKeyId, kSecret});
        for (int i = 0; i < 3; ++i)
            client.PutObjectAsync("bucket", "k" + std::to_string(i), Bytes("x"), results.Callback());
        // Let the first transfer begin.
        for (int i = 0; i < 500 && stalled.TotalRequests() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The time includes up to about one second of polling for the first request (500 rounds of 2
    // ms). The rest is the client's destructor, which must cut off the stalled transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // There is no WaitFor: the destructor returns only after every completion has run. Exactly
    // three entries means that the running put and the waiting ones each ended once.
    ASSERT_EQ(results.done.size(), 3u);
    for (const auto& [key, error] : results.done)
        EXPECT_NE(error.find("storage client closed"), std::string::npos) << key << ": " << error;
    stalled.Stop();
}
