// The session's resend cache: the last bytes written, in a ring allocated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Vorlin::Network {

class RingBuffer {
public:
    /// A ring of `capa` bytes (at least 1), empty.
    explicit RingBuffer(std::size_t capa);

    /// Bytes held: the capacity once the ring has wrapped, else the bytes written.
    std::size_t Length() const { return full_ ? buff_.size() : wpos_; }
    std::size_t Capacity() const { return buff_.size(); }

    /// Appends bytes; only the last Capacity() of everything written are kept. Never allocates.
    void Write(std::span<const std::uint8_t> buff);
    /// Appends `count` bytes of `buff` from `offset` (clamped to the buffer).
    void Write(std::span<const std::uint8_t> buff, std::size_t offset, std::size_t count);
    /// The last `count` bytes written, oldest first; none when fewer are held. Removes nothing.
    std::optional<std::vector<std::uint8_t>> Read(std::size_t count) const;
    void Clear();

private:
    std::vector<std::uint8_t> buff_;
    bool full_ = false;
    std::size_t wpos_ = 0;
};

}  // namespace Vorlin::Network
