/*
 * Turns match events into text lines and hashes them, so that the same event can be recognised in
 * the journals of two devices. A line joins the event's direction, room and code with a digest,
 * and record() writes it only once open() has succeeded. The digest runs the code, the payload's
 * variant index and then its values through one FNV state, in that fixed order.
 */
#include "bot_event_journal.h"

#include <chrono>
#include <cstring>
#include <type_traits>

namespace {

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // Members are fed one by one, so that padding a whole struct might carry never reaches the
    // hash.
    void vec(const engine::Vec3& v) {
        value(v.x);
        value(v.y);
        value(v.z);
    }
};

}  // namespace

bool BotEventJournal::open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        error = "cannot write the event journal " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void BotEventJournal::record(bool sent, std::uint8_t code, const game::MatchPayload& payload) {
    if (!out_.is_open()) return;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    std::string room = room_ ? room_() : std::string();
    // A line keeps its five space-separated fields outside a room too; an empty name would leave a
    // gap.
    if (room.empty()) room = "-";
    // A line is flushed at once: a run that is killed keeps what it saw.
    out_ << (sent ? "send " : "recv ") << room << ' ' << static_cast<int>(code) << ' ' << std::hex
         << digest(code, payload) << std::dec << ' ' << micros << std::endl;
}

std::uint64_t BotEventJournal::digest(std::uint8_t code, const game::MatchPayload& payload) {
    Fnv f;
    f.value(code);
    // The index separates payloads with equal bytes. One that matches no branch below, such as
    // std::monostate, is hashed as these two bytes alone, code and index.
    f.value(static_cast<std::uint8_t>(payload.index()));
    std::visit(
        [&f](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>) {
                f.value(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                f.bytes(v.data(), v.size());
            } else if constexpr (std::is_same_v<T, engine::Vec3>) {
                f.vec(v);
            } else if constexpr (std::is_same_v<T, engine::Quat>) {
                f.value(v.x);
                f.value(v.y);
                f.value(v.z);
                f.value(v.w);
            } else if constexpr (std::is_same_v<T, std::vector<engine::Vec3>>) {
                for (const auto& e : v) f.vec(e);
            }
        },
        payload);
    return f.h;
}
