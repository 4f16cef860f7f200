#pragma once
// File names and file access. Every file of the program is the program directory followed
// by a bare upper-case 8.3 name; a name that is anything else (a directory part, "..", a
// character an 8.3 name cannot hold) is never turned into a path.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace lexi {

// Upper-cases name (the caller's variable changes) and tells whether it is an acceptable
// 8.3 file name. The empty name passes; callers check for emptiness first.
bool ValidFileName(QString& name);

// A name that may be used as a path: non-empty, a valid 8.3 name and already upper case.
bool IsUsableFileName(const QString& name);

// gAppDir + name, or an empty string when the name is not usable.
QString AppPath(const QString& name);

// The existence test: the program directory holds a regular file of exactly this name.
bool FileExists(const QString& name);

// Whole-file reading, capped at maxBytes; nullopt when the file cannot be opened or read.
std::optional<QByteArray> ReadAppFile(const QString& name, qint64 maxBytes = qint64(1) << 31);

// Writes the file whole: to a temporary file first, renamed over the old one only when every
// byte was written. On failure the old file is left as it was and false is returned.
bool WriteAppFile(const QString& name, const QByteArray& bytes);

// The same for a file produced piece by piece: body writes to the device and tells whether
// every piece was written. Nothing replaces the old file unless body succeeded.
bool WriteAppFileWith(const QString& name, const std::function<bool(QIODevice&)>& body);

bool RemoveAppFile(const QString& name);

}  // namespace lexi
