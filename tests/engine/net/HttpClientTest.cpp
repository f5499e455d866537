/*
 * Sends real requests from the client to servers started inside the test process and checks what
 * the callback is told. A response arrives only while the client is polled, so the tests either go
 * through Fetch, which polls until the callback has run, or poll by hand to look at the states in
 * between. The fixture serves a temporary folder under /v1, and faults set on a path make the
 * server stall, cut, fail or alter what it sends. The TLS test stands apart from the fixture,
 * since it needs a peer with its own certificate.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/net/NetworkPoll.h"
#include "peers/ContentServer.h"
#include "peers/HttpPeer.h"
#include "peers/TestCertificate.h"
#include "support/TempDir.h"

namespace {

using namespace engine;
using vtest::ContentFault;

// Polls until the request reports (bounded), as the frame loop would.
std::optional<HttpResponse> Fetch(HttpClient& client, HttpRequest request, double limitSeconds = 10) {
    std::optional<HttpResponse> out;
    client.Send(std::move(request), [&](const HttpResponse& r) { out = r; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // The result stays empty if the limit passes first, so callers assert that it holds a value
    // before they read it.
    while (!out && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

std::string RandomBytes(size_t n) {
    // The fixed seed gives the same bytes in each run, and each call starts the sequence afresh. A
    // short result is therefore the beginning of a longer one.
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir.Path() / "a.txt", std::ios::binary) << "hello";
        // 3 MiB, or 3,145,728 bytes: large enough that the body arrives in several pieces and
        // exceeds the caps of 1024 bytes and 1 MiB used below.
        big = RandomBytes(3u << 20);
        std::ofstream(dir.Path() / "big.bin", std::ios::binary) << big;
        server.Mount("/v1", dir.Path());
    }

    // Members are destroyed in reverse order, so the server goes before the folder it serves.
    vtest::TempDir dir;
    std::string big;
    vtest::ContentServer server;
};

TEST_F(HttpClientTest, StatusBodyTimeOutAndTransportErrorsAreKeptApart) {
    server.SetFault("/v1/stall.txt", ContentFault::Stall(30));
    std::ofstream(dir.Path() / "stall.txt") << "late";
    server.SetFault("/v1/cut.bin", ContentFault::Truncate(1000));
    std::ofstream(dir.Path() / "cut.bin", std::ios::binary) << RandomBytes(5000);
    // The file does exist on disk, so the 404 for this path can only come from the fault.
    server.SetFault("/v1/gone.txt", ContentFault::NotFound());
    std::ofstream(dir.Path() / "gone.txt") << "hidden";

    // A port that nothing listens on: bind one, note it, close it.
    std::string deadUrl;
    {
        vtest::HttpPeer dead;
        ASSERT_TRUE(dead.Start());
        deadUrl = dead.BaseUrl("/x");
    }

    struct Case {
        const char* name;
        HttpRequest request;
        HttpResult result;
        long status;
        TransportError transport;
        const char* body;  // null: not checked
    };
    auto timed = [](std::string url, double t) { return HttpRequest::Get(std::move(url), t); };
    // The cap of 1024 bytes is far below the 3 MiB body, so the transfer must be broken off after
    // the status line has arrived.
    auto small = HttpRequest::Get(server.BaseUrl("/v1/big.bin"));
    small.maxBodyBytes = 1024;
    // The status tells how far a failed request came: 0 when no answer was received, 200 when the
    // head arrived and the body then failed. In the latter case the partial body is dropped, so
    // the text is empty. A 404 is a complete answer and keeps its body and no transport error.
    const Case cases[] = {
        {"ok", HttpRequest::Get(server.BaseUrl("/v1/a.txt")), HttpResult::Success, 200, TransportError::None,
         "hello"},
        {"missing", HttpRequest::Get(server.BaseUrl("/v1/nope")), HttpResult::ProtocolError, 404,
         TransportError::None, "not found"},
        {"not found fault", HttpRequest::Get(server.BaseUrl("/v1/gone.txt")), HttpResult::ProtocolError, 404,
         TransportError::None, "not found"},
        {"outside the folder", HttpRequest::Get(server.BaseUrl("/v1/%2e%2e/a.txt")),
         HttpResult::ProtocolError, 404, TransportError::None, nullptr},
        {"stall past the time-out", timed(server.BaseUrl("/v1/stall.txt"), 0.3), HttpResult::ConnectionError,
         0, TransportError::TimedOut, ""},
        {"cut short", HttpRequest::Get(server.BaseUrl("/v1/cut.bin")), HttpResult::ConnectionError, 200,
         TransportError::Truncated, ""},
        {"too large", small, HttpResult::ConnectionError, 200, TransportError::TooLarge, ""},
        {"refused", HttpRequest::Get(deadUrl, 5), HttpResult::ConnectionError, 0, TransportError::Connect,
         ""},
        {"other scheme", HttpRequest::Get("file:///etc/passwd"), HttpResult::ConnectionError, 0,
         TransportError::BadUrl, ""},
        {"not a URL", HttpRequest::Get("::::"), HttpResult::ConnectionError, 0, TransportError::BadUrl, ""},
    };
    // One client serves all the cases in turn, so a failed transfer must not spoil the next one.
    HttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Fetch(client, c.request);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->result, c.result);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->transportError, c.transport);
        if (c.body) {
            EXPECT_EQ(r->Text(), c.body);
        }
        // The error text is empty exactly when the request succeeded, for protocol and transport
        // failures alike.
        EXPECT_EQ(r->Error().empty(), c.result == HttpResult::Success) << r->Error();
        if (c.result == HttpResult::ProtocolError) {
            EXPECT_EQ(r->Error(), "HTTP/1.1 404 Not Found");
        }
    }
    EXPECT_EQ(client.PendingCount(), 0);
}

TEST_F(HttpClientTest, FailingKTimesThenServedAndAlteredBodiesArriveAsSent) {
    // The first two requests get 503 and the third gets the file. A server count of exactly 3
    // shows that the client does not retry by itself.
    server.SetFault("/v1/a.txt", ContentFault::Fail(2, 503));
    HttpClient client;
    for (int i = 0; i < 2; ++i) {
        auto r = Fetch(client, HttpRequest::Get(server.BaseUrl("/v1/a.txt")));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->result, HttpResult::ProtocolError);
        EXPECT_EQ(r->status, 503);
    }
    auto r = Fetch(client, HttpRequest::Get(server.BaseUrl("/v1/a.txt")));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Ok());
    EXPECT_EQ(r->Text(), "hello");
    EXPECT_EQ(server.RequestCount("/v1/a.txt"), 3);

    // The altered body has the right length and status, so the client reports success. Noticing a
    // changed byte is left to whoever uses the content.
    server.SetFault("/v1/big.bin", ContentFault::Alter());
    r = Fetch(client, HttpRequest::Get(server.BaseUrl("/v1/big.bin")));
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->Ok());
    ASSERT_EQ(r->body.size(), big.size());
    int differing = 0;
    for (size_t i = 0; i < big.size(); ++i)
        differing += static_cast<char>(r->body[i]) != big[i];
    EXPECT_EQ(differing, 1);
}

TEST_F(HttpClientTest, PostsFormsBodiesAndHeaders) {
    vtest::HttpPeer echo;
    echo.Route("POST", "/echo", [](const vtest::PeerRequest& req) {
        vtest::PeerResponse r;
        // The bars keep the parts apart, and a header that was not sent leaves its place empty, as
        // in the form post below, which has no X-Token.
        r.body = req.Header("Content-Type") + "|" + req.Header("X-Token") + "|" + req.body;
        r.headers = {{"X-Reply", "yes"}};
        return r;
    });
    ASSERT_TRUE(echo.Start());
    HttpClient client;

    HttpForm form;
    form.AddField("appVersion", "1.0.0");
    // A space becomes a plus sign, the reserved characters become %26, %3D and %2F, and the lone
    // byte 0xE4 is escaped as it is, without being read as UTF-8. An empty value keeps its name
    // and equals sign.
    form.AddField("uniqid", "a b&c=d/\xe4");
    form.AddField("openId", "");
    EXPECT_EQ(form.Encode(), "appVersion=1.0.0&uniqid=a+b%26c%3Dd%2F%E4&openId=");
    auto r = Fetch(client, HttpRequest::PostForm(echo.BaseUrl("/echo"), form, 5));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text(), "application/x-www-form-urlencoded||" + form.Encode());
    // The peer sent "X-Reply", so the lookup must ignore case.
    EXPECT_EQ(r->Header("x-reply"), "yes");

    // The length is given because the data begins with a zero byte, which would otherwise end the
    // string at once: 1 + 1 + 7 + 1 = 10 bytes.
    std::string binary("\0\x01{\"k\":1}\xff", 10);
    auto post = HttpRequest::Post(echo.BaseUrl("/echo"), binary, "application/json");
    // One entry has a line break in its name and one in its value. Neither may stop the request or
    // disturb the valid header and the body, which must arrive unchanged.
    post.headers = {{"X-Token", "t1"}, {"X-Bad\r\nInjected", "x"}, {"X-Also-Bad", "v\r\nInjected: y"}};
    r = Fetch(client, post);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text(), "application/json|t1|" + binary);
}

TEST_F(HttpClientTest, LargeDownloadsReportProgressAndArriveWhole) {
    HttpClient client;
    std::optional<HttpResponse> out;
    auto id = client.Send(HttpRequest::Get(server.BaseUrl("/v1/big.bin"), 10),
                          [&](const HttpResponse& r) { out = r; });
    EXPECT_TRUE(client.IsPending(id));
    // Being busy follows from the pending request alone; nothing has been polled yet.
    EXPECT_TRUE(engine::NetworkBusy());
    std::int64_t last = 0;
    // Bounded by time, not by a count of polls: a loaded machine (CI, sanitizers) may need several seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!out && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        // A transfer that ends inside this Poll has been reported and forgotten: its progress reads zeros.
        if (out) break;
        auto p = client.Progress(id);
        EXPECT_GE(p.downloaded, last);
        last = p.downloaded;
        // The total is -1 until the length is known. The fraction must stay at or below 1 in that
        // state too.
        EXPECT_TRUE(p.downloadTotal == -1 || p.downloadTotal == static_cast<std::int64_t>(big.size()));
        EXPECT_LE(p.DownloadFraction(), 1.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(out);
    EXPECT_FALSE(client.IsPending(id));
    EXPECT_FALSE(engine::NetworkBusy());  // reported: nothing more to wait for
    EXPECT_EQ(out->Text(), big);
    EXPECT_EQ(out->Header("Content-Length"), std::to_string(big.size()));
}

TEST_F(HttpClientTest, ABodySinkTakesTheBodyPieceByPieceInsteadOfTheResponse) {
    HttpClient client;
    std::string got;
    int pieces = 0;
    auto request = HttpRequest::Get(server.BaseUrl("/v1/big.bin"), 10);
    // Returning true accepts the piece and lets the transfer go on. The pointer is only read
    // during the call, and the bytes are copied out.
    request.bodySink = [&](const std::uint8_t* data, std::size_t size) {
        got.append(reinterpret_cast<const char*>(data), size);
        ++pieces;
        return true;
    };
    auto r = Fetch(client, request);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->Ok());
    EXPECT_TRUE(r->body.empty());  // the sink has the bytes, nothing is held twice
    EXPECT_EQ(got, big);
    EXPECT_GT(pieces, 1);

    // A sink that refuses or throws fails the transfer; the cap still counts the bytes it took.
    enum class Answer { Accept, Refuse, Throw };
    struct Case {
        std::size_t cap;
        Answer answer;
        TransportError error;
    };
    // A cap of 1 GiB is never reached by a 3 MiB body, so the first two cases fail through the
    // sink alone. The 1 MiB cap is reached while the sink still accepts, so the third fails
    // through size.
    for (const Case c : {Case{1u << 30, Answer::Refuse, TransportError::Other},
                         Case{1u << 30, Answer::Throw, TransportError::Other},
                         Case{1u << 20, Answer::Accept, TransportError::TooLarge}}) {
        std::size_t taken = 0;
        auto limited = HttpRequest::Get(server.BaseUrl("/v1/big.bin"), 10);
        limited.maxBodyBytes = c.cap;
        limited.bodySink = [&](const std::uint8_t*, std::size_t size) {
            // Counted before the answer is given, so refused pieces are included. In the capped
            // case the piece that would pass the limit must not reach the sink, or the total would
            // exceed the cap.
            taken += size;
            if (c.answer == Answer::Throw) throw std::runtime_error("disk full");
            return c.answer == Answer::Accept;
        };
        // The exception thrown by the sink must end as a transport error in the response; if it
        // escaped from polling, it would leave Fetch here.
        r = Fetch(client, limited);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->result, HttpResult::ConnectionError);
        EXPECT_EQ(r->transportError, c.error);
        EXPECT_LE(taken, c.cap);
    }
}

TEST_F(HttpClientTest, AbortReportsInTheNextPollAndCancelNeverReports) {
    // The stall far outlasts the test, so neither request can finish by itself before it is
    // aborted or cancelled.
    server.SetFault("/v1/a.txt", ContentFault::Stall(30));
    HttpClient client;
    std::vector<std::string> log;
    auto aborted = client.Send(HttpRequest::Get(server.BaseUrl("/v1/a.txt")),
                               [&](const HttpResponse& r) { log.push_back("aborted:" + r.Error()); });
    auto cancelled = client.Send(HttpRequest::Get(server.BaseUrl("/v1/a.txt")),
                                 [&](const HttpResponse&) { log.push_back("cancelled"); });
    for (int i = 0; i < 20; ++i)
        client.Poll();
    client.Abort(aborted);
    client.Cancel(cancelled);
    EXPECT_TRUE(log.empty());  // nothing runs inside Abort
    // A single poll has to be enough to deliver the abort. The cancelled request is dropped
    // without any report.
    client.Poll();
    EXPECT_EQ(log, std::vector<std::string>{"aborted:Request aborted"});
    client.Abort(aborted);  // already reported: ignored
    client.Poll();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(client.PendingCount(), 0);
}

TEST_F(HttpClientTest, CallbacksMaySendAndMayDestroyTheClient) {
    // Held by pointer so that a callback can destroy it in the middle of a poll.
    auto client = std::make_unique<HttpClient>();
    std::vector<std::string> log;
    client->Send(HttpRequest::Get(server.BaseUrl("/v1/a.txt")), [&](const HttpResponse& r) {
        log.push_back("first " + r.Text());
        // A bad URL fails at once, but reports only in a later Poll.
        client->Send(HttpRequest::Get("nope"), [&](const HttpResponse& r2) {
            log.push_back("second " + std::string(ToString(r2.transportError)));
            // This runs while the client is being polled, so the polling code must not touch the
            // client after the callback returns.
            client.reset();
        });
    });
    // Left pending when the client goes away inside the second callback: never reported.
    client->Send(HttpRequest::Get(server.BaseUrl("/v1/big.bin")),
                 [&](const HttpResponse&) { log.push_back("x"); });
    // Stops as soon as the client is gone, and after 5000 rounds at the latest.
    for (int i = 0; i < 5000 && client; ++i) {
        PollNetwork();  // the frame loop's entry polls every live client
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client, nullptr);
    // The large download may still report before the client is destroyed. The checks therefore
    // look at the first and last entries and allow one between them.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "first hello");
    EXPECT_EQ(log.back(), "second bad URL");
    // Polling must still work after a client has vanished in the middle of an earlier poll.
    PollNetwork();
}

TEST(HttpsTest, AnUntrustedCertificateIsRefused) {
    vtest::TestCertificate cert;
    ASSERT_TRUE(cert.Valid());
    vtest::HttpPeer peer;
    peer.Route("GET", "/x", [](const vtest::PeerRequest&) {
        vtest::PeerResponse r;
        r.body = "secret";
        return r;
    });
    ASSERT_TRUE(peer.StartTls(cert.CertFile(), cert.KeyFile()));

    HttpClient client;
    auto r = Fetch(client, HttpRequest::Get(peer.BaseUrl("/x"), 5));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::ConnectionError);
    EXPECT_EQ(r->transportError, TransportError::Tls) << r->transportMessage;
    EXPECT_TRUE(r->body.empty());
    // The handshake failed before any HTTP was exchanged, so the peer's route was never reached
    // and the body could not leak.
    EXPECT_EQ(peer.RequestCount("/x"), 0);

    // The same peer is fine once its certificate is trusted, so the refusal was about trust.
    client.SetCaFile(cert.CertFile().string());
    r = Fetch(client, HttpRequest::Get(peer.BaseUrl("/x"), 5));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Ok()) << r->Error();
    EXPECT_EQ(r->Text(), "secret");
}

}  // namespace
