/*
 * Starts programs and opens URLs through Qt, unless a listener, shared by the whole process, takes
 * the URLs.
 */
#include "wsys/launch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "wsys/detail.h"

namespace wsys {
namespace {

std::function<bool(const std::string&)> urlListener;

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << detail::ToQt(argument);
    // Arguments go over as a list, without a shell, so spaces in them need no quoting.
    return QProcess::startDetached(detail::ToQt(program), list);
}

bool OpenUrl(const std::string& url) {
    // Setting an empty listener gives URLs back to the desktop.
    if (urlListener) return urlListener(url);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void SetUrlListener(std::function<bool(const std::string& url)> listener) {
    urlListener = std::move(listener);
}

}  // namespace wsys
