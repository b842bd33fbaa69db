#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/Achievements.h"
#include "game/services/GameServices.h"
#include "platform/ServicesComponent.h"
#include "platform/ServicesRegistry.h"
#include "tests/support/HeadlessConfig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace services_test {

namespace fs = std::filesystem;

// Stands in for the platform component: writes down every call and answers queries as told.
// Installed for its lifetime.
class RecordingComponent : public tw::ServicesComponent {
public:
    struct Call {
        bool query;
        std::string className, method;
        tw::ServicesArgs args;
    };
    std::vector<Call> calls;
    std::map<std::string, bool> answers; // by method; absent: false

    RecordingComponent() { tw::ServicesRegistry::install(this); }
    ~RecordingComponent() override { tw::ServicesRegistry::remove(this); }

    void call(const std::string& c, const std::string& m, const tw::ServicesArgs& a) override {
        calls.push_back({false, c, m, a});
    }
    bool callBool(const std::string& c, const std::string& m, const tw::ServicesArgs& a) override {
        calls.push_back({true, c, m, a});
        auto it = answers.find(m);
        return it != answers.end() && it->second;
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            out.push_back(c.method);
        return out;
    }
};

// A fresh folder per test, removed afterwards.
struct ScratchDir : tw::testsupport::TestScratchDir {
    ScratchDir()
        : TestScratchDir("services") {}
};

using tw::testsupport::headlessConfig;
using tw::testsupport::LogCapture;

// Puts the deployment values back as they were, whatever a test configured.
class DeploymentValuesGuard {
public:
    ~DeploymentValuesGuard() {
        tw::Achievements::achievements = ids_;
        tw::GameServices::analyticsTrackingId = trackingId_;
    }

private:
    std::array<std::string, tw::Achievements::COUNT> ids_ = tw::Achievements::achievements;
    std::string trackingId_ = tw::GameServices::analyticsTrackingId;
};

} // namespace services_test
