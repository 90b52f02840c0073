#include <gtest/gtest.h>

#include "app/core/field_text.h"
#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FieldTextTest : public SeededCompanyTest {};

// Comments and links live in binary columns; what SQL writes there reads
// back as the same text, accents included, through the shared services
// and the fields alike.
TEST_F(FieldTextTest, TextInABinaryColumnReadsBackAsWritten)
{
    Exec(u"INSERT INTO TbCommentDocs (TbComt_Id, TbComt_MemoTxt) VALUES (9, 'Livré à Évry, l''été')"_s);
    EXPECT_EQ(principal.InterroX(u"SELECT TbComt_MemoTxt FROM TbCommentDocs WHERE TbComt_Id = 9"_s),
              u"Livré à Évry, l'été"_s);
    TKLDQuery &q = *principal.qQuery4;
    q.Close();
    q.SetSQLText("SELECT TbComt_MemoTxt, TbComt_Id, TbComt_FichSiteDocs_Lien FROM TbCommentDocs WHERE TbComt_Id = 9");
    q.Open();
    EXPECT_EQ(TexteChamp(q.Fields(0)), u"Livré à Évry, l'été"_s);
    EXPECT_EQ(TexteChamp(q.Fields(1)), u"9"_s);
    EXPECT_EQ(TexteChamp(q.Fields(2)), QString());
    q.Close();
}

} // namespace
