/*
 * Answers the game's service calls on the desktop. A caller names a class and a method, accepts()
 * checks both and the arguments against the method table, and the matching handler runs.
 * Achievements and the player's sign-out are kept in record files, while scores last for the run
 * only. Answers to the game go through post() into an inbox that update() delivers; the exit
 * question and the achievement list are merely flagged by their handlers and carried out in
 * update(). awake() has to run before any call, as it creates the files that handlers use.
 */
#include "platform/DesktopServices.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "platform/ConfigFile.h"
#include "platform/NativeDialog.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/ServicesRegistry.h"

#include <limits>

namespace tw {

namespace {

// This text is what the account file holds, so changing it would make earlier sign-outs
// unrecognised at the next start.
constexpr const char* SIGNED_OUT_RECORD = "signed-out";

// The shape of a method's arguments: one letter each, 's' text, 'i' integer.
bool matches(const ServicesArgs& args, std::string_view shape) {
    // The count is compared first, which keeps the index into shape in range. For "sssi", three
    // texts and an integer pass; a text in the fourth place fails.
    if (args.size() != shape.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool isText = std::holds_alternative<std::string>(args[i]);
        if (isText != (shape[i] == 's')) return false;
    }
    return true;
}

// std::get throws on the wrong type, so handlers rely on matches() having passed the arguments
// against their shape first.
const std::string& text(const ServicesArgs& a, std::size_t i) {
    return std::get<std::string>(a[i]);
}
std::int64_t integer(const ServicesArgs& a, std::size_t i) {
    return std::get<std::int64_t>(a[i]);
}

} // namespace

// One row of the method table. Exactly one of run and query is set in each row: run for a command,
// query for a method that answers true or false.
struct DesktopServices::Method {
    const char* name;
    const char* shape;
    void (DesktopServices::*run)(const ServicesArgs&);
    bool (DesktopServices::*query)(const ServicesArgs&);
};

const DesktopServices::Method* DesktopServices::findMethod(const std::string& name) {
    using D = DesktopServices;
    // The table is static, so the pointer returned from it stays valid after the call. The shape
    // given here has to agree with the indexes the handler reads.
    static const Method methods[] = {
        {"startGoogleAnalytics", "s", &D::startGoogleAnalytics, nullptr},
        {"trackEvent", "sss", &D::trackEvent, nullptr},
        {"trackEventWithValue", "sssi", &D::trackEventWithValue, nullptr},
        {"reportScreenView", "s", &D::reportScreenView, nullptr},
        {"reportAchievement", "s", &D::reportAchievement, nullptr},
        {"showAchievements", "", &D::showAchievements, nullptr},
        {"leaderboardSignIn", "", &D::leaderboardSignIn, nullptr},
        {"leaderboardUserSignIn", "", &D::leaderboardUserSignIn, nullptr},
        {"googlePlayServicesSignOut", "", &D::googlePlayServicesSignOut, nullptr},
        {"isPlayerSignedIn", "", nullptr, &D::isPlayerSignedIn},
        {"submitScore", "si", &D::submitScore, nullptr},
        {"showLeaderboard", "s", &D::showLeaderboard, nullptr},
        {"openSharePanel", "s", &D::openSharePanel, nullptr},
        {"showExitConfirm", "", &D::showExitConfirm, nullptr},
        {"showRewardedVideo", "", &D::showRewardedVideo, nullptr},
        {"isRewardedVideoAvailable", "", nullptr, &D::isRewardedVideoAvailable},
        {"getIsPackagedInstalled", "s", nullptr, &D::getIsPackagedInstalled},
    };
    for (const auto& m : methods)
        if (name == m.name) return &m;
    return nullptr;
}

// Each setting is its own fallback, so an unset or bad key leaves the present value alone. The
// frame count is held to 1 to 3600, which also makes the cast to int lossless.
void DesktopServicesSettings::read(const ConfigFile& cfg) {
    videoAvailable = cfg.getBool(VIDEO_AVAILABLE_KEY, videoAvailable);
    videoWatched = cfg.getBool(VIDEO_WATCHED_KEY, videoWatched);
    videoFrames = static_cast<int>(cfg.getInt(VIDEO_FRAMES_KEY, videoFrames, 1, 60 * 60));
    videoSprite = cfg.getString(VIDEO_SPRITE_KEY, videoSprite);
    headlessExitConfirms = cfg.getBool(HEADLESS_EXIT_CONFIRMS_KEY, headlessExitConfirms);
}

DesktopServices::DesktopServices(DesktopServicesSettings settings)
    : settings_(std::move(settings)) {}

DesktopServices::~DesktopServices() = default;

DesktopServices& DesktopServices::create(eng::World& world, DesktopServicesSettings settings) {
    eng::Object* o = world.createObject("DesktopServices");
    // The sign-in state, the scores and the queued messages live in this component, so its object
    // has to outlast a scene change.
    o->keepAcrossLoads();
    return o->addComponent<DesktopServices>(std::move(settings));
}

// Accepts 1 to 64 ASCII letters, digits, dots, underscores and hyphens. Spaces and line breaks are
// therefore refused, and the spelled-out ranges do not depend on the locale.
bool DesktopServices::validIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void DesktopServices::awake() {
    // A folder from the settings wins; otherwise the records lie beside the saved progress. If
    // that has no path either, each file below gets an empty path.
    folder_ = settings_.folder.empty() ? engine().prefs().path().parent_path() : settings_.folder;
    // Progress that lives in memory only (a replay, the solver) takes its services' records along.
    const bool onDisk = !folder_.empty();
    auto at = [&](const char* name) { return onDisk ? folder_ / name : std::filesystem::path(); };
    achievementFile_ = std::make_unique<RecordFile>(at("achievements.dat"));
    accountFile_ = std::make_unique<RecordFile>(at("account.dat"));
    analytics_ = std::make_unique<AnalyticsLog>(at("analytics.jsonl"));

    for (auto& id : achievementFile_->load()) {
        // A sound record that is no identifier of ours grants nothing, but it is written back as it
        // stands: the file may be newer than this build.
        if (!validIdentifier(id)) {
            eng::Log::warn(achievementFile_->path().string() + ": \"" + id +
                           "\" is not an achievement; kept");
            foreignRecords_.push_back(id);
            continue;
        }
        // The set answers whether an id is granted and the vector keeps the order of granting.
        // Testing the insert keeps an id that is repeated in the file from being listed twice.
        if (granted_.insert(id).second) grantedOrder_.push_back(id);
    }
    for (auto& r : accountFile_->load())
        if (r == SIGNED_OUT_RECORD) signedOutByPlayer_ = true;

    // Comes last, so that a call arriving through the registry finds the files and the loaded
    // flags ready.
    ServicesRegistry::install(this);
}

void DesktopServices::onDestroy() {
    ServicesRegistry::remove(this);
    // The video's callback holds a pointer to this component, so a running video is detached
    // before the component goes.
    if (video_) video_->detach();
    video_ = nullptr;
}

void DesktopServices::update() {
    // Runs before the pending work below, so an answer posted by askExit() waits for a later
    // update.
    inbox_.deliver(object().world(), engine().frameCount());
    if (exitPending_) {
        // Cleared before asking, so a request made while the question runs is kept for the next
        // update instead of being wiped.
        exitPending_ = false;
        askExit();
    }
    if (achievementsPending_) {
        achievementsPending_ = false;
        std::string list;
        for (const auto& id : grantedOrder_)
            list += "\n" + id;
        std::string text = grantedOrder_.empty()
                               ? "No achievements yet."
                               : std::to_string(grantedOrder_.size()) + " achievements granted:" + list;
        eng::Log::info("achievements: " + std::to_string(grantedOrder_.size()) + " granted");
        // A headless run has nobody to close a dialog, so it gets the log line only.
        if (!engine().platform().isHeadless()) NativeDialog::inform("Tumblewag achievements", text);
    }
}

// Repeats are judged by the full text: the same fault is logged once per run, while another method
// name in the message logs again.
void DesktopServices::warnOnce(const std::string& what) {
    if (warned_.insert(what).second) eng::Log::warn("services: " + what);
}

// On true, `out` points to a table row whose shape fits the arguments, so callers use it without a
// null check. On false the reason has gone through warnOnce().
bool DesktopServices::accepts(const std::string& className, const std::string& method,
                              const ServicesArgs& args, const Method*& out) {
    if (className != settings_.className) {
        warnOnce("no component class " + className + " (call " + method + " refused)");
        return false;
    }
    out = findMethod(method);
    if (!out) {
        warnOnce("no method " + method + "; call refused");
        return false;
    }
    if (!matches(args, out->shape)) {
        warnOnce("wrong arguments for " + method + "; call refused");
        return false;
    }
    return true;
}

void DesktopServices::call(const std::string& className, const std::string& method,
                           const ServicesArgs& args) {
    const Method* m = nullptr;
    if (!accepts(className, method, args, m)) return;
    // A query may also be made through call(); its answer is then dropped.
    if (m->run)
        (this->*m->run)(args);
    else
        (this->*m->query)(args);
}

// False stands for a refused call as well as for the answer no, so the caller cannot tell the two
// apart.
bool DesktopServices::callBool(const std::string& className, const std::string& method,
                               const ServicesArgs& args) {
    const Method* m = nullptr;
    if (!accepts(className, method, args, m)) return false;
    if (!m->query) {
        warnOnce(method + " answers nothing; asked as a query");
        return false;
    }
    return (this->*m->query)(args);
}

void DesktopServices::post(const std::string& listener, const std::string& method,
                           const std::string& argument) {
    // The message is queued with the current frame number, so the listener does not run inside the
    // handler that posted it.
    inbox_.post(listener, method, argument, engine().frameCount());
}

// Analytics.

void DesktopServices::startGoogleAnalytics(const ServicesArgs& a) {
    analytics_->append({{"type", std::string("start")}, {"trackingId", text(a, 0)}});
}

void DesktopServices::trackEvent(const ServicesArgs& a) {
    analytics_->append({{"type", std::string("event")},
                        {"category", text(a, 0)},
                        {"action", text(a, 1)},
                        {"label", text(a, 2)}});
}

void DesktopServices::trackEventWithValue(const ServicesArgs& a) {
    // The value stays an integer and is written without quotes, as in "value":5.
    analytics_->append({{"type", std::string("event")},
                        {"category", text(a, 0)},
                        {"action", text(a, 1)},
                        {"label", text(a, 2)},
                        {"value", integer(a, 3)}});
}

void DesktopServices::reportScreenView(const ServicesArgs& a) {
    analytics_->append({{"type", std::string("screen")}, {"name", text(a, 0)}});
}

// Achievements and leaderboards.

void DesktopServices::reportAchievement(const ServicesArgs& a) {
    const std::string& id = text(a, 0);
    if (!validIdentifier(id)) {
        warnOnce("reportAchievement with a malformed identifier; refused");
        return;
    }
    if (granted_.count(id)) return; // granted before: repeats are expected and change nothing
    granted_.insert(id);
    grantedOrder_.push_back(id);
    eng::Log::info("achievement granted: " + id);
    // On a failed save the grant stays in memory and goes out with the next one.
    std::vector<std::string> records = grantedOrder_;
    // The list is saved in full at each new grant, so the records set aside in awake() have to be
    // added or they would be lost from the file.
    records.insert(records.end(), foreignRecords_.begin(), foreignRecords_.end());
    achievementFile_->save(records);
}

void DesktopServices::showAchievements(const ServicesArgs&) {
    achievementsPending_ = true;
}

void DesktopServices::submitScore(const ServicesArgs& a) {
    const std::string& id = text(a, 0);
    std::int64_t score = integer(a, 1);
    // Scores must fit 32 bits: 2147483647 is taken and 2147483648 refused.
    if (!validIdentifier(id) || score < std::numeric_limits<std::int32_t>::min() ||
        score > std::numeric_limits<std::int32_t>::max()) {
        warnOnce("submitScore with a malformed leaderboard or score; refused");
        return;
    }
    // emplace() leaves an existing entry alone. Submitting 300, 200 and 450 gives bests of 300,
    // 300 and 450; a first score counts even when negative.
    auto [it, fresh] = bestScores_.emplace(id, score);
    if (!fresh && score > it->second) it->second = score;
    eng::Log::info("leaderboard " + id + ": " + std::to_string(score) + " submitted, best " +
                   std::to_string(it->second) + " (this run)");
}

void DesktopServices::showLeaderboard(const ServicesArgs& a) {
    auto it = bestScores_.find(text(a, 0));
    eng::Log::info(it == bestScores_.end()
                       ? "leaderboard: no score submitted this run"
                       : "leaderboard " + it->first + ": best " + std::to_string(it->second));
}

// Sign-in.

void DesktopServices::saveAccount() {
    // An empty list is saved as well: that is how a sign-in takes back an earlier sign-out.
    std::vector<std::string> records;
    if (signedOutByPlayer_) records.push_back(SIGNED_OUT_RECORD);
    accountFile_->save(records);
}

void DesktopServices::leaderboardSignIn(const ServicesArgs&) {
    // The silent sign-in at start-up: it never overrides the player's own sign-out.
    signedIn_ = !signedOutByPlayer_;
    eng::Log::info(signedIn_ ? "services: signed in" : "services: staying signed out, as the player chose");
}

void DesktopServices::leaderboardUserSignIn(const ServicesArgs&) {
    signedIn_ = true;
    eng::Log::info("services: signed in");
    // The file is written only when the choice changes, so repeated sign-ins cost no save.
    if (signedOutByPlayer_) {
        signedOutByPlayer_ = false;
        saveAccount();
    }
}

void DesktopServices::googlePlayServicesSignOut(const ServicesArgs&) {
    signedIn_ = false;
    eng::Log::info("services: signed out");
    if (!signedOutByPlayer_) {
        // Saved so that leaderboardSignIn() stays signed out at the next start too.
        signedOutByPlayer_ = true;
        saveAccount();
    }
}

bool DesktopServices::isPlayerSignedIn(const ServicesArgs&) {
    return signedIn_;
}

// Share, exit, installed apps.

void DesktopServices::openSharePanel(const ServicesArgs& a) {
    engine().setClipboard(text(a, 0));
    eng::Log::info("share: the text is on the clipboard");
}

void DesktopServices::showExitConfirm(const ServicesArgs&) {
    // Only flagged here: the caller gets control back before the question is asked, and several
    // requests before the next update become one.
    exitPending_ = true;
}

void DesktopServices::askExit() {
    bool quit;
    // A confirmExit hook from the settings decides first, then the headless setting. Otherwise the
    // game's dialog takes over and nothing is decided here.
    if (settings_.confirmExit) {
        quit = settings_.confirmExit();
    } else if (engine().platform().isHeadless()) {
        quit = settings_.headlessExitConfirms;
    } else {
        // Asked in the game's own dialog, inside the game's window and process: no system box, no
        // helper process that could outlive the game.
        post(settings_.exitListener, EXIT_DIALOG_METHOD);
        return;
    }
    // A no posts nothing; the game simply goes on.
    if (quit) post(settings_.exitListener, "Quit");
}

bool DesktopServices::getIsPackagedInstalled(const ServicesArgs&) {
    // The desktop build has no view of other apps: every promoted game counts as not installed.
    return false;
}

// Rewarded video.

bool DesktopServices::isRewardedVideoAvailable(const ServicesArgs&) {
    // A running video makes this false, matching the refusal in showRewardedVideo().
    return settings_.videoAvailable && !video_;
}

void DesktopServices::showRewardedVideo(const ServicesArgs&) {
    if (video_) {
        warnOnce("showRewardedVideo while a video is showing; ignored");
        return;
    }
    if (!settings_.videoAvailable) {
        // Answer anyway, so the game resumes its music.
        post(settings_.videoListener, "VideoNotWatched");
        return;
    }
    startVideo();
}

void DesktopServices::startVideo() {
    eng::Object* o = object().world().createObject("RewardedVideo", &object());
    eng::SpriteRenderer* picture = nullptr;
    // The picture is optional: with no sprite name, or none found under it, `picture` stays null
    // and the video still runs its frames and reports its end.
    if (!settings_.videoSprite.empty())
        if (const eng::Sprite* s = engine().resources().sprite(settings_.videoSprite)) {
            picture = &o->addComponent<eng::SpriteRenderer>(s, VIDEO_SORTING_LAYER, 0);
            picture->color = {0.06f, 0.06f, 0.09f, 0.94f};
        }
    // A non-null video_ marks a video as running, until videoEnded() or onDestroy() clears it.
    video_ = &o->addComponent<RewardedVideoStandIn>(settings_.videoFrames, picture,
                                                    [this](bool completed) { videoEnded(completed); });
    eng::Log::info("rewarded video: showing the desktop stand-in");
}

void DesktopServices::videoEnded(bool completed) {
    // Cleared before the answer is posted, so a new video can be started from then on.
    video_ = nullptr;
    // With videoWatched off, even a video that ran to its end is reported as not watched.
    bool watched = completed && settings_.videoWatched;
    eng::Log::info(watched ? "rewarded video: watched" : "rewarded video: not watched");
    post(settings_.videoListener, watched ? "VideoWatched" : "VideoNotWatched");
}

} // namespace tw
