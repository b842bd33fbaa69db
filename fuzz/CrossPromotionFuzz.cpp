// libFuzzer target: the cross-promotion document, as the title screen's CrossPromotion reads it
// after its download. Whatever arrives, only web addresses are kept, the number of games stays
// bounded and the chosen slot is one of them. No picture is fetched: the requests the document
// starts are dropped before the HTTP client ever runs.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlPolicy.h"
#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzCheck.h"
#include "game/services/CrossPromotion.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

using fuzzcheck::check;
using tw::CrossPromotion;

namespace {

eng::Engine& engine() {
    static eng::Engine* e = [] {
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.mute = true;
        cfg.quietLog = true;
        cfg.prefsInMemory = true;
        return new eng::Engine(cfg);
    }();
    return *e;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quiet();
    engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Engine& e = engine();
    e.prefs().deleteAll();
    if (size > 0) e.prefs().setInt("crossPromotionSessionNumber", data[0] % 4);

    eng::Object* holder = e.world().createObject("CrossPromotion");
    CrossPromotion& cp = holder->addComponent<CrossPromotion>();
    cp.now = [] { return std::int64_t{1'700'000'000}; };
    cp.platform =
        size > 1 && data[1] % 2 ? CrossPromotion::PLATFORM::ANDROID : CrossPromotion::PLATFORM::DESKTOP;
    cp.currentSession = e.prefs().getInt("crossPromotionSessionNumber");

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool read = cp.LoadCrossPromotionParameters(text);
    check(read || cp.units.empty());
    check(cp.units.size() <= CrossPromotion::MAX_UNITS);
    for (const auto& unit : cp.units)
        check(eng::isWebAddress(unit->url) && eng::isWebAddress(unit->imageUrl));
    check(cp.currentSlotId < static_cast<int>(cp.units.size()));
    check(!cp.popupAd || (cp.currentSlotId >= 0 && cp.popupAd == cp.units[cp.currentSlotId].get()));

    holder->destroy();
    e.world().flushDestroyed();
    e.http().poll(); // drops the cancelled picture requests without touching the network
    check(e.http().activeCount() == 0);
    return 0;
}
