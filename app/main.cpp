// LEXIVORN: start-up and the end of the program.

#include <QApplication>
#include <QLockFile>
#include <memory>

#include "browser/lexildng.h"
#include "browser/lexivorn.h"
#include "core/ports.h"
#include "core/startup.h"
#include "core/state.h"
#include "ui/look.h"
#include "ui/qtplatform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LEXIVORN"));
    lexi::ui::InstallFontSubstitutes();

    lexi::ui::QtPlatform platform;
    lexi::SetPlatform(&platform);

    const QString appDir = lexi::ProgramDirectory(QCoreApplication::applicationDirPath());
    // One instance per program directory. A lock left by a run that crashed names a process
    // that no longer exists, and QLockFile takes it over.
    auto lock = std::make_unique<QLockFile>(appDir + QStringLiteral("LEXIVORN.LCK"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError) {
        lexi::Beep();
        lexi::MsgBox(QStringLiteral("This application is already running."), QStringLiteral(" GLOSSARY"));
        lexi::EndProgram();
    }
    platform.setEndHandler([&lock] { lock->unlock(); });

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    lexi::PrepareStart(appDir, args.join(u' '));

    auto* splash = new lexi::LexiLdng;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    platform.processEvents();

    auto* window = new lexi::LexiVorn;
    window->show();
    window->raise();
    window->activateWindow();
    return app.exec();
}
