#include "wsys/textlayer.h"

#include <algorithm>
#include <map>

namespace wsys {
namespace {

// A new run covers an old one when the old run's centre lies in the new run's cell; cells
// that only touch (lines set a little closer than the font's height) keep both.
bool Covers(const TextRun& newer, const TextRun& older) {
    Rect cell{newer.x, newer.y, newer.x + newer.width, newer.y + newer.height};
    return cell.Contains(older.Centre());
}

}  // namespace

void TextLayer::Draw(const TextRun& run) {
    if (run.text.empty()) return;
    std::erase_if(runs_, [&](const TextRun& old) { return Covers(run, old); });
    runs_.push_back(run);
}

void TextLayer::Erase(const Rect& rect) {
    std::erase_if(runs_, [&](const TextRun& run) { return rect.Contains(run.Centre()); });
}

void TextLayer::Invert(const Rect& rect) {
    for (TextRun& run : runs_) {
        if (rect.Contains(run.Centre())) run.inverted = !run.inverted;
    }
}

void TextLayer::Frame(const Rect& rect, bool inverting) {
    for (TextRun& run : runs_) {
        if (rect.Contains(run.Centre())) run.framed = !inverting || !run.framed;
    }
}

void TextLayer::KeepInside(const Rect& rect) {
    std::erase_if(runs_, [&](const TextRun& run) { return !rect.Contains(run.Centre()); });
}

std::vector<TextRow> TextLayer::Rows() const {
    std::map<int, std::vector<TextRun>> byY;
    for (const TextRun& run : runs_)
        byY[run.y].push_back(run);
    std::vector<TextRow> rows;
    for (auto& [y, runs] : byY) {
        std::sort(runs.begin(), runs.end(),
                  [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
        rows.push_back(TextRow{y, std::move(runs)});
    }
    return rows;
}

}  // namespace wsys
