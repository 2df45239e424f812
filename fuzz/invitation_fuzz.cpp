// Fuzz target: the invitation messages another player sends over the chat service.
// Contract: parsing never throws; a refusal says why; an accepted message formats back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/online/invitation_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto message = game::parseInvitation(text, &why);
    if (!message) {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        return 0;
    }
    FUZZ_CHECK(!message->room.empty(), "accepted without a room");
    FUZZ_CHECK(message->fee >= 0 && message->table >= 0, "accepted a negative number");
    FUZZ_CHECK(game::formatInvitation(*message) == text, "accepted text does not format back to itself");
    return 0;
}
