// The house-ads server: GET /ServerPlay/default.php?os=…&calling_app=… answers exactly
// "API_DATA_BEGIN|" + store id + ";" + showing numbers joined by "-" + "|API_DATA_END" + "\n", and
// GET /ServerPlay/Android_PNG/{Landscape,Portrait}/<store id>.png serves pictures from a folder.
// Stateless after construction; called from the listener threads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "server/http/http_server.h"

namespace brimvale::server {

class HouseAds {
public:
    HouseAds(std::string storeId, std::vector<int> showings, std::filesystem::path pictureDir);

    static bool handles(std::string_view path) { return path.rfind("/ServerPlay/", 0) == 0; }
    http::Response handle(const http::Request& request) const;

    // The exact answer of the data script, or empty when no store id is configured.
    const std::string& dataAnswer() const { return answer_; }

private:
    std::string answer_;
    std::filesystem::path pictureDir_;
};

}  // namespace brimvale::server
