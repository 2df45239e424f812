// Opens the store a database URL names: "sqlite" (the file in the data directory), "sqlite:PATH", or a
// postgresql:// URI. Called once by main() and by tests.
#pragma once

#include <filesystem>
#include <string>

#include "server/storage/store.h"

namespace brimvale::server {

StoreOpenResult openStore(const std::string& databaseUrl, const std::filesystem::path& sqliteFile,
                          int poolSize);

}  // namespace brimvale::server
