#pragma once
// The seeded company with its print database, the print forms registered,
// and readers of the print database's values.

#include <QImage>

#include "printing/print_engine/print_fixture.h"

class PresentationTest : public PrintLayoutTest {
protected:
    // The print settings the first run leaves: the example invoice's logo
    // series on row 1.
    void SetUp() override
    {
        PrintLayoutTest::SetUp();
        principal.OuvertureMajBdImpressExemples(1, 1);
    }

    // Column 0 of the rows of Sql on the print database, "<NULL>" for a null.
    QStringList ValuesImp(const QString &Sql)
    {
        TKLDQuery q;
        q.SetDatabaseName("dbImp");
        q.SetSQLText(Sql.toStdString());
        q.Open();
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << (q.Fields(0).IsNull() ? QStringLiteral("<NULL>") : QString::fromStdString(q.Fields(0).AsString()));
        q.Close();
        return values;
    }
    QString Imp(const QString &Column, int IdDoc)
    {
        return ValuesImp(QStringLiteral("SELECT %1 FROM TbModLogDoc WHERE IdDoc = %2").arg(Column).arg(IdDoc)).value(0);
    }
    QString Intitule(int IdRef)
    {
        return Values(QStringLiteral("SELECT Designation FROM TbIntitule WHERE IdRef = %1").arg(IdRef)).value(0);
    }
    // A picture file of Side pixels square, padded with zeros to Bytes bytes
    // when given (readers stop at the picture's end).
    static void Picture(const QString &Path, int Side, qint64 Bytes = 0)
    {
        QImage image(Side, Side, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 40));
        ASSERT_TRUE(image.save(Path));
        if (Bytes > 0) {
            QFile f(Path);
            ASSERT_TRUE(f.open(QIODevice::Append));
            ASSERT_TRUE(f.size() < Bytes);
            f.write(QByteArray(static_cast<int>(Bytes - f.size()), '\0'));
        }
    }
};
