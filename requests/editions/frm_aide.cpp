/*
 * Builds one column of labels in its constructor and does nothing further: the lines appear in the
 * order of the calls, and the form owns them and deletes them with itself.
 */
#include "requests/editions/frm_aide.h"

#include <QBoxLayout>

#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

TAideFrm::TAideFrm()
{
    setObjectName(u"AideFrm"_s);
    SetCaption(u"Exports"_s);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(18, 14, 18, 14);
    colonne->setSpacing(6);
    // Bold marks a heading, plain its detail. The font is copied, changed and set back because
    // font() gives read-only access.
    const auto ligne = [&](const QString &Nom, const QString &Texte, bool Gras) {
        auto *l = new ui::Label(this, Nom, Texte);
        QFont f = l->font();
        f.setBold(Gras);
        l->setFont(f);
        colonne->addWidget(l);
    };
    ligne(u"LblEtapes"_s, u"Suivre les étapes suivantes :"_s, true);
    ligne(u"LblTous"_s, u"^ Pour ajouter tous les documents"_s, false);
    ligne(u"LblUn"_s, u"v Pour ajouter un document [ sélection ]"_s, false);
    ligne(u"LblEtape1"_s, u"1 - Sélectionner des documents à imprimer"_s, true);
    ligne(u"LblEtape1b"_s, u"A l'aide de cet écran >>>>>>>>>>"_s, false);
    ligne(u"LblEtape2"_s, u"2 - Lancer un aperçu avant impression - Fermer l'aperçu"_s, true);
    ligne(u"LblEtape2b"_s, u"[ Éditer les documents si nécessaire ]"_s, false);
    ligne(u"LblEtape3"_s, u"3 - Les résultats seront alors disponibles dans la grille"_s, true);
    ligne(u"LblEtape3b"_s, u"[ L'export des données vers un tableur est possible ]"_s, false);
    colonne->addStretch();
}
