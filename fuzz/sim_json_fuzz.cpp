// Fuzz target: brimvale-sim's JSON request. Contract: parsing never throws; a refused request has a
// message naming the field; an accepted one has a step the simulation can take (above 0, at most 0.1 s).
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "fuzz_check.h"
#include "sim_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = brimvale::sim::parseRequest(text);
    if (const auto* error = std::get_if<brimvale::sim::ParseError>(&parsed)) {
        FUZZ_CHECK(!error->message.empty(), "refused without a message");
        return 0;
    }
    const auto& request = std::get<brimvale::sim::Request>(parsed);
    FUZZ_CHECK(request.options.step > 0.0 && request.options.step <= 0.1, "step out of range");
    FUZZ_CHECK(request.options.trajectoryEvery >= 0, "negative trajectory interval");
    return 0;
}
