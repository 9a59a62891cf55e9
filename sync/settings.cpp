#include "sync/settings.h"

#include <cstdlib>

#include "wsys/profile.h"

namespace ov {

std::optional<std::vector<std::string>> SplitCommandLine(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (c == '\\' && quote == '"' && i + 1 < text.size()) {
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '\\' && i + 1 < text.size()) {
                word += text[++i];
            } else {
                word += c;
            }
        }
    }
    if (quote != 0) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string ExpandHome(const std::string& path) {
    const char* home = std::getenv("HOME");
    if ((path == "~" || path.starts_with("~/")) && home != nullptr && *home != '\0')
        return home + path.substr(1);
    return path;
}

SettingsRead ReadSyncSettings() {
    SettingsRead read;
    read.settings.vdir = ExpandHome(wsys::GetProfileString("sync", "vdir", ""));
    const std::string command = wsys::GetProfileString("sync", "command", "");
    if (std::optional<std::vector<std::string>> words = SplitCommandLine(command)) {
        read.settings.command = std::move(*words);
    } else {
        read.problem = "the sync command of the profile has a quote that is not ended: " + command;
    }
    const std::string interval = wsys::GetProfileString("sync", "interval", "");
    char* end = nullptr;
    const long minutes = std::strtol(interval.c_str(), &end, 10);
    if (!interval.empty() && *end == '\0' && minutes >= 1 && minutes <= 1440)
        read.settings.interval = static_cast<int>(minutes);
    return read;
}

}  // namespace ov
