// Process-wide counters of the HTTP listener, rendered in the Prometheus text format for /metrics:
// requests and errors by status class, a latency histogram and the open connections. Lock-free; updated
// from every listener thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace brimvale::server::http {

class Metrics {
public:
    void connectionOpened() {
        ++openConnections_;
        ++connectionsTotal_;
    }
    void connectionClosed() { --openConnections_; }
    void recordRequest(unsigned status, double seconds);

    std::int64_t openConnections() const { return openConnections_.load(); }
    std::string render() const;

private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    std::atomic<std::int64_t> openConnections_{0};
    std::atomic<std::uint64_t> connectionsTotal_{0};
    std::array<std::atomic<std::uint64_t>, 6> byClass_{};  // index = status / 100 (0 unused)
    std::array<std::atomic<std::uint64_t>, kBuckets.size()> bucketCounts_{};
    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::uint64_t> sumMicros_{0};
};

}  // namespace brimvale::server::http
