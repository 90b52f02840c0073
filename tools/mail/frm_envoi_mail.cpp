/*
 * Prepares and sends one mail. The opening request fills the Ev fields, FormShow reads the stored
 * settings and proposes a subject and a body from those fields, and the send button checks
 * everything before it hands the message to courriel::Envoyer. While a send runs, FEnvoi points to
 * its state, and that is how closing the form can ask for it to be abandoned. The settings are
 * read again after a visit to the settings screen, so a correction serves the next attempt.
 */
#include "tools/mail/frm_envoi_mail.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/principal/commands.h"
#include "app/principal/principal.h"
#include "tools/mail/frm_mot_de_passe_mail.h"
#include "tools/mail/mail_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Used both as the hint in the empty sender field and, trimmed, as the refusal to send.
const QString kSansEmetteur =
    u" - Commencez par enregistrer l'adresse Emetteur - Cliquez sur \"Paramétrage Mails\""_s;
const QString kStatutRepos = u"  ...  "_s;

} // namespace

// Has to run before FormShow, which reads these fields. A request that carries no TOuvertureMail
// resets them to the defaults, giving a mail without proposed recipient or attachment.
void TFrmEnvoiMail::AppliquerRequete(const TFormRequest &Requete)
{
    const TOuvertureMail *o = Requete.Remis<TOuvertureMail>();
    const TOuvertureMail ouverture = o ? *o : TOuvertureMail{};
    EvMailAdresseRecept = ouverture.AdresseRecept;
    EvMailDocTypeSpeStr_DCC_DON = ouverture.DocTypeSpe;
    EvMailDocTypeInt = ouverture.DocTypeInt;
    EvMailRefNumDoc = ouverture.RefNumDoc;
    EvMailDateDoc = ouverture.DateDoc;
    StrCheminPieceJointe = ouverture.CheminPieceJointe;
}

