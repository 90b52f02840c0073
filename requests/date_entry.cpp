/*
 * Builds and reads back the day, month and year controls of a date group; the month travels as the
 * combo's index, one less than its calendar number, in both directions.
 */
#include "requests/date_entry.h"

#include "app/core/values/month_names.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/text_controls.h"

QString TexteAAAAMMJJ(const ui::Edit &Jour, const ui::ComboBox &Mois, const ui::ComboBox &An)
{
    QString jour = Jour.text().trimmed();
    if (jour.size() == 1)
        jour.prepend(QLatin1Char('0'));
    // Day "5", index 2 and year "2024" give "20240305"; an index of -1 gives month "00", so the
    // text is no date.
    return An.Text().trimmed() + QStringLiteral("%1").arg(Mois.ItemIndex() + 1, 2, 10, QLatin1Char('0')) +
           jour;
}

void RemplirGroupeDate(ui::ComboBox &Mois, ui::ComboBox &An, int Premiere, int Nombre,
                       const QDate &Date)
{
    Mois.Clear();
    for (const QString &m : NomsMois())
        Mois.AddItem(m);
    An.Clear();
    for (int a = Premiere; a < Premiere + Nombre; ++a)
        An.AddItem(QString::number(a));
    Mois.SetItemIndex(Date.month() - 1);
    const int i = Date.year() - Premiere;
    if (i >= 0 && i < Nombre)
        An.SetItemIndex(i);
}

void AfficherDate(ui::Edit &Jour, ui::ComboBox &Mois, ui::ComboBox &An, const QDate &Date)
{
    Jour.setText(QStringLiteral("%1").arg(Date.day(), 2, 10, QLatin1Char('0')));
    Mois.SetItemIndex(Date.month() - 1);
    An.SetText(QString::number(Date.year()));
}
