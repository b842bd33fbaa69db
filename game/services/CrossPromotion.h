#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "game/services/AdUnit.h"

namespace eng {
class Engine;
}

namespace tw {

class ConfigFile;

// Offers one of the studio's other games once per run, from a document the studio serves: which
// games, how often, with which picture. Games already on the device are left out and the offer
// rotates over the sessions. Also keeps the address the "more games" buttons open.
//
// Created with the first scene and kept for the whole run; a later copy destroys itself. The
// document and the pictures are someone else's data: requests are bounded in time and size, a
// document that does not read cleanly means no offer this run, and only web links are kept.
class CrossPromotion : public eng::Component {
public:
    enum class PLATFORM { DESKTOP, ANDROID, IPHONE };

    // Far above any real document; a bigger answer is not one.
    static constexpr std::size_t MAX_DOCUMENT_BYTES = 64u * 1024;
    // A document never lists more games than this; further slots are ignored.
    static constexpr std::size_t MAX_UNITS = 16;
    // The time base counts from 1970-01-01 08:00:00 UTC.
    static constexpr std::int64_t TIME_BASE_OFFSET = 8 * 3600;

    // The deployment settings this class reads (settings.cfg and --set): the document's base
    // address, the studio's web site, its developer pages on the two app stores.
    static constexpr const char* CONFIG_URL_KEY = "crossPromotion.url";
    static constexpr const char* STUDIO_URL_KEY = "studio.url";
    static constexpr const char* ANDROID_STORE_URL_KEY = "studio.androidStoreUrl";
    static constexpr const char* IPHONE_STORE_URL_KEY = "studio.iosStoreUrl";

    static CrossPromotion* instance;

    std::string gameIdentifier = "tumblewagmobile";
    std::string crossPromotionConfigFileURL; // empty: nothing is requested
    std::string moreVornaleURL;
    std::string studioURL;
    std::string androidStoreURL;
    std::string iphoneStoreURL;
    PLATFORM platform = nativePlatform();

    int frequency = 1;
    int startSessionThreshold = 1;
    int resetPeriod = 24; // hours
    int currentSlotId = -1;
    int currentSession = 0;
    int rollingCounter = 0;
    bool crossPromotionDisplayed = false;

    std::vector<std::unique_ptr<AdUnit>> units;
    AdUnit* popupAd = nullptr;

    eng::HttpOptions documentOptions{5000, 10000, MAX_DOCUMENT_BYTES};
    eng::HttpOptions imageOptions{5000, 15000, AdUnit::MAX_IMAGE_BYTES};
    // Seconds in the time base; tests move it.
    std::function<std::int64_t()> now = [] { return timeBaseNow(); };

    // Takes the addresses from the deployment settings; an address that is not http(s) is logged
    // and left unset.
    void configure(const ConfigFile& cfg);

    void SetCrossPromotionDisplayed(bool value) { crossPromotionDisplayed = value; }
    bool GetCrossPromotionDisplayed() const { return crossPromotionDisplayed; }
    // Asks the services bridge on a phone; on the desktop nothing is ever reported installed.
    bool IsGameInstalled(const std::string& urlScheme, const std::string& packageName) const;
    // Opens the studio's page in the browser or store, if one is set.
    void OpenMoreVornale();

    // Counts the session, then requests the document (if an address is set).
    void Init();
    // Reads the document; false (and no offer) when it is not one we can use.
    bool LoadCrossPromotionParameters(std::string_view text);
    void SelectCurrentSlot();

    static PLATFORM nativePlatform();
    static std::int64_t timeBaseNow();
    // The word the document service expects for a platform: "play", "ios" or "browser".
    static const char* platformWord(PLATFORM p);
    // The document's address for this run: base + "?app=" + game + "&type=" + platform + "&t=" + now.
    std::string documentAddress() const;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    bool documentPending() const { return request_ != nullptr; }

private:
    std::shared_ptr<eng::HttpRequest> request_;
    bool live_ = false;
};

} // namespace tw
