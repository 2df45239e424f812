/*
 * Keeps the preferences as text in a sorted map and moves them to and from a file. Construction
 * reads the file once through load(); from then on the getters answer from the map, converting the
 * text on each call and giving the fallback when it does not convert. The setters change only the
 * map, and save() escapes all of it into a new file that takes the old one's place.
 */
#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/log/log.h"

namespace engine {

// File format: one entry per line, "key<TAB>value", with backslash, tab and newline escaped as
// \\, \t and \n. Lines that do not parse are skipped with a warning so one bad line loses nothing else.
namespace {
std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Reverses escape(). False on a backslash that ends the text or precedes an unknown letter; out
// then holds only the part decoded so far.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// write() may take only part of the data, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the cause for save() to log.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

std::filesystem::path Prefs::defaultPath() {
    // A variable set to the empty string counts as unset. Without HOME the path starts at the
    // current directory.
    if (const char* p = std::getenv("BRIMVALE_PREFS"); p && *p) return p;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "brimvale" / "prefs.txt";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "brimvale" / "prefs.txt";
}

bool Prefs::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return false;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        // escape() leaves no raw tab in a key, so the first tab is the separator.
        auto tab = line.find('\t');
        std::string key, value;
        if (tab == std::string::npos || !unescape(line.substr(0, tab), key) ||
            !unescape(line.substr(tab + 1), value)) {
            log().warn("prefs {}: line {} is malformed; skipped", file_.string(), lineNo);
            continue;
        }
        // When a key appears twice, the later line wins.
        values_[key] = value;
    }
    return true;
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int Prefs::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    int v = 0;
    const std::string& s = it->second;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "12" gives 12, while "12px", empty text or a value too
    // large for int gives the fallback.
    return ec == std::errc() && ptr == s.data() + s.size() ? v : fallback;
}

float Prefs::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    // An end still at the start means no number was read, as with empty text.
    return end && *end == '\0' && end != it->second.c_str() ? v : fallback;
}

void Prefs::setString(const std::string& key, std::string value) {
    values_[key] = std::move(value);
}
void Prefs::setInt(const std::string& key, int value) {
    values_[key] = std::to_string(value);
}
void Prefs::setFloat(const std::string& key, float value) {
    char buf[64];
    // Nine significant digits are enough for a finite float to read back as the same value.
    std::snprintf(buf, sizeof buf, "%.9g", value);
    values_[key] = buf;
}
void Prefs::deleteKey(const std::string& key) {
    values_.erase(key);
}

bool Prefs::deleteAll() {
    values_.clear();
    return save();
}

bool Prefs::save() {
    std::error_code ec;
    // Passing ec keeps this from throwing; if the directory is still missing, the open() below
    // fails and is logged.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::string data;
    for (auto& [k, v] : values_) data += escape(k) + '\t' + escape(v) + '\n';

    // The temporary file sits beside the target because rename() works only within one filesystem.
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log().error("prefs: cannot write {}: {}", tmp.string(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Taken before close(), which may overwrite errno.
    int err = errno;
    ::close(fd);
    if (!ok) {
        log().error("prefs: writing {} failed: {}", tmp.string(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    if (beforeRename_) beforeRename_();
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        log().error("prefs: cannot replace {}: {}", file_.string(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    // The new file is already in place here, so a failure to open or sync the directory does not
    // change the result.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
