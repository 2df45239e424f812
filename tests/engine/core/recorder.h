// A component that writes each hook it receives into a shared journal, for the engine's tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::testing {

using Journal = std::vector<std::string>;

// Each entry reads name:hook, for example "table:destroy", so several recorders can share one
// journal and their relative order shows. The journal is borrowed and must outlive the recorder,
// because onDestroy still writes to it.
class Recorder : public Component {
public:
    Recorder(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixed"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    // Matches whole entries, so hook must be the short label given to note: "fixed" counts
    // fixedUpdate calls, while "fixedUpdate" counts none.
    int count(const std::string& hook) const {
        int n = 0;
        for (auto& e : *journal_)
            if (e == name_ + ":" + hook) ++n;
        return n;
    }

private:
    void note(const std::string& hook) { journal_->push_back(name_ + ":" + hook); }
    Journal* journal_;
    std::string name_;
};

}  // namespace engine::testing
