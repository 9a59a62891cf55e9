#include "wsys/application.h"

#include <QApplication>
#include <memory>

namespace wsys {

void InitializeWindowSystem(int& argc, char** argv) {
    static std::unique_ptr<QApplication> application;
    if (QApplication::instance() != nullptr) return;
    application = std::make_unique<QApplication>(argc, argv);
}

}  // namespace wsys
