#include "files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "state.h"
#include "text.h"

namespace lexi {

bool ValidFileName(QString& name) {
    name = FoldUpper(name);
    const qsizetype d = name.indexOf(u'.') + 1;  // positions count from 1; 0 = no dot
    const qsizetype L = name.size();
    if (d != 0) {
        if (d == 1 || d == L || d > 9 || d < L - 3) return false;
    } else if (L > 8) {
        return false;
    }
    static const QString kPunct = QStringLiteral("!#$%&()*-@^_{}~`");
    bool dotSeen = false;
    for (qsizetype i = 0; i < L; ++i) {
        const QChar c = name[i];
        if (c >= u'0' && c <= u'9') {
            if (i == 0) return false;
        } else if (c >= u'A' && c <= u'Z') {
        } else if (c == u'.') {
            if (dotSeen) return false;
            dotSeen = true;
        } else if (kPunct.contains(c)) {
            if (i == 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool IsUsableFileName(const QString& name) {
    if (name.isEmpty()) return false;
    QString upper = name;
    return ValidFileName(upper) && upper == name;
}

QString AppPath(const QString& name) {
    if (!IsUsableFileName(name) || gAppDir.isEmpty()) return {};
    return gAppDir + name;
}

bool FileExists(const QString& name) {
    const QString path = AppPath(name);
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.isFile() && info.fileName() == name;
}

std::optional<QByteArray> ReadAppFile(const QString& name, qint64 maxBytes) {
    const QString path = AppPath(name);
    if (path.isEmpty()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.size() > maxBytes ? f.read(maxBytes) : f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool WriteAppFile(const QString& name, const QByteArray& bytes) {
    return WriteAppFileWith(name, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

bool WriteAppFileWith(const QString& name, const std::function<bool(QIODevice&)>& body) {
    const QString path = AppPath(name);
    if (path.isEmpty()) return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (!body(f)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool RemoveAppFile(const QString& name) {
    const QString path = AppPath(name);
    return !path.isEmpty() && QFile::remove(path);
}

}  // namespace lexi
