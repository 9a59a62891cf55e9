#include "wsys/launch.h"

#include <QProcess>
#include <QStringList>

#include "wsys/detail.h"

namespace wsys {

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << detail::ToQt(argument);
    return QProcess::startDetached(detail::ToQt(program), list);
}

}  // namespace wsys
