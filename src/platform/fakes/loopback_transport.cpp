#include "platform/fakes/loopback_transport.h"

namespace brimvale::platform {

LoopbackEndpoint::~LoopbackEndpoint() {
    for (auto* t : transports_) t->endpoint_ = nullptr;
}

LoopbackTransport::LoopbackTransport(LoopbackEndpoint* endpoint) : endpoint_(endpoint) {
    if (endpoint_) endpoint_->transports_.insert(this);
}

LoopbackTransport::~LoopbackTransport() {
    if (!endpoint_) return;
    if (state_ == State::Open) endpoint_->detach(*this);
    endpoint_->transports_.erase(this);
}

void LoopbackTransport::open(const std::string&, unsigned short, const std::string&) {
    if (endpoint_ && state_ == State::Open) endpoint_->detach(*this);
    inbox_.clear();
    outbox_.clear();
    closeReason_.clear();
    if (!endpoint_) {
        state_ = State::Closed;
        closeReason_ = "no service";
        return;
    }
    state_ = State::Open;
    endpoint_->attach(*this);
}

void LoopbackTransport::send(std::string frame) {
    if (state_ == State::Open) outbox_.push_back(std::move(frame));
}

void LoopbackTransport::flush() {
    // The service may drop this connection while it handles a frame; the rest is then not sent.
    while (!outbox_.empty() && state_ == State::Open && endpoint_) {
        std::string frame = std::move(outbox_.front());
        outbox_.pop_front();
        endpoint_->receive(*this, frame);
    }
    if (state_ != State::Open) outbox_.clear();
}

void LoopbackTransport::close() {
    if (endpoint_ && state_ == State::Open) endpoint_->detach(*this);
    if (state_ == State::Idle) return;
    state_ = State::Closed;
    outbox_.clear();
    inbox_.clear();
    closeReason_ = "closed by the client";
}

std::optional<std::string> LoopbackTransport::take() {
    if (inbox_.empty()) return std::nullopt;
    std::string frame = std::move(inbox_.front());
    inbox_.pop_front();
    return frame;
}

void LoopbackTransport::deliver(std::string frame) {
    if (state_ == State::Open) inbox_.push_back(std::move(frame));
}

void LoopbackTransport::drop(const std::string& reason) {
    if (state_ != State::Open) return;
    state_ = State::Closed;
    closeReason_ = reason;
    outbox_.clear();
}

}  // namespace brimvale::platform
