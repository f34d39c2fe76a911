#pragma once
// The page set: how a list grid is laid out on paper, read from a section of view.cfg. All
// lengths in twips. A missing file, section or key gives the defaults below.
#include <QString>

#include "platform/printer/print_surface.h"

namespace tillora {

using PageFont = platform::printer::Font;

struct PageSettings {
    struct TextBand {
        qint32 Height = 255;
        qint32 Align = 2;  // 0 left margin, 1 right margin, 2 centred
        PageFont Font{QStringLiteral("宋体"), 9};
        QString Text;      // with placeholders
    };
    struct HeadlineBand {
        qint32 Height = 255;
        qint32 Align = 2;
        PageFont Font{QStringLiteral("宋体"), 9};
        bool AllPage = true;  // the title is PrintJob::PrintHeadline; view.cfg has no key for it
    };
    struct GridBand {
        qint32 Height = 255;
        PageFont Font{QStringLiteral("宋体"), 9};
        qint16 LineWidth = 1;  // device pixels
        bool TextShorten = true;
    };
    struct AmountBand {
        bool AmountSwitch = false;
        QString AmountCol;     // "caption^format|caption|…"
        qint32 Height = 255;
        PageFont Font{QStringLiteral("宋体"), 9};
        qint16 LineWidth = 1;
    };
    struct AllAmountBand : AmountBand {
        bool AutoColWidth = true;
        bool AutoGridCenter = false;
    };

    qint16 PaperSize = 255;  // printer paper-size code; 255 keeps the printer's
    qint16 PaperBin = 1;
    qint32 Width = 11907;    // paper in portrait
    qint32 Height = 16840;
    qint16 Orientation = 2;  // 1 portrait, 2 landscape
    qint32 Top = 567, Bottom = 567, Left = 567, Right = 567;
    TextBand PageTop;
    TextBand PageBottom;
    HeadlineBand PageHeadline;
    GridBand PageGridHeadLine;
    GridBand PageGrid;
    AmountBand PageAmount;
    AllAmountBand AllAmount;

    // The page as it lies: Width × Height in portrait, turned in landscape.
    qint32 pageWidth() const { return Orientation == 1 ? Width : Height; }
    qint32 pageHeight() const { return Orientation == 1 ? Height : Width; }
};

// One value of a profile file, or defaultValue when the file, section or key is missing or the
// value is empty. A relative file name is taken in the program folder. The value loses its
// surrounding blanks and keeps at most 127 bytes of its GBK form, never half a character.
QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName);

// Fills settings from the section pageSet of view.cfg, key by key in the file's documented
// order. A value that does not convert to its field throws PrintFailure; the fields read
// before it keep their new values, the later ones what they held.
void LoadPageSet(PageSettings &settings, const QString &pageSet);

} // namespace tillora
