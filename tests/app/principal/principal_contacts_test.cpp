/*
 * Tests how the address book TbAgenda is written from the Agd_ fields of the principal. A test
 * fills the fields, calls ADG_Insert or ADG_Update, then reads the table back through a query of
 * its own. Errors are expected as exceptions, since these two methods leave them to the caller.
 */
#include <stdexcept>

#include "db/query/query.h"
#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ContactsTest : public CompanyDataTest {
protected:
    // The directory's rows as "id|company|name|town|group|table|party id|party".
    QStringList Directory()
    {
        TKLDQuery &q = *principal.qQueryGlob3;
        q.Close();
        q.SetSQLText("SELECT TbAgd_NmIdCltFr, TbAgd_NmIdDoss, TbAgd_Nom, TbAgd_Ville, TbAgd_GpeTiers1C2F, "
                     "TbAgd_TableTiers, TbAgd_IdTableTiers, TbAgd_EstUnTiers1Y2N FROM TbAgenda");
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            // A null and an empty text both come out as nothing between two bars, so the expected
            // rows do not tell them apart.
            for (int i = 0; i < q.FieldCount(); ++i)
                row << (q.Fields(i).IsNull() ? QString() : QString::fromStdString(q.Fields(i).AsString()));
            rows << row.join(u'|');
        }
        q.Close();
        return rows;
    }
    // Sets four fields only; the group and party fields keep whatever they held before.
    void Contact(const QString &id, const QString &name, const QString &town)
    {
        principal.Agd_NmIdCltFr = id;
        principal.Agd_NmIdDoss = u"3"_s;
        principal.Agd_Nom = name;
        principal.Agd_Ville = town;
    }
};

TEST_F(ContactsTest, InsertStoresTrimmedQuotedValuesAndKeepsTheFields)
{
    Contact(u" 1 "_s, u"  L'Atelier  "_s, QString());
    principal.Agd_GpeTiers1C2F = u"1"_s;
    principal.Agd_TableTiers = u"TbCLT"_s;
    principal.Agd_IdTableTiers = u"12"_s;
    principal.Agd_EstUnTiers1Y2N = u"Y"_s;
    principal.ADG_Insert(nullptr);
    EXPECT_EQ(Directory(), QStringList{u"1|3|L'Atelier||1|TbCLT|12|Y"_s});
    // Trimming applies to the stored value, and the field itself keeps its blanks.
    EXPECT_EQ(principal.Agd_Nom, u"  L'Atelier  "_s);

    // Nothing reset: a second call adds the same contact again.
    principal.ADG_Insert(nullptr);
    EXPECT_EQ(Directory().size(), 2);
}

TEST_F(ContactsTest, UpdateRewritesTheRowNamedByItsIdOnly)
{
    Contact(u"1"_s, u"Dupont"_s, u"Lyon"_s);
    principal.ADG_Insert(nullptr);
    Contact(u"2"_s, u"Martin"_s, u"Brest"_s);
    principal.ADG_Insert(nullptr);

    Contact(u"5"_s, u"Dupont & Fils"_s, u"Saint-Étienne"_s);
    // This is the row's own number, not TbAgd_NmIdCltFr: row 1 is rewritten and its company number
    // goes from 1 to 5.
    principal.IdElementModifAgd = u"1"_s;
    principal.ADG_Update(nullptr);
    EXPECT_EQ(Directory(), (QStringList{u"5|3|Dupont & Fils|Saint-Étienne||||"_s, u"2|3|Martin|Brest||||"_s}));

    // An id that matches no row is not an error, and no row is added for it.
    principal.IdElementModifAgd = u"99"_s;
    principal.ADG_Update(nullptr);
    EXPECT_EQ(Directory().size(), 2);
}

TEST_F(ContactsTest, UpdateWithAnIdThatIsNotAnIntegerFailsAndChangesNothing)
{
    Contact(u"1"_s, u"Dupont"_s, u"Lyon"_s);
    principal.ADG_Insert(nullptr);
    const QStringList before = Directory();
    // The name differs from the stored one, so a write that slipped through would show in the
    // comparison.
    Contact(u"1"_s, u"Changé"_s, u"Lyon"_s);
    for (const QString &id : {QString(), u"1 OR 1=1"_s, u"1; DELETE FROM TbAgenda"_s}) {
        principal.IdElementModifAgd = id;
        EXPECT_THROW(principal.ADG_Update(nullptr), std::exception) << id.toStdString();
    }
    EXPECT_EQ(Directory(), before);
}

TEST_F(ContactsTest, ValueTooLongForItsColumnReachesTheCaller)
{
    // 51 characters are more than the name column accepts; the insert must fail whole, not store a
    // shortened name.
    Contact(u"1"_s, QString(51, u'x'), QString());
    EXPECT_THROW(principal.ADG_Insert(nullptr), std::exception);
    EXPECT_TRUE(Directory().isEmpty());
}

} // namespace
