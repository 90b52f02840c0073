#include "documents/number_entry.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "app/core/number_text.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul)
{
    if (Key == u'\r')
        QCoreApplication::postEvent(Edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    if (Key == u'.')
        Key = u',';
    const bool passe = Key == u'\b' || (Key >= u'0' && Key <= u'9') || (Key == u',' && Virgul) ||
                       (Key == u'-' && Moins) || Key == u'%' || Key == u'\'';
    if (!passe) {
        Key = QChar();
        return;
    }
    const QString texte = Edit->Text();
    if (Key == u',') {
        if (texte.contains(u',')) {
            Key = QChar();
        } else if (texte.isEmpty()) {
            Edit->SetText(u"0,"_s);
            Edit->SetSelStart(2);
            Key = QChar();
        } else if (texte == u"-"_s) {
            Edit->SetText(u"-0,"_s);
            Edit->SetSelStart(3);
            Key = QChar();
        }
        return;
    }
    if (Key != u'-')
        return;
    // The minus sign toggles the sign of the number instead of being typed.
    Key = QChar();
    int debut = Edit->SelStart();
    int longueur = Edit->SelLength();
    QString signe;
    if (texte.size() < 2)
        signe = texte == u"-"_s ? QString() : u"-"_s + texte;
    else if (texte.startsWith(u'-')) {
        signe = texte.mid(1);
        if (debut == 0 && longueur > 0)
            --longueur;
    } else
        signe = u"-"_s + texte;
    Edit->SetText(signe);
    if (signe.isEmpty())
        return;
    debut = signe.startsWith(u'-') ? debut + 1 : std::max(0, debut - 1);
    Edit->SetSelStart(debut);
    Edit->SetSelLength(longueur);
}

QString FormatNombre(double Valeur, int Decimales) { return FormatGroupe(Valeur, Decimales); }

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
