#include "wsys/application.h"

#include <QApplication>

namespace wsys {

// The application lives until the process ends and is never destroyed: destroying it among the
// static destructors at exit runs after parts of Qt it needs are gone.
void InitializeWindowSystem(int& argc, char** argv) {
    if (QApplication::instance() != nullptr) return;
    new QApplication(argc, argv);
}

}  // namespace wsys
