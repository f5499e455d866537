/*
 * Uploads objects by HTTP PUT, one at a time, on a single worker thread. PutObjectAsync checks the
 * names and the size and queues a Job; the worker takes jobs in order, signs and sends each with
 * libcurl, and passes the result to the job's completion on that same thread. The mutex guards the
 * queue and the in-flight count, while stopping is atomic so that libcurl's progress callback can
 * read it without the lock. Destroying the client aborts the transfer under way, fails what is
 * still queued and waits for the worker to end.
 */
#include "framework/storage/StorageClient.h"

#include <curl/curl.h>
#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <nettle/md5.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

namespace Vorlin::Storage {

namespace {

// Used both in the signed text and in the request header, which have to agree.
constexpr const char* kContentType = "application/octet-stream";
// The service's reply is only read for the error text.
constexpr std::size_t kMaxReplyBytes = 4096;
constexpr std::size_t kErrorBodyChars = 200;

// Plain ASCII ranges, so the outcome does not depend on the locale as std::isalnum would.
bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool AllAlnum(std::string_view s) {
    for (char c : s)
        if (!IsAlnum(c)) return false;
    return true;
}

// The raw length includes the padding but no terminator: a 16-byte MD5 gives 24 characters, a
// 20-byte SHA-1 gives 28.
std::string Base64(const std::uint8_t* data, std::size_t size) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(size), '\0');
    base64_encode_raw(out.data(), size, data);
    return out;
}

// Empty segments, "." and ".." would be folded by some servers into another key.
bool IsNameableKey(std::string_view key) {
    if (key.empty()) return false;
    std::size_t start = 0;
    // Running while start equals the size is what catches a trailing slash: for "a/" the second
    // round starts at 2, finds an empty part and refuses the key.
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('/', start), key.size());
        const std::string_view part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

struct Job {
    std::string bucket;
    std::string key;
    std::vector<std::uint8_t> bytes;
    StorageClient::Completion done;
    std::string refusal;  // set: completes with this error and no transfer
};

// Keeps the first kMaxReplyBytes and drops the rest, yet reports the full count, because libcurl
// takes a smaller one as a write error and fails the transfer. With 4000 bytes held and 1000
// arriving, 96 are kept.
std::size_t CollectReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto* reply = static_cast<std::string*>(user);
    const std::size_t n = size * count;
    if (reply->size() < kMaxReplyBytes) reply->append(data, std::min(n, kMaxReplyBytes - reply->size()));
    return n;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Put turns
// into its own error text.
int AbortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

void PutObjectResult::Finish() const {
    if (!m_error.empty()) throw StorageError(m_error);
}

// Returns an empty string when the settings are usable. The messages name the setting but never
// repeat its value, since they end up in an exception.
std::string StorageCredentials::Check() const {
    if (endpoint.rfind("http://", 0) != 0 && endpoint.rfind("https://", 0) != 0)
        return "the storage endpoint setting is not an http or https address";
    if (accessKeyId.size() != 24 || !AllAlnum(accessKeyId))
        return "the storage access key id setting is not 24 letters and digits";
    if (accessKeySecret.size() != 30 || !AllAlnum(accessKeySecret))
        return "the storage access key secret setting is not 30 letters and digits";
    return {};
}

struct StorageClient::Impl {
    // Set before the worker starts and not changed afterwards, so Put reads them without the lock.
    StorageCredentials credentials;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    int inFlight = 0;
    std::atomic<bool> stopping{false};
    std::thread worker;

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // The condition is tested before sleeping and after each wake-up, so a job queued
                // while the worker was busy is not missed.
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                // Stopping wins over a queue that still holds jobs; those are completed with an
                // error after the loop.
                if (stopping) break;
                job = std::move(queue.front());
                queue.pop_front();
                // Raised under the same lock as the pop, so Pending() never sees a job that is in
                // neither place.
                ++inFlight;
            }
            // The transfer and the completion run without the lock, so other threads can go on
            // queueing and a completion may itself call PutObjectAsync or Pending(). The count
            // drops only after the completion, which therefore still sees its own job as pending.
            PutObjectResult result(job.key, job.refusal.empty() ? Put(job) : job.refusal);
            Complete(job, result);
            std::lock_guard lock(mutex);
            --inFlight;
        }
        // Abandoned puts still end exactly once.
        std::deque<Job> left;
        {
            std::lock_guard lock(mutex);
            left.swap(queue);
        }
        for (Job& job : left)
            Complete(job, PutObjectResult(job.key, "storage client closed before the upload started"));
    }

    static void Complete(Job& job, const PutObjectResult& result) {
        if (!job.done) return;
        try {
            job.done(result);
        } catch (...) {
            // A completion has nobody to report to; the worker must keep serving the queue.
        }
    }

    // Returns an empty string for success and otherwise the error text, which becomes the result's
    // error unchanged.
    std::string Put(const Job& job) {
        CURL* curl = curl_easy_init();
        if (!curl) return "could not start an HTTP transfer";
        const std::string contentMd5 = ContentMd5(job.bytes);
        // Taken once and used for both the signature and the Date header; two readings of the
        // clock could differ by a second and spoil the signature.
        const std::string date = HttpDate(static_cast<long long>(std::time(nullptr)));
        const std::string signature =
            Sign(credentials.accessKeySecret,
                 StringToSign("PUT", contentMd5, kContentType, date, job.bucket, job.key));
        // The URL carries the percent-encoded names, while the signature above covers them as they
        // stand.
        const std::string url = credentials.endpoint + "/" + EncodeKey(job.bucket) + "/" + EncodeKey(job.key);

        curl_slist* headers = nullptr;
        // The bare "Expect:" removes the header libcurl may add for larger bodies, which would
        // make it wait for a go-ahead first. curl_slist_append copies each string, so the
        // temporaries may go.
        for (const std::string& h :
             {"Date: " + date, "Content-MD5: " + contentMd5, std::string("Content-Type: ") + kContentType,
              "Authorization: VORLIN " + credentials.accessKeyId + ":" + signature, std::string("Expect:")})
            headers = curl_slist_append(headers, h.c_str());
        std::string reply;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // POSTFIELDS alone would send a POST; this swaps the method and keeps the body. libcurl
        // does not copy that body, so the job has to live until the transfer ends, and the
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(job.bytes.data()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.bytes.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed, so a 301 reaches the status test below and is reported as
        // refused.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for its timeouts, which does not suit a worker thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectReply);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        // libcurl calls the progress function only when this is 0; without it a stop would have to
        // wait for the transfer to finish or time out.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopping);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);

        if (code == CURLE_ABORTED_BY_CALLBACK) return "storage client closed during the upload";
        // The URL holds the bucket and key only: the error texts may name them, never the credentials.
        if (code != CURLE_OK) return std::string("upload failed: ") + curl_easy_strerror(code);
        if (status < 200 || status >= 300) {
            std::string text = "upload refused: HTTP " + std::to_string(status);
            if (!reply.empty()) text += " " + reply.substr(0, kErrorBodyChars);
            return text;
        }
        return {};
    }
};

