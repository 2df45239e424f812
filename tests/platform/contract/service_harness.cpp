/*
 * Builds names from a prefix, one random number per process and a rising counter, such as
 * "room-48213-1".
 */
#include "platform/contract/service_harness.h"

#include <atomic>
#include <random>

namespace brimvale::testing {

std::string freshName(const std::string& prefix) {
    static std::atomic<int> counter{0};
    static const std::string run = std::to_string(std::random_device{}() % 1000000);
    return prefix + run + "-" + std::to_string(++counter);
}

}  // namespace brimvale::testing
