#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

namespace eng {
struct Atlas;
struct Sprite;
} // namespace eng

namespace tw {

// One promoted game of the cross-promotion document: where a tap on it leads, its picture, and how
// to tell whether it is installed already. Everything in it came over the network, so nothing here
// is trusted: the picture is fetched with a bounded time and size and decoded only if its header
// promises a modest PNG.
class AdUnit {
public:
    // Far above any promotional picture; bigger ones are refused before decoding.
    static constexpr std::size_t MAX_IMAGE_BYTES = 1u << 20;
    static constexpr int MAX_IMAGE_SIDE = 1024;

    std::string url;         // store link opened on a tap (checked again when opened)
    std::string imageUrl;
    std::string urlScheme;   // empty when the document gave none or an unusable one
    std::string packageName; // likewise
    // The downloaded picture: the whole image, pivot in its centre, one pixel per world unit.
    const eng::Sprite* image = nullptr;

    eng::HttpOptions imageOptions{5000, 15000, MAX_IMAGE_BYTES};

    AdUnit();
    ~AdUnit();
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    // Starts the download of imageUrl, unless the picture is here already or a download is under way.
    void Load();
    // Takes the finished download, if any; called once a frame by the cross-promotion.
    void poll();
    bool isLoading() const { return request_ != nullptr; }
    // Downloads that ended without a usable picture.
    int failedLoads() const { return failedLoads_; }

    // Decodes a PNG held in memory into straight RGBA rows. Refuses anything that is not a PNG, a
    // PNG whose header claims more than maxSide pixels on either side, and one whose chunks do not
    // fit in the bytes given, before any decoding is done.
    static bool decodePng(const std::string& bytes, int maxSide, int& width, int& height,
                          std::vector<std::uint8_t>& rgba);

private:
    void takePicture(const std::string& bytes);

    std::shared_ptr<eng::HttpRequest> request_;
    std::unique_ptr<eng::Atlas> atlas_;
    std::unique_ptr<eng::Sprite> sprite_;
    int failedLoads_ = 0;
};

} // namespace tw
