/*
 * Keeps the newest bytes written in a ring of fixed size and copies the last of them out without
 * removing them.
 */
#include "framework/network/RingBuffer.h"

#include <algorithm>

namespace Vorlin::Network {

// At least one byte, so wpos_ has a valid index to point at.
RingBuffer::RingBuffer(std::size_t capa) : buff_(std::max<std::size_t>(capa, 1)) {}

void RingBuffer::Write(std::span<const std::uint8_t> buff) {
    Write(buff, 0, buff.size());
}

void RingBuffer::Write(std::span<const std::uint8_t> buff, std::size_t offset, std::size_t count) {
    offset = std::min(offset, buff.size());
    count = std::min(count, buff.size() - offset);
    const std::uint8_t* src = buff.data() + offset;
    const std::size_t capa = buff_.size();
    if (count >= capa) {
        // Only the last capa bytes can survive, and the oldest of them lands at index 0, where the
        // next write goes.
        std::copy_n(src + (count - capa), capa, buff_.begin());
        full_ = true;
        wpos_ = 0;
        return;
    }
    // With capacity 8 and wpos_ 6, writing 5 bytes puts 2 at the end and 3 at the front, leaving
    // wpos_ at 3. Filling the room exactly wraps wpos_ to 0.
    const std::size_t room = capa - wpos_;
    if (count < room) {
        std::copy_n(src, count, buff_.begin() + static_cast<std::ptrdiff_t>(wpos_));
        wpos_ += count;
        return;
    }
    std::copy_n(src, room, buff_.begin() + static_cast<std::ptrdiff_t>(wpos_));
    std::copy_n(src + room, count - room, buff_.begin());
    full_ = true;
    wpos_ = count - room;
}

std::optional<std::vector<std::uint8_t>> RingBuffer::Read(std::size_t count) const {
    if (count > Length()) return std::nullopt;
    std::vector<std::uint8_t> out(count);
    if (count <= wpos_) {
        std::copy_n(buff_.begin() + static_cast<std::ptrdiff_t>(wpos_ - count), count, out.begin());
        return out;
    }
    // Continuing that example, reading 5 takes 2 from the end, then 3 from the front.
    const std::size_t tail = count - wpos_;  // from the end of the ring, written before the wrap
    std::copy_n(buff_.end() - static_cast<std::ptrdiff_t>(tail), tail, out.begin());
    std::copy_n(buff_.begin(), wpos_, out.begin() + static_cast<std::ptrdiff_t>(tail));
    return out;
}

void RingBuffer::Clear() {
    full_ = false;
    wpos_ = 0;
}

}  // namespace Vorlin::Network