TFrmEnvoiMail::TFrmEnvoiMail(TPrincipal &Principal) : P(Principal)
{
    SetCaption(u"Envoi par mail."_s);
    LblEmetteur = new ui::Label(this, u"LblEmetteur"_s, u"De"_s);
    EdtEmetteur = new ui::Edit(this, u"EdtEmetteur"_s);
    // The sender comes from the stored settings and changes only through BtnParametrage.
    EdtEmetteur->SetReadOnly(true);
    EdtEmetteur->setPlaceholderText(u" - Commencez par paramétrer l'adresse Emetteur - "_s);
    LblDestinataire = new ui::Label(this, u"LblDestinataire"_s, u"A"_s);
    EdtDestinataire = new ui::Edit(this, u"EdtDestinataire"_s);
    EdtDestinataire->SetMaxLength(70);
    LblObjet = new ui::Label(this, u"LblObjet"_s, u"Objet"_s);
    EdtObjet = new ui::Edit(this, u"EdtObjet"_s);
    EdtObjet->SetMaxLength(200);
    LblMessage = new ui::Label(this, u"LblMessage"_s, u"Message"_s);
    MemoMessage = new ui::Memo(this, u"MemoMessage"_s);
    LblStatut = new ui::Label(this, u"LblStatut"_s, kStatutRepos);
    // Room for the time limit of a send under way.
    LblStatut->setWordWrap(true);
    BtnSortir = new ui::Button(this, u"BtnSortir"_s, u"Sortir"_s);
    BtnEnvoyer = new ui::Button(this, u"BtnEnvoyer"_s, u"Envoyer le mail"_s);
    BtnParametrage = new ui::Button(this, u"BtnParametrage"_s, u"Paramétrage Mails"_s);

    auto *champs = new QGridLayout;
    champs->addWidget(LblEmetteur, 0, 0);
    champs->addWidget(EdtEmetteur, 0, 1);
    champs->addWidget(LblDestinataire, 1, 0);
    champs->addWidget(EdtDestinataire, 1, 1);
    champs->addWidget(LblObjet, 2, 0);
    champs->addWidget(EdtObjet, 2, 1);
    champs->addWidget(LblMessage, 3, 0, Qt::AlignTop);
    champs->addWidget(MemoMessage, 3, 1);
    champs->setRowStretch(3, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(BtnParametrage);
    boutons->addStretch();
    boutons->addWidget(BtnSortir);
    boutons->addWidget(BtnEnvoyer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(champs, 1);
    layout->addLayout(boutons);
    layout->addWidget(LblStatut);
    resize(640, 460);
    setMinimumSize(520, 380);

    BtnSortir->OnClick = [this] { SetModalResult(ui::mrCancel); };
    BtnEnvoyer->OnClick = [this] { BtnEnvoyerClick(); };
    BtnParametrage->OnClick = [this] { BtnParametrageClick(); };
}

// Copies the settings into the form. It is the one place where the sender, the server, the port
// code and the password are set, so they stay consistent with each other.
void TFrmEnvoiMail::LireParametres()
{
    const courriel::TParametres s = courriel::LireParametres(P);
    EdtEmetteur->SetText(s.Adresse);
    // The hint appears only while there is no address to show.
    EdtEmetteur->setPlaceholderText(s.Adresse.isEmpty() ? kSansEmetteur : QString());
    MailCouplPortAuth = s.PortAuth;
    MailMp = s.MotDePasse;
    FMotDePasseIllisible = s.MotDePasseIllisible;
    MailAdrSmtp = s.Serveur;
}

void TFrmEnvoiMail::FormShow()
{
    LireParametres();
    EdtDestinataire->SetText(EvMailAdresseRecept);
    const courriel::TMailPrepare m = courriel::PreparerMail(EvMailDocTypeSpeStr_DCC_DON, EvMailDocTypeInt,
                                                            P.IdNommageAffNomDoc, EvMailRefNumDoc, EvMailDateDoc);
    EdtObjet->SetText(m.Objet);
    // The memo gets plain line feeds: "a\r\nb" is shown as "a\nb".
    MemoMessage->SetText(QString(m.Corps).replace(u"\r\n"_s, u"\n"_s));
}

void TFrmEnvoiMail::FormCloseQuery(bool &CanClose)
{
    // Leaving during a send abandons it; the form stays to tell so.
    if (FEnvoi) {
        // The send is not cut here. The flag is the one whose address was given to Envoyer, which
        // ends by itself and reports the abandonment.
        FEnvoi->Abandon = true;
        CanClose = false;
    }
}

void TFrmEnvoiMail::BtnParametrageClick()
{
    ExecuterCommande(P, u"BtnTbParamMailClick"_s, this);
    // Read again once the command returns, as the user may have changed the settings there.
    LireParametres();
}

void TFrmEnvoiMail::Remarque(const QString &Texte)
{
    P.TskMessageBox(0, QString(), QString(), Texte, u"Remarque..."_s, 64);
}

// The checks go from the cheapest to the most disturbing: fields, settings, attachment,
// encryption, and only then the request for a password. Each refusal returns with the form open
// and its content untouched.
void TFrmEnvoiMail::BtnEnvoyerClick()
{
    // Its destructor puts the resting text back in the status line on each way out, early returns
    // and exceptions included.
    struct Repos {
        ui::Label *statut;
        ~Repos() { statut->SetCaption(kStatutRepos); }
    } repos{LblStatut};
    const QString recepteur = EdtDestinataire->Text().trimmed();
    if (recepteur.isEmpty())
        return Remarque(u"Indiquez une adresse de réception. Merci.\r"_s);
    const QString emetteur = EdtEmetteur->Text().trimmed();
    if (emetteur.isEmpty())
        return Remarque(kSansEmetteur.trimmed());
    if (MailCouplPortAuth.isEmpty())
        return Remarque(u"Envoi Impossible. Revoir les paramètres [port ou auth]. Merci.\r"_s);
    if (MailAdrSmtp.isEmpty())
        return Remarque(u"Envoi Impossible. Revoir les paramètres [adr smtp]. Merci.\r"_s);
    // An empty path means a mail without attachment. A path that was given must still lead to a
    // file, which may have been moved since the form was opened.
    if (!StrCheminPieceJointe.isEmpty() && !QFileInfo(StrCheminPieceJointe).isFile())
        return Remarque(u"La pièce jointe est introuvable :\r"_s + StrCheminPieceJointe);
    const courriel::TConnexion connexion = courriel::DecoderPortAuth(MailCouplPortAuth);
    // A connection without encryption goes ahead only when the stored setting allows it.
    if (connexion.Valide && connexion.Securite == mail::Security::Plain && !courriel::SansChiffrementAutorise())
        return Remarque(courriel::kRefusSansChiffrement);
    // A password asked for serves this send only.
    QString motDePasse = MailMp;
    if (motDePasse.isEmpty()) {
        // The reason is given only when a stored password could not be read; a password that was
        // never stored is asked for without one. MailMp is left alone, so the next send asks
        // again.
        motDePasse = TFrmMotDePasseMail::Demander(FMotDePasseIllisible ? courriel::kMotDePasseIllisible : QString());
        if (motDePasse.isEmpty())
            return;
    }
    const QString enCours = u"Envoi en cours - L'opération peut être un peu longue ..."_s;
    LblStatut->SetCaption(enCours);
    // Lets the label repaint before the long call. User input is held back so that a second click
    // cannot start another send from here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A password made only of spaces passes the isEmpty test above and is caught here.
    if (motDePasse.trimmed().isEmpty()) {
        ui::ShowMessage(u"Mot de passe vide ..."_s);
        return;
    }
    mail::Message message;
    message.From = emetteur;
    // The recipient field may hold several addresses, so it is split into a list.
    message.To = mail::SplitRecipients(recepteur);
    message.Subject = EdtObjet->Text().trimmed();
    message.Text = MemoMessage->Text();
    message.AttachmentPath = StrCheminPieceJointe;
    // The lambda limits the life of envoi to the send itself: it is gone before the result
    // messages below are shown.
    const mail::Outcome issue = [&] {
        courriel::TEnvoiEnCours envoi(FEnvoi, {BtnEnvoyer, BtnParametrage});
        return courriel::Envoyer(
            MailAdrSmtp, connexion, emetteur, motDePasse.trimmed(), message,
            [&](const courriel::TSuiviEnvoi &suivi) {
                // Part is a fraction of the whole: 0.42 is shown as 42 %.
                LblStatut->SetCaption(enCours + u" "_s + QString::number(qRound(100 * suivi.Part)) + u" %"_s +
                                      courriel::TexteDelai(suivi));
            },
            &envoi.Abandon);
    }();
    // The form has no report box: the cause follows the message.
    if (issue.Sent)
        Remarque(u"Envoi Terminé !\r"_s);
    else if (issue.Cause == mail::Failure::Abandoned)
        Remarque(courriel::RapportErreur(issue, MailAdrSmtp, connexion.Port));
    else
        Remarque(u"Une anomalie a été détectée lors de l'envoi...\rVérifiez tous les renseignements "
                 u"demandés (adresse mail complète) ...\r\r"_s +
                 courriel::RapportErreur(issue, MailAdrSmtp, connexion.Port));
}
