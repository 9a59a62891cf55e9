#include "datafile/identfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "datafile/datanames.h"
#include "datafile/filebuffer.h"
#include "foundation/atomicfile.h"
#include "foundation/clock.h"
#include "store/identity.h"

namespace ov {
namespace {

constexpr std::string_view kFirstLine = "Orvandel identities 1\n";
// Far above the lines of the most activities the store holds.
constexpr std::size_t kMaxIdentityFileBytes = 16u << 20;

// The present moment by the program's clock.
std::int64_t Now() {
    return MomentOf(ReadLocalTime());
}

// A UID may hold any character but a line break; the file's fields are parted by tabs.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte != '%' && byte != 0x7F) {
            out.push_back(c);
            continue;
        }
        constexpr char kHex[] = "0123456789ABCDEF";
        out += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out.push_back(static_cast<char>(value));
        i += 2;
    }
    return out;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number, int base = 10) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab - at));
        if (tab == std::string_view::npos) return fields;
        at = tab + 1;
    }
}

std::optional<Identity> ParseLine(std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 5) return std::nullopt;
    Identity identity;
    std::optional<std::string> uid = Unescaped(fields[0]);
    std::optional<std::string> origin = Unescaped(fields[1]);
    if (!uid || uid->empty() || !origin || !ReadNumber(fields[2], identity.sequence) ||
        !ReadNumber(fields[3], identity.modified) || !ReadNumber(fields[4], identity.content, 16))
        return std::nullopt;
    identity.uid = std::move(*uid);
    identity.origin = std::move(*origin);
    return identity;
}

// The identities of the file, in its order; none when it is missing or not such a file.
std::vector<Identity> ReadIdentities(const DataFile& data) {
    WholeFile file = ReadWholeFile(IdentityFilePath(data), kMaxIdentityFileBytes);
    if (!file.Read()) return {};
    std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    if (text.substr(0, kFirstLine.size()) != kFirstLine) return {};
    std::vector<Identity> identities;
    for (std::size_t at = kFirstLine.size(); at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return {};  // cut short: not the file that was written
        std::optional<Identity> identity = ParseLine(text.substr(at, end - at));
        if (!identity) return {};
        identities.push_back(std::move(*identity));
        at = end + 1;
    }
    return identities;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string IdentityFilePath(const DataFile& data) {
    return data.Beside(kIdentityFileName);
}

bool ReadIdentityFile(const DataFile& data) {
    KeepIdentities();
    std::vector<Identity> identities = ReadIdentities(data);
    // The file's lines by content, in the file's order where contents are alike.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byContent;
    byContent.reserve(identities.size());
    for (std::size_t i = 0; i < identities.size(); ++i)
        byContent.emplace_back(identities[i].content, static_cast<std::uint32_t>(i));
    std::sort(byContent.begin(), byContent.end());
    std::vector<bool> taken(identities.size(), false);
    std::size_t matched = 0;
    for (const IdentifiedActivity& activity : IdentifiedActivities()) {
        auto line = std::lower_bound(byContent.begin(), byContent.end(),
                                     std::pair<std::uint64_t, std::uint32_t>(activity.content, 0));
        while (line != byContent.end() && line->first == activity.content && taken[line->second])
            ++line;
        if (line == byContent.end() || line->first != activity.content) continue;
        taken[line->second] = true;
        // A UID a damaged file names twice is the first one's.
        if (!ActivitiesOfUid(identities[line->second].uid).empty()) continue;
        SetIdentity(activity.activity, std::move(identities[line->second]));
        ++matched;
    }
    MarkIdentitiesWritten();
    return UpdateIdentities(Now()) || matched != identities.size();
}

namespace {

std::string LineOf(const Identity& identity) {
    std::string line = Escaped(identity.uid) + '\t' + Escaped(identity.origin) + '\t' +
                       std::to_string(identity.sequence) + '\t' + std::to_string(identity.modified);
    char content[24];
    auto end = std::to_chars(content, content + sizeof content, identity.content, 16).ptr;
    return line + '\t' + std::string(content, end) + '\n';
}

// The store's identities as the file's lines, in the order of the data file.
std::string CurrentLines() {
    const std::vector<IdentifiedActivity> activities = IdentifiedActivities();
    std::string text(kFirstLine);
    text.reserve(activities.size() * 80);
    for (const IdentifiedActivity& activity : activities)
        text += LineOf(*IdentityOf(activity.activity));
    return text;
}

// Whether an activity of the store has the identity as it is now, found through the store's
// UID index (a search of the text would make the write quadratic in the activities).
bool Stands(const Identity& identity) {
    for (Handle activity : ActivitiesOfUid(identity.uid)) {
        if (IdentityOf(activity) == identity) return true;
    }
    return false;
}

std::optional<ReplaceFailure> Replace(const DataFile& data, const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    FileReplacement target;
    target.path = IdentityFilePath(data);
    return ReplaceFile(target, {bytes, text.size()});
}

}  // namespace

bool WriteIdentityFile(const DataFile& data) {
    if (!UpdateIdentities(Now()) || !Exists(data.Path())) return true;
    if (Replace(data, CurrentLines())) return false;
    MarkIdentitiesWritten();
    return true;
}

std::optional<ReplaceFailure> WriteIdentityFileAhead(const DataFile& data) {
    if (!UpdateIdentities(Now()) || !Exists(data.Path())) return std::nullopt;
    std::string text = CurrentLines();
    for (const Identity& identity : ReadIdentities(data)) {
        if (!Stands(identity)) text += LineOf(identity);
    }
    return Replace(data, text);
}

}  // namespace ov
