#pragma once
// A text of the glossary kept as the data file's own bytes (Windows-1252, one byte a character,
// or UTF-8 for a file that begins with the UTF-8 byte-order mark) and sharing the buffer it was
// read from. The file is read once and its bytes stay the only
// copy of the glossary: the items, the acronyms and the rows of the sorted lists point into
// them, and a text is decoded only when it is shown, searched, printed or compared with typed
// text. A text given as characters (an edited item, a row added by hand) gets bytes of its own.
//
// Two flags keep the forms the lists need without copying: a leading space that is not in the
// bytes (terms and acronyms are listed as one space, then the text) and upper case applied
// when the text is read (an acronym is listed in capitals; its bytes are the definition's).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <memory>

namespace lexi {

// The bytes of a text and its two flags, without keeping the bytes alive: what a sorted
// list's row points at (the list keeps the buffers its rows point into) and what comparing
// and decoding read.
class TextView {
public:
    TextView() = default;
    TextView(const char* data, qsizetype size, bool spaced, bool upper, bool utf8 = false)
        : mData(data), mSize(std::uint32_t(size)), mSpaced(spaced), mUpper(upper), mUtf8(utf8) {}

    QByteArrayView bytes() const { return QByteArrayView(mData, qsizetype(mSize)); }
    const char* data() const { return mData; }
    bool spaced() const { return mSpaced; }
    bool upper() const { return mUpper; }
    bool utf8() const { return mUtf8; }
    // Bytes, the leading space included (characters for Windows-1252).
    qsizetype length() const { return qsizetype(mSize) + (mSpaced ? 1 : 0); }
    bool isEmpty() const { return length() == 0; }
    QString toString() const;

private:
    const char* mData = nullptr;
    std::uint32_t mSize : 29 = 0;
    std::uint32_t mSpaced : 1 = 0;
    std::uint32_t mUpper : 1 = 0;
    std::uint32_t mUtf8 : 1 = 0;
};

// The encoding of the open glossary's files: texts given as characters (an edited item, a row
// added by hand) are stored in it.
enum class TextEncoding { Windows1252, Utf8 };
TextEncoding GlossaryEncoding();
void SetGlossaryEncoding(TextEncoding encoding);

class GlossaryText {
public:
    using Buffer = std::shared_ptr<const QByteArray>;

    GlossaryText() = default;
    // size bytes of buffer from offset.
    GlossaryText(Buffer buffer, qsizetype offset, qsizetype size, bool utf8 = false);
    // The text's characters as bytes of its own in the glossary's encoding (in Windows-1252 "?"
    // for a character the set cannot hold, as writing the file would give). A leading space
    // becomes the space flag.
    static GlossaryText fromText(QStringView text);
    static GlossaryText fromText(QStringView text, TextEncoding encoding);

    // mView points into *mBuffer, which is never changed once shared: the pointer is kept so
    // that reading the bytes (a sort reads them a million times) does not go through it.
    const TextView& view() const { return mView; }
    operator const TextView&() const { return mView; }
    const Buffer& buffer() const { return mBuffer; }
    QByteArrayView bytes() const { return mView.bytes(); }
    bool spaced() const { return mView.spaced(); }
    bool upper() const { return mView.upper(); }
    bool utf8() const { return mView.utf8(); }
    qsizetype length() const { return mView.length(); }
    bool isEmpty() const { return mView.isEmpty(); }
    QString toString() const { return mView.toString(); }

    // The same bytes with the flags set or cleared.
    GlossaryText withSpace(bool spaced) const;
    GlossaryText inUpperCase() const;
    // Bytes from..from+size of this text's bytes (the flags are not kept, the encoding is).
    GlossaryText slice(qsizetype from, qsizetype size) const;
    // The same with the flags given: one copy of the shared pointer instead of one a flag.
    GlossaryText slice(qsizetype from, qsizetype size, bool spaced, bool upper) const;
    // Without spaces at either end (the leading space flag included).
    GlossaryText trimmed() const;

private:
    GlossaryText(Buffer buffer, TextView view) : mBuffer(std::move(buffer)), mView(view) {}
    Buffer mBuffer;
    TextView mView;
};

}  // namespace lexi

// A shared pointer, a pointer and a number: moved in memory as bytes, so that a row inserted
// in a list of 30,000 moves the rows after it with one memmove.
Q_DECLARE_TYPEINFO(lexi::GlossaryText, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(lexi::TextView, Q_PRIMITIVE_TYPE);

namespace lexi {

// Each byte's upper-case character, as FoldUpper gives it (UTF-16 and as a byte).
struct ByteCollation {
    std::array<char16_t, 256> upper;
    std::array<std::uint8_t, 256> upperByte;
};
const ByteCollation& Collation();

// <0, 0, >0: the order of the lists (see collation.h), leading spaces not counted.
int CompareTexts(const TextView& a, const TextView& b);
// The same for two texts whose primary keys are equal.
int CompareTiedTexts(const TextView& a, const TextView& b);

}  // namespace lexi
