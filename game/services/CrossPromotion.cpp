/*
 * Fetches an XML document, turns its slots into AdUnits and picks one of them as this run's offer.
 * awake registers the first copy, start calls Init, which counts the session and requests the
 * document, and update passes the answer to LoadCrossPromotionParameters. That fills units and
 * ends in SelectCurrentSlot, which points popupAd at the chosen unit for the pop-up to read.
 * Session number, rotation counter and window start live in the preferences, so the rotation
 * carries over between runs. configure has to run before Init, which reads the addresses it sets.
 */
#include "game/services/CrossPromotion.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/UrlPolicy.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/Progress.h"
#include "game/services/GameServices.h"
#include "platform/ConfigFile.h"

namespace tw {

CrossPromotion* CrossPromotion::instance = nullptr;

namespace {

// The next element after `n` in document order, without recursion: a hostile document may nest
// deeper than any stack.
pugi::xml_node nextElement(pugi::xml_node n) {
    if (pugi::xml_node child = n.first_child()) return child;
    // Without a child, climbs until a node has a following sibling. For a holding b and followed
    // by c, the walk goes a, b, back up to a and on to c. Above the document node there is
    // nothing, so the loop ends with an empty node.
    while (n) {
        if (pugi::xml_node sibling = n.next_sibling()) return sibling;
        n = n.parent();
    }
    return {};
}

template <class Fn> void forEachElement(const pugi::xml_document& doc, Fn&& fn) {
    // nextElement also yields text and other nodes, so the type test here picks out the elements.
    // fn returns false to end the walk early.
    for (pugi::xml_node n = doc.first_child(); n; n = nextElement(n))
        if (n.type() == pugi::node_element && !fn(n)) return;
}

// A whole decimal 32-bit integer, sign allowed, nothing else.
bool parseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    const char* begin = text;
    if (begin != end && *begin == '+') ++begin;
    int v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    // Text such as 12a stops short of end, and a number too large for int sets ec; both fail and
    // leave out untouched.
    if (ec != std::errc{} || ptr != end || begin == end) return false;
    out = v;
    return true;
}

// What the stores accept as an app's package name, so nothing else is ever passed to the bridge.
bool validPackageName(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
            return false;
    return true;
}

// A URL scheme ("othergame" or "othergame://"), as the phone's installed-app query takes it.
bool validUrlScheme(const std::string& s) {
    std::string_view v = s;
    if (v.size() > 3 && v.substr(v.size() - 3) == "://") v.remove_suffix(3);
    if (v.empty() || v.size() > 64) return false;
    if (!((v[0] >= 'a' && v[0] <= 'z') || (v[0] >= 'A' && v[0] <= 'Z'))) return false;
    for (char c : v)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

void store(const char* key, int value) {
    eng::PrefsStore& prefs = eng::Engine::current()->prefs();
    prefs.setInt(key, value);
    prefs.save();
}

} // namespace

CrossPromotion::PLATFORM CrossPromotion::nativePlatform() {
#if defined(__ANDROID__)
    return PLATFORM::ANDROID;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return PLATFORM::IPHONE;
#else
    return PLATFORM::DESKTOP;
#endif
}

std::int64_t CrossPromotion::timeBaseNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count() - TIME_BASE_OFFSET;
}

const char* CrossPromotion::platformWord(PLATFORM p) {
    switch (p) {
    case PLATFORM::ANDROID: return "play";
    case PLATFORM::IPHONE: return "ios";
    case PLATFORM::DESKTOP: break;
    }
    return "browser";
}

void CrossPromotion::configure(const ConfigFile& cfg) {
    auto address = [&](const char* key, std::string& field) {
        const std::string* v = cfg.find(key);
        if (!v || v->empty()) return;
        if (eng::isWebAddress(*v))
            field = *v;
        else
            eng::Log::warn(cfg.originOf(key) + ": " + key + " is not an http or https address; left unset");
    };
    address(CONFIG_URL_KEY, crossPromotionConfigFileURL);
    address(STUDIO_URL_KEY, studioURL);
    address(ANDROID_STORE_URL_KEY, androidStoreURL);
    address(IPHONE_STORE_URL_KEY, iphoneStoreURL);
    // The studio site is the fallback; Init replaces it on a phone whose store address is set, so
    // running configure after Init would undo that choice.
    moreVornaleURL = studioURL;
}

