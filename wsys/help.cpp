/*
 * Finds manual pages under the data directory and hands them to the desktop as file links.
 */
#include "wsys/help.h"

#include <QString>
#include <QUrl>
#include <filesystem>

#include "wsys/filesearch.h"
#include "wsys/launch.h"

namespace wsys {

std::string ManualPagePath(std::string_view page) {
    return (std::filesystem::path(DataDirectory()) / "manual" / page).string();
}

ManualShown ShowManualPage(std::string_view page) {
    const std::string path = ManualPagePath(page);
    std::error_code error;
    // With the error code, an unreadable path counts as Missing instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return ManualShown::Missing;
    // Full encoding keeps special characters valid in the link: a space becomes %20.
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    return OpenUrl(url.toString(QUrl::FullyEncoded).toStdString()) ? ManualShown::Shown
                                                                   : ManualShown::NotOpened;
}

}  // namespace wsys
