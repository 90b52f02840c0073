#include <gtest/gtest.h>

#include "printing/print_engine/labelled_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(LabelledText, TheLabelPrintsWithItsValuesOnly)
{
    QStringList donnees(72);
    donnees[9] = u"01 23 45 67 90"_s;
    donnees[71] = u"8 000 €"_s;
    struct Cas {
        QString Motif, Valeur, Attendu;
    };
    const Cas cases[] = {
        {u"SIRET : {}"_s, u"123 456 789 00012"_s, u"SIRET : 123 456 789 00012"_s},
        {u"SIRET : {}"_s, u"  "_s, QString()},
        {u"{}[ au capital de {71}]"_s, u"SARL"_s, u"SARL au capital de 8 000 €"_s},
        {u"Tél. : {}[ - Fax : {9}][ - {70}]"_s, u"01 23 45 67 89"_s, u"Tél. : 01 23 45 67 89 - Fax : 01 23 45 67 90"_s},
        {u"{}[ au capital de {71}]"_s, QString(), QString()},
        // No pattern: the value alone, a caption that is only text kept.
        {u"N° TVA :"_s, u"FR 12"_s, u"FR 12"_s},
        {QString(), u"0042"_s, u"0042"_s},
        // What is no value name stays as written; a value beyond the list
        // is blank.
        {u"{x} {}"_s, u"A"_s, u"{x} A"_s},
        {u"{}[ ({500})]"_s, u"A"_s, u"A"_s},
        {u"[{}"_s, u"A"_s, u"[A"_s},
        // A value typed with its label keeps one label, whatever its case;
        // a word that only begins like the label does not count.
        {u"RCS {}"_s, u"RCS Lyon 123 456 782"_s, u"RCS Lyon 123 456 782"_s},
        {u"SIRET : {}"_s, u"Siret : 123 456 789 00012"_s, u"Siret : 123 456 789 00012"_s},
        {u"APE : {}"_s, u"APE 6201Z"_s, u"APE 6201Z"_s},
        {u"N° TVA : {}"_s, u"TVA FR 12 123456789"_s, u"TVA FR 12 123456789"_s},
        {u"N° TVA : {}"_s, u"n° tva FR 12"_s, u"n° tva FR 12"_s},
        {u"RCS {}"_s, u"RCSA 12"_s, u"RCS RCSA 12"_s},
        {u"Tél. : {}[ - Fax : {9}]"_s, u"Tél. : 01 23"_s, u"Tél. : 01 23 - Fax : 01 23 45 67 90"_s},
    };
    for (const Cas &c : cases)
        EXPECT_EQ(TexteLibelle(c.Motif, c.Valeur, donnees), c.Attendu) << c.Motif.toStdString();
}

} // namespace