bool CrossPromotion::IsGameInstalled(const std::string& urlScheme, const std::string& packageName) const {
    // Each phone platform has its own identifier, and an empty one counts as not installed, so a
    // slot without it is still offered.
    switch (platform) {
    case PLATFORM::ANDROID: return !packageName.empty() && GameServices::IsAppInstalled(packageName);
    case PLATFORM::IPHONE: return !urlScheme.empty() && GameServices::IsAppInstalled(urlScheme);
    case PLATFORM::DESKTOP: break;
    }
    return false;
}

void CrossPromotion::OpenMoreVornale() {
    if (!moreVornaleURL.empty()) engine().openUrl(moreVornaleURL);
}

std::string CrossPromotion::documentAddress() const {
    const char* join = crossPromotionConfigFileURL.find('?') == std::string::npos ? "?" : "&";
    return crossPromotionConfigFileURL + join + "app=" + gameIdentifier + "&type=" + platformWord(platform) +
           "&t=" + std::to_string(now());
}

void CrossPromotion::awake() {
    if (instance) {
        // live_ stays false on this copy, so its start and update do nothing if they still run
        // before it is gone.
        object().destroy();
        return;
    }
    instance = this;
    live_ = true;
    object().keepAcrossLoads();
}

void CrossPromotion::start() {
    if (live_) Init();
}

void CrossPromotion::onDestroy() {
    if (request_) request_->cancel();
    // A surplus copy being destroyed must not clear the pointer to the registered one.
    if (instance == this) instance = nullptr;
}

void CrossPromotion::Init() {
    eng::PrefsStore& prefs = engine().prefs();
    // Holds the count from before this run: the first run reads 0 and stores 1. With the threshold
    // left at 1, the first run therefore gets no offer.
    currentSession = prefs.getInt(progress::CROSS_PROMOTION_SESSION_NUMBER, 0);
    store(progress::CROSS_PROMOTION_SESSION_NUMBER, currentSession + 1);

    switch (platform) {
    case PLATFORM::ANDROID:
        if (!androidStoreURL.empty()) moreVornaleURL = androidStoreURL;
        break;
    case PLATFORM::IPHONE:
        if (!iphoneStoreURL.empty()) moreVornaleURL = iphoneStoreURL;
        break;
    case PLATFORM::DESKTOP: break;
    }

    if (crossPromotionConfigFileURL.empty()) return;
    request_ = engine().http().get(documentAddress(), documentOptions);
}

void CrossPromotion::update() {
    if (!live_) return;
    if (request_ && request_->isDone()) {
        // Moved out of request_ first, so the answer is handled once and documentPending is
        // already false while it is read.
        const std::shared_ptr<eng::HttpRequest> done = std::move(request_);
        request_.reset();
        if (done->error())
            eng::Log::info("cross-promotion document not loaded: " + done->errorText());
        else
            LoadCrossPromotionParameters(done->body());
    }
    for (auto& unit : units) unit->poll();
}

