/*
 * Carries out queued connect, disconnect and send requests on one connection and gathers the
 * connection's events for the owner to collect. RunOnce does a frame's work in a fixed order: it
 * carries out the waiting requests, takes in the newer ones, dispatches the socket's events and
 * then tries to send. Outgoing bytes gather in sendStream_ and pass through the session protocol
 * before they reach the socket; received bytes pass through it in Dispatch on their way to
 * eventList_.
 */
#include "framework/network/Transport.h"

#include <utility>

#include "framework/core/RoutineRunner.h"
#include "framework/log/Log.h"
#include "framework/network/PivonetProtocol.h"
#include "framework/network/WSConnection.h"

namespace Vorlin::Network {

Transport::Transport()
    : connection_(std::make_unique<WSConnection>()),
      reuseProtocol_(std::make_unique<PivonetProtocol>(
          kReuseBufferSize, [this](Bytes data) { return SendDirect(std::move(data)); },
          [this] { StopReuse(); }, [this] { connection_->Disconnect(); })) {
    // Set before StartRoutine, because Run tests it before its first frame and would end at once
    // if it were still false.
    running_ = true;
    if (RoutineRunner* runner = RoutineRunner::Instance()) {
        runner_ = runner;
        routine_ = runner->StartRoutine(Run());
    } else {
        Log::Error("Transport: no routine runner, requests will not be carried out");
    }
}

Transport::~Transport() {
    Dispose();
}

void Transport::Connect(std::string addr) {
    nextRequsetList_.push_back({RequestType::kReqConnect, std::move(addr), {}});
}

void Transport::Disconnect() {
    nextRequsetList_.push_back({RequestType::kReqDisconnect, {}, {}});
}

void Transport::Send(Bytes data) {
    nextRequsetList_.push_back({RequestType::kReqSend, {}, std::move(data)});
}

std::optional<std::vector<Event>> Transport::GetEventList() {
    if (eventList_.empty()) return std::nullopt;
    std::vector<Event> taken;
    taken.swap(eventList_);
    return taken;
}

engine::Routine Transport::Run() {
    while (running_) {
        RunOnce();
        co_await engine::NextFrame{};
    }
}

void Transport::RunOnce() {
    while (!requestList_.empty()) {
        Request req = std::move(requestList_.front());
        requestList_.pop_front();
        switch (req.type) {
            // Only gathers bytes: sends of 10, 20 and 30 bytes in one batch can leave as one
            // 60-byte message. Sending waits until after the loop, so a connect or disconnect in
            // the same batch acts first.
            case RequestType::kReqSend:
                // The first request since the last message becomes the stream itself: no copy.
                if (sendStream_.empty())
                    sendStream_.swap(req.data);
                else
                    sendStream_.insert(sendStream_.end(), req.data.begin(), req.data.end());
                break;
            case RequestType::kReqDisconnect:
                connection_->Disconnect();
                break;
            case RequestType::kReqConnect:
                connection_->Connect(req.addr);
                break;
        }
    }
    // requestList_ is empty here, so the swap also leaves nextRequsetList_ empty for the requests
    // made until the next run.
    std::swap(requestList_, nextRequsetList_);
    if (auto events = connection_->GetEventList()) Dispatch(*events);
    // Needed besides the call in Dispatch: before the first message there is no kWriteCompleted
    // event to start a send.
    SendInternal();
}

void Transport::Dispatch(std::vector<Event>& events) {
    for (Event& e : events) {
        switch (e.type) {
            case Event::Type::kConnected:
                reuseProtocol_->OnConnected(true);
                eventList_.push_back(std::move(e));
                break;
            case Event::Type::kDisconnected:
                reuseProtocol_->OnConnected(false);
                eventList_.push_back(std::move(e));
                break;
            case Event::Type::kReuseFailed:
                eventList_.push_back(std::move(e));
                break;
            case Event::Type::kReadCompleted:
                // When the protocol returns no plain data, no event is kept for the owner.
                if (auto plain = reuseProtocol_->ProcessRecvData(std::move(e.data))) {
                    eventList_.push_back({Event::Type::kReadCompleted, std::move(*plain)});
                }
                break;
            case Event::Type::kWriteCompleted:
                waitForSending_ = false;
                SendInternal();
                break;
        }
    }
}

void Transport::SendInternal() {
    // Until every condition holds, the bytes stay in sendStream_ and later requests are appended
    // to them.
    if (waitForSending_ || !connection_->Connected() || !reuseProtocol_->Handshaked() ||
        sendStream_.empty()) {
        return;
    }
    // Enciphered in place and handed to the socket whole; the next request's bytes start a new stream.
    connection_->Send(reuseProtocol_->ProcessSendData(std::exchange(sendStream_, {})));
    waitForSending_ = true;
}

// Bypasses sendStream_ and the checks in SendInternal, so the protocol can send while Handshaked()
// is still false.
bool Transport::SendDirect(Bytes data) {
    return connection_->Send(std::move(data));
}

void Transport::StopReuse() {
    connection_->ReuseFailed();
}

void Transport::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    running_ = false;
    // The routine stops before connection_ is reset, since RunOnce uses that pointer without a
    // check.
    if (RoutineRunner* runner = runner_.Get()) runner->StopRoutine(routine_);
    connection_.reset();
    sendStream_.clear();
    sendStream_.shrink_to_fit();
    requestList_.clear();
    nextRequsetList_.clear();
    eventList_.clear();
}

}  // namespace Vorlin::Network
