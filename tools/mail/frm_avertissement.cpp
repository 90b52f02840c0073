/*
 * Builds a notice made of a title, wrapped paragraphs, a box to tick and a button, and records the
 * user's choice on closing. The constructor creates and lays out the controls; the button ends the
 * dialog with mrOk, and FormClose then turns the state of the box into a registry value.
 */
#include "tools/mail/frm_avertissement.h"

#include <QVBoxLayout>

#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Wrapping is needed because these paragraphs are far longer than the form is wide.
ui::Label *Texte(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new ui::Label(parent, name, text);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The controls are created in the initialiser list with the form as their parent, so Qt deletes
// them with it.
TFrmAvertissement::TFrmAvertissement()
    : LblTitre(new ui::Label(this, u"LblTitre"_s, u"Information - Paramétrage Mails"_s)),
      LblTexte(Texte(this, u"LblTexte"_s,
                     u"Le paramétrage des mails est une opération préalable pour envoyer des mails. Merci de lire "
                     u"les consignes suivantes avant de continuer . "_s)),
      LblConsigne1(Texte(this, u"LblConsigne1"_s,
                         u"Dans l'écran suivant, il faut commencer par saisir votre adresse mail. Ensuite il faut "
                         u"lire les instructions mentionnées à droite de l'écran."_s)),
      LblConsigne2(Texte(this, u"LblConsigne2"_s,
                         u"Si aucun renseignement ne figure, il faut alors récupérer auprès du fournisseur de votre "
                         u"boite mail, les informations suivantes: adresse SMTP, le port et le type "
                         u"d'authentification."_s)),
      LblConsigne3(Texte(this, u"LblConsigne3"_s,
                         u"Il faudra probablement faire plusieurs tentatives avant de réussir le paramétrage. "_s)),
      LblRappel(Texte(this, u"LblRappel"_s,
                      u"Rappel: Pendant le paramétrage, les opérations peuvent prendre du temps et laisser penser "
                      u"que l'opération en-cours ou l'écran est bloqué ce qui n'est pas le cas."_s)),
      ChkNePlusAfficher(new ui::CheckBox(this, u"ChkNePlusAfficher"_s, u"Ne plus afficher cet écran."_s)),
      BtnContinuer(new ui::Button(this, u"BtnContinuer"_s, u"   Continuer le paramétrage"_s))
{
    SetCaption(u"Avertissement - Mails"_s);
    QFont gras = LblTitre->font();
    gras.setBold(true);
    // Relative to the default font, so the title follows the user's settings: 10 points become 12.
    gras.setPointSizeF(gras.pointSizeF() * 1.2);
    LblTitre->setFont(gras);
    QFont italique = LblRappel->font();
    italique.setItalic(true);
    LblRappel->setFont(italique);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(LblTitre);
    layout->addWidget(LblTexte);
    // The three instructions are indented by 16 pixels under the introduction.
    for (ui::Label *l : {LblConsigne1, LblConsigne2, LblConsigne3}) {
        l->setContentsMargins(16, 0, 0, 0);
        layout->addWidget(l);
    }
    layout->addWidget(LblRappel);
    // Takes the spare height, which keeps the box and the button at the bottom.
    layout->addStretch();
    auto *bas = new QHBoxLayout;
    bas->addWidget(ChkNePlusAfficher);
    bas->addStretch();
    bas->addWidget(BtnContinuer);
    layout->addLayout(bas);
    resize(560, 330);
    setMinimumSize(480, 300);
    BtnContinuer->OnClick = [this] { SetModalResult(ui::mrOk); };
}

void TFrmAvertissement::FormClose()
{
    // The value is the reverse of the box: ticked writes "N", meaning do not show again, and
    // unticked writes "Y". It is written at each closing, so an unticked box also replaces an
    // earlier "N".
    EcritRegistreGlob(u"Doss_ArretMsgMailParam"_s, ChkNePlusAfficher->Checked() ? u"N"_s : u"Y"_s);
}