bool CrossPromotion::LoadCrossPromotionParameters(std::string_view text) {
    if (text.size() > MAX_DOCUMENT_BYTES) return false;
    pugi::xml_document doc;
    // No entity or doctype processing: only the document's own elements and attributes count.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!parsed) {
        eng::Log::warn(std::string("cross-promotion document is not well-formed XML: ") + parsed.description());
        return false;
    }

    pugi::xml_node root;
    forEachElement(doc, [&](pugi::xml_node n) {
        if (std::strcmp(n.name(), "crossPromotion") != 0) return true;
        root = n;
        return false;
    });
    if (!root) {
        eng::Log::warn("cross-promotion document has no crossPromotion element");
        return false;
    }
    auto readInt = [&](const char* name, int& field) {
        const pugi::xml_attribute a = root.attribute(name);
        // An absent attribute keeps the current value; one that is present but malformed rejects
        // the whole document.
        if (!a) return true;
        if (parseInt(a.value(), field)) return true;
        eng::Log::warn(std::string("cross-promotion document: attribute ") + name + " is not an integer");
        return false;
    };
    // Read into locals first, so a bad third attribute cannot leave the first two changed.
    int freq = frequency, start = startSessionThreshold, reset = resetPeriod;
    if (!readInt("frequency", freq) || !readInt("start", start) || !readInt("reset", reset)) return false;
    frequency = freq;
    startSessionThreshold = start;
    resetPeriod = reset;

    std::vector<std::unique_ptr<AdUnit>> offered;
    std::size_t slots = 0;
    forEachElement(doc, [&](pugi::xml_node n) {
        if (std::strcmp(n.name(), "slot") != 0) return true;
        // Slots are counted before they are checked, so unusable ones use up the limit too: the
        // 17th slot ends the walk even if earlier ones were skipped.
        if (++slots > MAX_UNITS) {
            eng::Log::warn("cross-promotion document lists more than " + std::to_string(MAX_UNITS) +
                           " slots; the rest are ignored");
            return false;
        }
        const pugi::xml_attribute image = n.attribute("image");
        const pugi::xml_attribute link = n.attribute("url");
        if (!image || !link) return true;
        // Only web addresses: anything else could make the browser opener or the request do
        // something other than show a page.
        if (!eng::isWebAddress(link.value()) || !eng::isWebAddress(image.value())) {
            eng::Log::warn("cross-promotion slot skipped: its link or picture is not an http(s) address");
            return true;
        }
        auto unit = std::make_unique<AdUnit>();
        unit->url = link.value();
        unit->imageUrl = image.value();
        unit->imageOptions = imageOptions;
        if (const pugi::xml_attribute s = n.attribute("urlScheme"); s && validUrlScheme(s.value()))
            unit->urlScheme = s.value();
        if (const pugi::xml_attribute p = n.attribute("packageName"); p && validPackageName(p.value()))
            unit->packageName = p.value();
        offered.push_back(std::move(unit));
        return true;
    });

    for (auto& unit : offered) {
        // Installed games drop out before Load, so their pictures are not requested, and the
        // rotation index counts the remaining units.
        if (IsGameInstalled(unit->urlScheme, unit->packageName)) continue;
        unit->Load();
        units.push_back(std::move(unit));
    }
    SelectCurrentSlot();
    return true;
}

void CrossPromotion::SelectCurrentSlot() {
    eng::PrefsStore& prefs = engine().prefs();
    const std::int64_t last = prefs.getInt(progress::CROSS_PROMOTION_LAST_SESSION_TIME, 0);
    // With a threshold of 1 and a frequency of 3, sessions 1, 4 and 7 are due. A frequency of 0 or
    // less makes no session due and keeps the remainder from dividing by zero. The 64-bit
    // subtraction copes with a large negative threshold from the document.
    const bool due = frequency > 0 && currentSession >= startSessionThreshold &&
                     (static_cast<std::int64_t>(currentSession) - startSessionThreshold) % frequency == 0;
    if (due) {
        const std::int64_t t = now();
        int counter = 0;
        // last is the start of the current window, because it is written in the else branch and
        // not on each session. With resetPeriod 24 the counter climbs for 86400 seconds, then
        // returns to 0 and a new window begins. The product is 64-bit because the document may
        // name a period whose seconds exceed an int.
        if (t - last < static_cast<std::int64_t>(resetPeriod) * 3600) {
            const std::int64_t next = std::int64_t{prefs.getInt(progress::CROSS_PROMOTION_ROLLING_COUNTER, -1)} + 1;
            // A stored counter at the top of the range, or a negative one, starts over.
            counter = next < 0 || next > INT32_MAX ? 0 : static_cast<int>(next);
        } else {
            store(progress::CROSS_PROMOTION_LAST_SESSION_TIME, static_cast<int>(t));
        }
        rollingCounter = counter;
        store(progress::CROSS_PROMOTION_ROLLING_COUNTER, counter);
        // Counter 5 over 3 units picks index 2. The counter was stored above even when there is
        // nothing to offer.
        if (!units.empty()) currentSlotId = counter % static_cast<int>(units.size());
    }
    if (currentSlotId >= 0 && currentSlotId < static_cast<int>(units.size())) {
        // This points at the unit itself, which units owns, so it stays valid if the vector grows.
        popupAd = units[static_cast<std::size_t>(currentSlotId)].get();
        popupAd->Load();
    }
}

} // namespace tw
