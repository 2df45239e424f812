/*
 * Serves the house-ad settings line and the ad pictures. The constructor builds the settings
 * answer once, and the handler returns it unchanged or reads the requested PNG from the picture
 * folder on each request. Unknown paths, refused names and unreadable files all end in a 404.
 */
#include "server/ads/house_ads.h"

#include <fstream>
#include <sstream>

namespace brimvale::server {

namespace {
// Picture names are store identifiers: letters, digits, '.', '_' and '-', not starting with '.', so a
// request can never leave the picture folder.
bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    // The unsigned type matters: passing a negative char to isalnum is undefined behaviour.
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

http::Response notFound() {
    return http::makeResponse(404, "not found\n", "text/plain; charset=utf-8");
}
}  // namespace

HouseAds::HouseAds(std::string storeId, std::vector<int> showings, std::filesystem::path pictureDir)
    : pictureDir_(std::move(pictureDir)) {
    // Without a store id answer_ stays empty and the settings path gives 404, while pictures are
    // still served.
    if (storeId.empty()) return;
    std::string numbers;
    for (std::size_t i = 0; i < showings.size(); ++i) {
        // The separator goes between numbers only: showings 3 and 5 become "3-5", and none leaves
        // the part after the semicolon empty.
        if (i > 0) numbers += "-";
        numbers += std::to_string(showings[i]);
    }
    answer_ = "API_DATA_BEGIN|" + storeId + ";" + numbers + "|API_DATA_END\n";
}

http::Response HouseAds::handle(const http::Request& request) const {
    namespace bhttp = boost::beast::http;
    if (request.method() != bhttp::verb::get && request.method() != bhttp::verb::head) return notFound();
    std::string target(request.target());
    std::string path = target.substr(0, target.find('?'));
    if (path == "/ServerPlay/default.php") {
        if (answer_.empty()) return notFound();
        return http::makeResponse(200, answer_, "text/plain; charset=utf-8");
    }
    for (const char* folder : {"Landscape", "Portrait"}) {
        std::string prefix = std::string("/ServerPlay/Android_PNG/") + folder + "/";
        if (path.rfind(prefix, 0) != 0) continue;
        std::string file = path.substr(prefix.size());
        // The length test requires at least one character before ".png" and also keeps the substr
        // offset from wrapping below zero.
        if (file.size() <= 4 || file.substr(file.size() - 4) != ".png" || !safeName(file)) return notFound();
        std::ifstream in(pictureDir_ / folder / file, std::ios::binary);
        if (!in) return notFound();
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return http::makeResponse(200, bytes.str(), "image/png");
    }
    return notFound();
}

}  // namespace brimvale::server