StorageClient::StorageClient(StorageCredentials credentials) : m_impl(std::make_unique<Impl>()) {
    // Checked before the thread exists, so a bad setting throws with nothing to stop.
    if (std::string why = credentials.Check(); !why.empty()) throw std::invalid_argument(why);
    // Put adds its own slash after the endpoint.
    while (!credentials.endpoint.empty() && credentials.endpoint.back() == '/')
        credentials.endpoint.pop_back();
    m_impl->credentials = std::move(credentials);
    // Started last, once the credentials are in place. It captures the heap-held Impl, whose
    // address stays the same for the client's life.
    m_impl->worker = std::thread([impl = m_impl.get()] { impl->Run(); });
}

StorageClient::~StorageClient() {
    {
        std::lock_guard lock(m_impl->mutex);
        // Set under the mutex so that it cannot slip in between the worker's test and its sleep,
        // where the wake-up would be lost.
        m_impl->stopping = true;
    }
    m_impl->wake.notify_all();
    // The worker uses Impl until it returns, so it has to be joined before the members go.
    // Completions run on that thread, so none of them may destroy the client.
    if (m_impl->worker.joinable()) m_impl->worker.join();
}

void StorageClient::PutObjectAsync(std::string bucket, std::string key, std::vector<std::uint8_t> bytes,
                                   Completion done) {
    std::string refusal;
    // A slash in the bucket would shift part of its name into the key.
    if (!IsNameableKey(bucket) || bucket.find('/') != std::string::npos)
        refusal = "storage bucket name is empty or not a single name";
    else if (!IsNameableKey(key))
        refusal = "storage key " + key + " has an empty, '.' or '..' segment";
    else if (bytes.size() > kMaxObjectBytes)
        refusal = "object " + key + " is larger than " + std::to_string(kMaxObjectBytes) + " bytes";
    // A refused job needs only its names, so its data is not held while it waits in the queue.
    if (!refusal.empty()) bytes.clear();
    // Refusals go through the queue too, so every completion runs on the worker thread.
    std::lock_guard lock(m_impl->mutex);
    m_impl->queue.push_back(
        Job{std::move(bucket), std::move(key), std::move(bytes), std::move(done), std::move(refusal)});
    m_impl->wake.notify_one();
}

int StorageClient::Pending() const {
    std::lock_guard lock(m_impl->mutex);
    return static_cast<int>(m_impl->queue.size()) + m_impl->inFlight;
}

std::string StorageClient::StringToSign(std::string_view method, std::string_view contentMd5,
                                        std::string_view contentType, std::string_view date,
                                        std::string_view bucket, std::string_view key) {
    std::string s;
    // The extra 8 leaves room for the separators, four newlines and two slashes.
    s.reserve(method.size() + contentMd5.size() + contentType.size() + date.size() + bucket.size() +
              key.size() + 8);
    s.append(method).append("\n").append(contentMd5).append("\n").append(contentType).append("\n");
    s.append(date).append("\n/").append(bucket).append("/").append(key);
    return s;
}

// HMAC-SHA1 of the text under the secret, in Base64: 28 characters whatever the input length.
std::string StorageClient::Sign(std::string_view secret, std::string_view text) {
    hmac_sha1_ctx ctx;
    hmac_sha1_set_key(&ctx, secret.size(), reinterpret_cast<const std::uint8_t*>(secret.data()));
    hmac_sha1_update(&ctx, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    hmac_sha1_digest(&ctx, sizeof digest, digest);
    return Base64(digest, sizeof digest);
}

std::string StorageClient::ContentMd5(const std::vector<std::uint8_t>& bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), bytes.data());
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return Base64(digest, sizeof digest);
}

// The name tables keep the day and month in English whatever the locale, and gmtime_r writes to a
// local tm, so threads do not share a buffer. tm_year counts from 1900, so 100 prints as 2000.
std::string StorageClient::HttpDate(long long unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday % 7], tm.tm_mday,
                  kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string StorageClient::EncodeKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    // Read as unsigned so that bytes above 127 shift to a table index from 0 to 15. A space
    // becomes %20 and the two UTF-8 bytes C3 A9 become %C3%A9, while slashes stay so that the key
    // keeps its path segments.
    for (unsigned char c : key) {
        if (IsAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace Vorlin::Storage
