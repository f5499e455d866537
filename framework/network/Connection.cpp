/*
 * Collects what the socket side reports as a list of events in order of arrival, which the reader
 * then takes over whole.
 */
#include "framework/network/Connection.h"

#include <algorithm>
#include <utility>

namespace Vorlin::Network {

void Connection::ConnectCompleted(bool connected) {
    eventList_.push_back({connected ? Event::Type::kConnected : Event::Type::kDisconnected, {}});
}

void Connection::ReuseFailed() {
    eventList_.push_back({Event::Type::kReuseFailed, {}});
}

void Connection::ReadCompleted(std::span<const std::uint8_t> buff, std::size_t offset, std::size_t count) {
    // The offset is clamped first, so the subtraction below cannot wrap: with 10 bytes, offset 8
    // and count 5, two bytes are copied.
    offset = std::min(offset, buff.size());
    count = std::min(count, buff.size() - offset);
    eventList_.push_back(
        {Event::Type::kReadCompleted, Bytes(buff.begin() + offset, buff.begin() + offset + count)});
}

void Connection::ReadCompleted(Bytes message) {
    eventList_.push_back({Event::Type::kReadCompleted, std::move(message)});
}

void Connection::WriteCompleted() {
    eventList_.push_back({Event::Type::kWriteCompleted, {}});
}

std::optional<std::vector<Event>> Connection::GetEventList() {
    if (eventList_.empty()) return std::nullopt;
    // The swap leaves eventList_ empty, so an event added later waits for the next call.
    std::vector<Event> taken;
    taken.swap(eventList_);
    return taken;
}

}  // namespace Vorlin::Network
