#pragma once
// A line printer that records every line and page, and a print service that hands it out.

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "core/printing.h"

namespace lexitest {

struct RecordedDocument {
    QString title;
    QVector<QStringList> pages{QStringList{}};  // each line as printed, columns as spaces
    bool ended = false;
};

class FakeLinePrinter : public lexi::LinePrinter {
public:
    explicit FakeLinePrinter(RecordedDocument* doc, lexi::PrintOutcome outcome)
        : mDoc(doc), mOutcome(outcome) {}
    void printLine() override {
        mDoc->pages.last() << QString();
        mAny = true;
    }
    void printAt(int column, const QString& text) override {
        mDoc->pages.last() << QString(qMax(0, column - 1), QLatin1Char(' ')) + text;
        mAny = true;
    }
    void newPage() override { mDoc->pages << QStringList{}; }
    int pageNumber() const override { return int(mDoc->pages.size()); }
    lexi::PrintOutcome endDocument() override {
        mDoc->ended = true;
        if (!mAny) return lexi::PrintOutcome::NothingPrinted;
        return mOutcome;
    }
    QString filePath() const override { return QStringLiteral("/tmp/LEXIPRNT.PDF"); }

private:
    RecordedDocument* mDoc;
    lexi::PrintOutcome mOutcome;
    bool mAny = false;
};

class FakePrintService : public lexi::PrintService {
public:
    // What every document ends as (when a line was printed).
    lexi::PrintOutcome outcome = lexi::PrintOutcome::Printed;
    QVector<std::shared_ptr<RecordedDocument>> documents;

    std::unique_ptr<lexi::LinePrinter> startDocument(const QString& title) override {
        auto doc = std::make_shared<RecordedDocument>();
        doc->title = title;
        documents << doc;
        return std::make_unique<FakeLinePrinter>(doc.get(), outcome);
    }
    // Every line of the last document, pages run together.
    QStringList lastLines() const {
        QStringList all;
        if (!documents.isEmpty())
            for (const QStringList& p : documents.last()->pages) all << p;
        return all;
    }
};

}  // namespace lexitest
