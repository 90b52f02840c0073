#include "documents/number_entry.h"

#include <QRegularExpression>
#include <cmath>

#include "app/core/number_keys.h"
#include "app/core/number_text.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul)
{
    FiltreTouchesNombre(*Edit, Key, Moins, Virgul, true);
}

QString FormatNombre(double Valeur, int Decimales)
{
    QString fixe = FloatToFixed(std::abs(Valeur), Decimales);
    const int virgule = fixe.indexOf(u',');
    QString entier = virgule < 0 ? fixe : fixe.left(virgule);
    const QString reste = virgule < 0 ? QString() : fixe.mid(virgule);
    for (int i = entier.size() - 3; i > 0; i -= 3)
        entier.insert(i, u' ');
    const bool negatif = Valeur < 0 && fixe.contains(QRegularExpression(u"[1-9]"_s));
    return (negatif ? u"-"_s : QString()) + entier + reste;
}

bool LireNombre(const QString &Texte, double &Valeur)
{
    QString t = Texte;
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    const auto v = TextToFloat(t.replace(u'.', u','));
    if (!v)
        return false;
    Valeur = *v;
    return true;
}
