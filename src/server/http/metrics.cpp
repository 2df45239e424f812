/*
 * Counts answered requests in shared atomics and writes them out as one text page on demand.
 * Recording raises at most one duration bucket per request; adding buckets up is left to
 * rendering, which changes no counter.
 */
#include "server/http/metrics.h"

#include <fmt/format.h>

namespace brimvale::server::http {

void Metrics::recordRequest(unsigned status, double seconds) {
    // 404 / 100 gives slot 4. A status of 600 or more has no slot, yet still enters the total and
    // the duration sum.
    unsigned cls = status / 100;
    if (cls < byClass_.size()) ++byClass_[cls];
    // The first bound that fits takes the request: 0.003 s goes to the 0.005 bucket. Above 2.5 s
    // no bucket changes.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) {
            ++bucketCounts_[i];
            break;
        }
    }
    ++count_;
    // Whole microseconds keep the sum an integer: 0.25 s adds 250000.
    sumMicros_ += static_cast<std::uint64_t>(seconds * 1e6);
}

std::string Metrics::render() const {
    std::string out;
    out += "# HELP brimvale_http_requests_total HTTP requests answered, by status class.\n";
    out += "# TYPE brimvale_http_requests_total counter\n";
    for (unsigned cls = 1; cls < byClass_.size(); ++cls) {
        out += fmt::format("brimvale_http_requests_total{{code=\"{}xx\"}} {}\n", cls, byClass_[cls].load());
    }
    out += "# HELP brimvale_http_errors_total HTTP requests answered with a 4xx or 5xx status.\n";
    out += "# TYPE brimvale_http_errors_total counter\n";
    out += fmt::format("brimvale_http_errors_total {}\n", byClass_[4].load() + byClass_[5].load());
    out += "# HELP brimvale_http_request_duration_seconds Time from a request's arrival to its answer.\n";
    out += "# TYPE brimvale_http_request_duration_seconds histogram\n";
    // The format wants each bucket to include the smaller ones: stored counts 2, 3, 1 are written
    // as 2, 5, 6.
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        cumulative += bucketCounts_[i].load();
        out += fmt::format("brimvale_http_request_duration_seconds_bucket{{le=\"{}\"}} {}\n", kBuckets[i],
                           cumulative);
    }
    // The total also holds requests slower than the last bound, which no bucket counted.
    out += fmt::format("brimvale_http_request_duration_seconds_bucket{{le=\"+Inf\"}} {}\n", count_.load());
    out += fmt::format("brimvale_http_request_duration_seconds_sum {:.6f}\n", sumMicros_.load() / 1e6);
    out += fmt::format("brimvale_http_request_duration_seconds_count {}\n", count_.load());
    out += "# HELP brimvale_http_open_connections Connections open now.\n";
    out += "# TYPE brimvale_http_open_connections gauge\n";
    out += fmt::format("brimvale_http_open_connections {}\n", openConnections_.load());
    out += "# HELP brimvale_http_connections_total Connections accepted since start.\n";
    out += "# TYPE brimvale_http_connections_total counter\n";
    out += fmt::format("brimvale_http_connections_total {}\n", connectionsTotal_.load());
    return out;
}

}  // namespace brimvale::server::http
