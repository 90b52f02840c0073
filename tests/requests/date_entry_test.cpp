/*
 * Fills the month and year lists, then reads day, month and year back as one AAAAMMJJ text and
 * checks whether that text is a real date. Displaying a date must give the same text back.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/choice_controls.h"
#include "platform/ui/text_controls.h"
#include "requests/date_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(DateEntry, AssemblesAndChecksTheThreeControls)
{
    QWidget parent;
    ui::Edit jour(&parent, u"EdtJour"_s);
    ui::ComboBox mois(&parent, u"CbxMois"_s), an(&parent, u"CbxAn"_s);
    RemplirGroupeDate(mois, an, 2022, 12, QDate(2026, 3, 2));
    EXPECT_EQ(mois.Count(), 12);
    EXPECT_EQ(mois.Text(), u"Mars"_s);
    EXPECT_EQ(an.Text(), u"2026"_s);

    jour.setText(u"5"_s);
    EXPECT_EQ(TexteAAAAMMJJ(jour, mois, an), u"20260305"_s);
    // Index 1 is the second month, so this asks for 29 February: refused in 2026, accepted in leap
    // year 2024.
    mois.SetItemIndex(1);
    jour.setText(u"29"_s);
    EXPECT_FALSE(DateAAAAMMJJ(TexteAAAAMMJJ(jour, mois, an)));
    an.SetText(u"2024"_s);
    EXPECT_EQ(DateAAAAMMJJ(TexteAAAAMMJJ(jour, mois, an)), QDate(2024, 2, 29));
    jour.clear();
    EXPECT_FALSE(DateAAAAMMJJ(TexteAAAAMMJJ(jour, mois, an)));

    AfficherDate(jour, mois, an, QDate(2027, 12, 1));
    EXPECT_EQ(TexteAAAAMMJJ(jour, mois, an), u"20271201"_s);
}

} // namespace
