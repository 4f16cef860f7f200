// LEXIVORN: start-up and the end of the program.

#include <QApplication>

#include "browser/lexildng.h"
#include "browser/lexivorn.h"
#include "core/instance.h"
#include "core/ports.h"
#include "core/printing.h"
#include "core/startup.h"
#include "core/state.h"
#include "ui/look.h"
#include "ui/printer.h"
#include "ui/qtplatform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LEXIVORN"));
    lexi::ui::InstallFontSubstitutes();

    lexi::ui::QtPlatform platform;
    lexi::SetPlatform(&platform);
    lexi::ui::QtPrintService printing;
    lexi::SetPrintService(&printing);

    const QString appDir = lexi::ProgramDirectory(QCoreApplication::applicationDirPath());
    lexi::InstanceLock lock(appDir);
    lexi::RefuseSecondInstance(lock);
    platform.setEndHandler([&lock] { lock.release(); });

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    lexi::PrepareStart(appDir, args.join(u' '));

    auto* splash = new lexi::LexiLdng;
    splash->show();
    platform.processEvents();

    auto* window = new lexi::LexiVorn;
    window->show();
    window->raise();
    window->activateWindow();
    return app.exec();
}
