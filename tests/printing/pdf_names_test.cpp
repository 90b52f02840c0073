/*
 * Checks the names given to PDF files: which characters and what length a proposed name may keep,
 * and how a viewer file gets its timestamped path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "printing/pdf_names.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PdfNames, ProposedNameLosesSeparatorsControlsAndALeadingDot)
{
    EXPECT_EQ(NomFichierPropose(u"../FACTURE 000001"_s), u"FACTURE 000001"_s);
    EXPECT_EQ(NomFichierPropose(u"A\\B/C\tD\nE"_s), u"ABCDE"_s);
    EXPECT_EQ(NomFichierPropose(QString(200, u'x')).size(), 120);
}

TEST(PdfNames, ViewerFileOfTheSameSecondNeverReplacesAnother)
{
    QTemporaryDir dir;
    const QDateTime moment(QDate(2026, 3, 2), QTime(10, 15, 20));
    const QString first = CheminPdfVisionneuse(dir.path(), moment);
    EXPECT_EQ(first, dir.filePath(u"02_03_2026 10_15_20.pdf"_s));
    // The empty file has to exist on disk, because the second call for the same second finds it
    // and adds " (2)".
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(CheminPdfVisionneuse(dir.path(), moment), dir.filePath(u"02_03_2026 10_15_20 (2).pdf"_s));
}

} // namespace
