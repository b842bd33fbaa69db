#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/Achievements.h"
#include "game/services/GameServices.h"
#include "platform/ServicesComponent.h"
#include "platform/ServicesRegistry.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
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

class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tw-services-") + (info ? info->name() : "x") + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::path(testing::TempDir()) / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

private:
    fs::path dir_;
};

class LogCapture {
public:
    LogCapture() { eng::Log::setCapture(&text_); }
    ~LogCapture() { eng::Log::setCapture(nullptr); }
    bool contains(const std::string& s) const { return text_.find(s) != std::string::npos; }
    std::size_t count(const std::string& s) const {
        std::size_t n = 0;
        for (std::size_t at = text_.find(s); at != std::string::npos; at = text_.find(s, at + 1))
            ++n;
        return n;
    }

private:
    std::string text_;
};

inline eng::EngineConfig headlessConfig(const fs::path& prefsDir) {
    eng::EngineConfig c;
    c.headless = true;
    c.mute = true;
    c.quietLog = true;
    c.lockstep = true;
    c.prefsDir = prefsDir;
    return c;
}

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
