#pragma once
// Converting a Windows-1252 glossary to UTF-8: its data file, and its own help and credits
// files, become the same text in UTF-8 after the byte-order mark; its .INI gets the UTF-8
// form. The data file as it was is kept as the glossary's back-up file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lexi {

// A data file's bytes in UTF-8: the mark, then its text part (up to the first Ctrl-Z) read as
// Windows-1252 and written in UTF-8; the Ctrl-Z and the preference bytes after it unchanged.
QByteArray DataFileInUtf8(const QByteArray& windows1252);
// A help or credits file's bytes in UTF-8: the mark, then the whole text in UTF-8.
QByteArray TextFileInUtf8(const QByteArray& windows1252);

// The help and credits files of glossary index that a conversion rewrites: those on disk,
// not UTF-8 already, not the shared default help file, and named by no other glossary.
QStringList OwnTextFilesToConvert(int index);

// Why the open glossary cannot be converted now (already UTF-8, revisions not saved, its data
// file missing, a file that may not be written), as a message, or an empty text when it can.
QString ConversionRefusal(int index);

// The question asked before converting glossary index.
QString ConversionQuestion(int index);

// Converts glossary index: the back-up file gets the data file's present bytes, then the help
// and credits files of its own, the data file and the .INI are written in UTF-8, each file
// whole. When a write fails, every file already written is put back as it was and the owner
// is told; nothing in memory changes. True when every file was written; the caller then loads
// the glossary again, which shows it as UTF-8.
bool ConvertGlossaryToUtf8(int index);

// The title of the conversion's question and messages.
QString ConversionTitle();

}  // namespace lexi
