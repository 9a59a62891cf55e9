#include "sync/state.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace ov {
namespace {

constexpr const char* kHeading = "orvandel-sync 1";
constexpr std::size_t kMaxStateBytes = 64u << 20;
constexpr std::size_t kMaxEntries = 200000;

// A UID or a name as one word of a line: its bytes below '!', above '~' and '%' as %XX.
std::string Encoded(const std::string& text) {
    std::string word;
    for (unsigned char c : text) {
        if (c > ' ' && c < 0x7F && c != '%') {
            word += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            word += escape;
        }
    }
    return word;
}

std::optional<std::string> Decoded(const std::string& word) {
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            text += word[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= word.size() || std::sscanf(word.c_str() + i + 1, "%2X", &value) != 1)
            return std::nullopt;
        text += static_cast<char>(value);
        i += 2;
    }
    return text;
}

std::optional<std::pair<std::string, SyncEntry>> EntryOfLine(const std::string& line) {
    std::istringstream in(line);
    std::string uid, file, flags;
    SyncEntry entry;
    unsigned day = 0;
    in >> uid >> file >> std::hex >> entry.fileHash >> entry.storeFingerprint >> std::dec >> day >>
        flags;
    std::optional<std::string> decodedUid = Decoded(uid);
    std::optional<std::string> decodedFile = Decoded(file);
    if (!in || !decodedUid || !decodedFile || decodedUid->empty() || day > kLastDay ||
        flags.find_first_not_of("-ca") != std::string::npos)
        return std::nullopt;
    entry.file = std::move(*decodedFile);
    entry.day = static_cast<DayNumber>(day);
    entry.completed = flags.find('c') != std::string::npos;
    entry.archived = flags.find('a') != std::string::npos;
    return std::pair{std::move(*decodedUid), std::move(entry)};
}

}  // namespace

std::string SyncStatePath(const DataFile& data) {
    return data.Beside("TIMEDATA.SYN");
}

SyncState ReadSyncState(const DataFile& data, const std::string& folder) {
    SyncState state;
    state.folder = folder;
    std::ifstream in(SyncStatePath(data), std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kHeading) return state;
    if (!std::getline(in, line) || line != "folder " + Encoded(folder)) return state;
    std::size_t bytes = 0;
    while (std::getline(in, line)) {
        bytes += line.size() + 1;
        std::optional<std::pair<std::string, SyncEntry>> entry = EntryOfLine(line);
        if (!entry || bytes > kMaxStateBytes || state.entries.size() >= kMaxEntries) {
            state.entries.clear();
            return state;
        }
        state.entries.insert(std::move(*entry));
    }
    return state;
}

std::optional<ReplaceFailure> WriteSyncState(const DataFile& data, const SyncState& state) {
    std::string text = std::string(kHeading) + "\nfolder " + Encoded(state.folder) + "\n";
    for (const auto& [uid, entry] : state.entries) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, " %016" PRIx64 " %016" PRIx64 " %u ", entry.fileHash,
                      entry.storeFingerprint, unsigned{entry.day});
        std::string flags = std::string(entry.completed ? "c" : "") + (entry.archived ? "a" : "");
        text += Encoded(uid) + " " + Encoded(entry.file) + numbers + (flags.empty() ? "-" : flags) +
                "\n";
    }
    FileReplacement target;
    target.path = SyncStatePath(data);
    return ReplaceFile(target,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace ov
