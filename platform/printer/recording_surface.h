#pragma once
// A printer that records what is drawn, with fixed text metrics, for tests: a character up to
// U+00FF is size × 10 twips wide, any other character twice that; every text is size × 20
// twips high (9 points: 90 twips a letter, 180 a Chinese character, 180 high).
#include <QStringList>

#include "platform/printer/draw_list.h"

namespace platform::printer {

class RecordingSurface : public DrawListSurface {
public:
    RecordingSurface();

    double textWidth(const QString &text) override;
    double textHeight(const QString &text) override;
    void clear() override;
    void endDocument() override;
    void abortDocument() override;

    void setOrientation(int orientation) override;
    void setCopies(int copies) override;
    void setPaperSize(double width, double height) override;
    void setPaperSizeCode(int code) override;
    QList<int> paperBins() const override { return bins_; }
    void setPaperBin(int code) override;
    double pageWidth() const override { return width_; }
    double pageHeight() const override { return height_; }

    // What the tests look at.
    const QList<DrawOp> &ops() const { return list_.ops(); }
    QStringList lines() const;             // every op as DrawOp::toString()
    QStringList lines(int page) const;     // the ops of one 0-based page
    int pageCount() const { return list_.pageCount(); }
    const QStringList &setupLog() const { return setup_; }  // "orientation 2", "copies 1", …
    int endedDocuments() const { return ended_; }
    int abortedDocuments() const { return aborted_; }
    const Font &font() const { return font_; }

    // Test set-up: the paper sources the printer offers, and a device failure at the n-th
    // (1-based) text, line or box.
    void offerPaperBins(const QList<int> &bins) { bins_ = bins; }
    void failAtDrawing(int n) { failAt_ = n; }

private:
    void fontChanged(const Font &font) override { font_ = font; }
    void beforeDrawing() override;

    Font font_;
    QStringList setup_;
    QList<int> bins_;
    double width_ = 11907;
    double height_ = 16840;
    int orientation_ = 1;
    int drawings_ = 0;
    int failAt_ = 0;
    int ended_ = 0;
    int aborted_ = 0;
};

} // namespace platform::printer
