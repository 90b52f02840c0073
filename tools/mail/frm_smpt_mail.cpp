/*
 * Edits the mail settings of the company and tries them out with a test mail. FormShow loads the
 * stored values and the provider list; typing an address looks its domain up in that list and
 * proposes a server, a port and a security mode. The stored password is used only with the address
 * and server it was saved for, so each change of either field updates its hint and its button.
 * Saving writes the values on screen to TbDoss and closes, whereas testing uses those same values
 * without saving them.
 */
#include "tools/mail/frm_smpt_mail.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/core/services/protected_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/query/query.h"
#include "tools/mail/frm_mot_de_passe_mail.h"
#include "tools/mail/mail_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The order counts: Consignes(false) skips the first three lines, which explain how to find the
// settings, and keeps the last three. A line added at the top would shift that cut.
const QStringList kConsignes = {
    u"Commencez par saisir une adresse mail complète (que vous possédez déjà)."_s,
    u"Si cela est possible, des informations et propositions liées à votre connexion s'afficheront "
    u"automatiquement (dans ce cadre et à gauche de l'écran)."_s,
    u"Sinon, consultez votre fournisseur mail pour obtrenir l'adresse smtp, le port et la connexion..."_s,
    u"Recherchez sur internet avec les mots clés SMTP et le nom de votre fournisseur, ou « serveurs sortants » "
    u"suivi du nom de votre fournisseur (par exemple celui de votre accès internet ou de votre messagerie)."_s,
    u"Suivez les instructions de votre fournisseur : il peut être nécessaire d'autoriser les applications "
    u"moins sécurisées ou de créer un mot de passe d'application."_s,
    u"Recherchez sur internet comment autoriser l'application auprès de votre fournisseur et suivez ses "
    u"recommandations."_s,
};

const QString kAnomalie = u"Une anomalie a été détectée lors de l'envoi...\rVérifiez tous les renseignements "
                          u"demandés (adresse mail complète - smtp - port et sécurité ssl tls)..."_s;
// These hints stand in for a password that is never shown. MontrerMotDePasseStocke chooses between
// them.
const QString kPlaceholderMotDePasse = u"(mot de passe enregistré - saisir pour le remplacer)"_s;
const QString kPlaceholderAutreBoite = u"(adresse ou serveur changé : mot de passe à saisir)"_s;
const QString kPlaceholderIllisible = u"(mot de passe illisible sur ce poste : à saisir)"_s;
const QString kAutreBoite = u"L'adresse ou le serveur a changé depuis l'enregistrement : le mot de passe "
                            u"enregistré n'est pas envoyé à ce serveur."_s;

ui::Label *Libelle(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new ui::Label(parent, name, text);
    l->setWordWrap(true);
    return l;
}

} // namespace

TFrmSmptMail::TFrmSmptMail(TPrincipal &Principal) : P(Principal)
{
    SetCaption(u"Paramétrages - Envoi de mails."_s);
    Construire();
    resize(900, 520);
    setMinimumSize(820, 480);
}

// Creates the controls, lays them out and connects them last, because the handlers use fields from
// the whole form.
void TFrmSmptMail::Construire()
{
    LblTitre = new ui::Label(this, u"LblTitre"_s, u"   - Envoi des mails (paramétrages)"_s);
    QFont gras = LblTitre->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.2);
    LblTitre->setFont(gras);

    PageGauche = new ui::PageControl(this, u"PageGauche"_s);
    TabCoordonnees = new ui::TabSheet(PageGauche, u"TabCoordonnees"_s, u"Coordonnées Emetteur"_s);
    CreerCoordonnees();
    // Made once the left-hand page is, so that Tab goes through the left
    // half, its tabs and then its fields, before the right one.
    PageDroite = new ui::PageControl(this, u"PageDroite"_s);
    TabInformations = new ui::TabSheet(PageDroite, u"TabInformations"_s, u"Informations complémentaires"_s);
    CreerInformations();

    BtnSortir = new ui::Button(this, u"BtnSortir"_s, u"Sortir"_s);
    BtnValider = new ui::Button(this, u"BtnValider"_s, u"Valider - Terminer"_s);
    BtnTester = new ui::Button(this, u"BtnTester"_s, u"- Tester un envoi de mail -"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblTitre);
    // Each page control takes half of the width.
    auto *pages = new QHBoxLayout;
    pages->addWidget(PageGauche, 1);
    pages->addWidget(PageDroite, 1);
    layout->addLayout(pages, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(BtnTester);
    boutons->addStretch();
    boutons->addWidget(BtnSortir);
    boutons->addWidget(BtnValider);
    layout->addLayout(boutons);

    // Only what the user types proposes a provider: the stored values shown
    // at opening stay until then.
    ui::Connect(EdtAdresse, &QLineEdit::textEdited, this, [this] { EdtAdresseChange(); });
    ChkMasquer->OnClick = [this] { ChkMasquerClick(); };
    BtnEffacerMotDePasse->OnClick = [this] { BtnEffacerMotDePasseClick(); };
    // However the address or the server changes, typed or proposed.
    ui::Connect(EdtAdresse, &QLineEdit::textChanged, this, [this] { MontrerMotDePasseStocke(); });
    // Also fires when EdtAdresseChange fills in a proposed server, so the password hint follows a
    // proposal without a call of its own.
    ui::Connect(EdtServeur, &QLineEdit::textChanged, this, [this] { MontrerMotDePasseStocke(); });
    BtnSortir->OnClick = [this] { Close(); };
    BtnValider->OnClick = [this] { BtnValiderClick(); };
    BtnTester->OnClick = [this] { BtnTesterClick(); };
}

// The sender's page: address, password and the connection settings.
void TFrmSmptMail::CreerCoordonnees()
{
    LblAdresse = Libelle(TabCoordonnees, u"LblAdresse"_s, u"Saisir une adresse mail complète (que vous possédez déjà)"_s);
    EdtAdresse = new ui::Edit(TabCoordonnees, u"EdtAdresse"_s);
    EdtAdresse->SetMaxLength(70);
    LblMotDePasse =
        Libelle(TabCoordonnees, u"LblMotDePasse"_s, u"Saisir le mot de passe (correspondant à l'adresse ci-dessus)"_s);
    EdtMotDePasse = new ui::Edit(TabCoordonnees, u"EdtMotDePasse"_s);
    BtnEffacerMotDePasse =
        new ui::Button(TabCoordonnees, u"BtnEffacerMotDePasse"_s, u"Effacer le mot de passe enregistré"_s);
    ChkMasquer = new ui::CheckBox(TabCoordonnees, u"ChkMasquer"_s, u"Masquer le mot de passe lors de la saisie."_s);
    ChkSansChiffrement = new ui::CheckBox(TabCoordonnees, u"ChkSansChiffrement"_s,
                                          u"Autoriser une connexion sans chiffrement"_s);
    GbxConnexion = new ui::GroupBox(TabCoordonnees, u"GbxConnexion"_s,
                                    u"Paramètres connexion [Commencez par saisir une adresse]"_s);
    LblPropositions = new ui::Label(GbxConnexion, u"LblPropositions"_s,
                                    u" v  Propositions - paramétrage envoi mail ...  v      "_s);
    LblServeur = new ui::Label(GbxConnexion, u"LblServeur"_s, u"Nom du serveur SMTP"_s);
    EdtServeur = new ui::Edit(GbxConnexion, u"EdtServeur"_s);
    EdtServeur->SetMaxLength(60);
    LblPort = new ui::Label(GbxConnexion, u"LblPort"_s, u"Port"_s);
    CbxPort = new ui::ComboBox(GbxConnexion, u"CbxPort"_s);
    LblSecurite = new ui::Label(GbxConnexion, u"LblSecurite"_s, u"SSL / TLS / Sans Authentification"_s);
    CbxSecurite = new ui::ComboBox(GbxConnexion, u"CbxSecurite"_s);

    auto *gauche = new QVBoxLayout(TabCoordonnees);
    gauche->addWidget(LblAdresse);
    gauche->addWidget(EdtAdresse);
    gauche->addSpacing(6);
    gauche->addWidget(LblMotDePasse);
    gauche->addWidget(EdtMotDePasse);
    gauche->addWidget(ChkMasquer);
    gauche->addWidget(BtnEffacerMotDePasse, 0, Qt::AlignLeft);
    gauche->addWidget(ChkSansChiffrement);
    gauche->addSpacing(6);
    auto *connexion = new QGridLayout(GbxConnexion);
    // The last two arguments are the row and column spans: the hint and the server take both
    // columns, while port and security share the rows below.
    connexion->addWidget(LblPropositions, 0, 0, 1, 2);
    connexion->addWidget(LblServeur, 1, 0, 1, 2);
    connexion->addWidget(EdtServeur, 2, 0, 1, 2);
    connexion->addWidget(LblPort, 3, 0);
    connexion->addWidget(LblSecurite, 3, 1);
    connexion->addWidget(CbxPort, 4, 0);
    connexion->addWidget(CbxSecurite, 4, 1);
    connexion->setColumnStretch(1, 1);
    gauche->addWidget(GbxConnexion);
    gauche->addStretch();
}

// The page that reports: information, progress, remarks and errors.
void TFrmSmptMail::CreerInformations()
{
    LblInfo = new ui::Label(TabInformations, u"LblInfo"_s, u"<<-  Saisir votre adresse complète ..."_s);
    // Room for the time limit of a test mail under way.
    LblInfo->setWordWrap(true);
    ProgressBar = new QProgressBar(TabInformations);
    // A percentage. BtnTesterClick moves it to 20, then 50, then up to 95 during the send, and
    // back to 0 at the end.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    GbxRemarques = new ui::GroupBox(TabInformations, u"GbxRemarques"_s, u"Remarques"_s);
    MemoRemarques = new ui::Memo(GbxRemarques, u"MemoRemarques"_s);
    MemoRemarques->SetReadOnly(true);
    GbxErreur = new ui::GroupBox(TabInformations, u"GbxErreur"_s, u"Rapport d'erreur ..."_s);
    MemoErreur = new ui::Memo(GbxErreur, u"MemoErreur"_s);
    MemoErreur->SetReadOnly(true);
    (new QVBoxLayout(GbxRemarques))->addWidget(MemoRemarques);
    (new QVBoxLayout(GbxErreur))->addWidget(MemoErreur);
    auto *droite = new QVBoxLayout(TabInformations);
    droite->addWidget(LblInfo);
    droite->addWidget(ProgressBar);
    // The remarks get three parts of the spare height and the error report two.
    droite->addWidget(GbxRemarques, 3);
    droite->addWidget(GbxErreur, 2);
}

// The order matters: the combos are filled before a stored value is looked up in them, and the
// stored address and server are noted before the fields are set, since setting them triggers the
// password hint.
void TFrmSmptMail::FormShow()
{
    LblPropositions->setVisible(false);
    // Any value other than "Y" makes FormCloseQuery ask before leaving; only a completed save sets
    // "Y".
    FinOperationFermYN = u"F"_s;
    // Emptied first, so that showing the form again does not double the entries.
    CbxPort->Clear();
    for (const QString &p : {u"465"_s, u"587"_s, u"25"_s})
        CbxPort->AddItem(p);
    CbxSecurite->Clear();
    for (const QString &s : {u"TLS"_s, u"SSL"_s, u"NO"_s})
        CbxSecurite->AddItem(s);
    ChargerFournisseurs();
    ChkMasquer->SetChecked(true);
    // Called directly so that the field is masked from the start, whether or not setting the box
    // triggers its click.
    ChkMasquerClick();

    const QString code = P.InterroX(courriel::LectureTbDoss(u"TbDoss_MailPortAuth"_s));
    const QString adresse = P.InterroX(courriel::LectureTbDoss(u"TbDoss_MailAdresEnvoi"_s));
    const QString stocke = P.InterroX(courriel::LectureTbDoss(u"TbDoss_MailMpAdresEnvoi"_s));
    const QString serveur = P.InterroX(courriel::LectureTbDoss(u"TbDoss_MailAdresSmtp"_s));
    // A stored password that does not decrypt counts as none, and the user
    // is told why it must be typed again.
    const bool lisible = !stocke.isEmpty() && DeprotegerTexte(stocke, courriel::FichierCle(P));
    FMotDePasseStocke = lisible ? stocke : QString();
    FMotDePasseIllisible = !stocke.isEmpty() && !lisible;
    // The pair the stored password belongs to. Trimmed here because MotDePasseStockeValable
    // compares it with trimmed fields.
    FAdresseStockee = adresse.trimmed();
    FServeurStocke = serveur.trimmed();
    EdtAdresse->SetText(adresse);
    EdtServeur->SetText(serveur);
    // The stored password is never put in the field, so any text found there later was typed by
    // the user.
    EdtMotDePasse->clear();
    // Needed even with the signals connected: a field set to the text it already holds sends no
    // change, and the hint would stay out of date.
    MontrerMotDePasseStocke();
    MemoErreur->SetText(FMotDePasseIllisible ? courriel::kMotDePasseIllisible : QString());
    // findText gives -1 for a value outside the list, which leaves the combo without a selection
    // instead of showing a wrong port.
    CbxPort->setCurrentIndex(CbxPort->findText(courriel::PortDuCode(code)));
    CbxSecurite->setCurrentIndex(CbxSecurite->findText(courriel::SecuriteDuCode(code)));
    ChkSansChiffrement->SetChecked(courriel::SansChiffrementAutorise());
    Consignes(true);
}

// Loads the provider table into nine parallel lists, where one index describes one provider. Any
// new column has to be cleared, filled and read along with the others.
void TFrmSmptMail::ChargerFournisseurs()
{
    for (QStringList *l : {&TslDomaines, &TslServeurs, &TslSecurites, &TslPorts, &TslFai, &TslRemarque1,
                           &TslRemarque2, &TslRemarque3, &TslRemarque4})
        l->clear();
    try {
        TKLDQuery q;
        q.SetDatabaseName("dbGlob");
        q.SetSQLText("SELECT * FROM ListeSmtpServ");
        q.Open();
        const auto texte = [&q](const char *name) {
            // A null column becomes an empty text. The row still adds an entry to each list, which
            // keeps the indexes aligned.
            const TField &f = q.FieldByName(name);
            return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
        };
        for (; !q.Eof(); q.Next()) {
            // In upper case, as EdtAdresseChange looks domains up in upper case and the search is
            // exact.
            TslDomaines << texte("NomDomAdrMail").toUpper();
            TslServeurs << texte("NomServeur");
            TslSecurites << texte("TypeAuth");
            TslPorts << texte("PortAct");
            TslFai << texte("NomFai");
            TslRemarque1 << texte("RemarqueUtils1");
            TslRemarque2 << texte("RemarqueUtils2");
            TslRemarque3 << texte("RemarqueUtils3");
            TslRemarque4 << texte("RemarqueUtils4");
        }
    } catch (const std::exception &) {
        // Without the list the form still works: the user only gets no proposals and types the
        // settings by hand.
        ui::ShowMessage(u"Erreur Chargement Tsl Mail "_s);
    }
}

// Adds the instructions after what the remarks already contain, so a caller that wants them alone
// has to clear the memo first.
void TFrmSmptMail::Consignes(bool Toutes)
{
    const QStringList lignes = Toutes ? kConsignes : kConsignes.mid(3);
    QString texte = MemoRemarques->Text();
    for (const QString &l : lignes)
        texte += (texte.isEmpty() ? QString() : u"\n"_s) + l;
    // Set whole, the text shows from its first line.
    MemoRemarques->SetText(texte);
}

// Runs at each keystroke in the address. It clears the previous remarks, then proposes the
// settings of the provider whose domain matches.
void TFrmSmptMail::EdtAdresseChange()
{
    MemoRemarques->clear();
    LblPropositions->setVisible(false);
    const QString adresse = EdtAdresse->Text().trimmed();
    const qsizetype at = adresse.indexOf(u'@');
    // Until an @ is typed there is no domain to look up, and the server, port and security already
    // shown are kept.
    if (at < 0)
        return;
    // The domain is all that follows the first @, and it must match a listed one in full.
    const qsizetype i = TslDomaines.indexOf(adresse.mid(at + 1).toUpper());
    // An unknown domain, or one still being typed, empties the connection fields, so that the
    // proposal for an earlier domain does not remain beside a new address.
    if (i < 0) {
        EdtServeur->clear();
        CbxPort->setCurrentIndex(-1);
        CbxSecurite->setCurrentIndex(-1);
        Consignes(true);
        return;
    }
    EdtServeur->SetText(TslServeurs.at(i));
    QStringList remarques;
    for (const QStringList *l : {&TslRemarque1, &TslRemarque2, &TslRemarque3, &TslRemarque4})
        remarques << l->at(i);
    // Set before Consignes, which appends: the provider's remarks come first and the last three
    // general lines follow.
    MemoRemarques->SetText(remarques.join(u'\n'));
    Consignes(false);
    LblPropositions->setVisible(true);
    // A security mode or port that the combos do not offer leaves them unselected.
    CbxSecurite->setCurrentIndex(CbxSecurite->findText(TslSecurites.at(i)));
    CbxPort->setCurrentIndex(CbxPort->findText(TslPorts.at(i)));
}

// Tells whether the stored password may serve what is on screen. The address must match exactly,
// while the server ignores letter case, as host names do. Typing the former values back makes the
// password usable again.
bool TFrmSmptMail::MotDePasseStockeValable() const
{
    return !FMotDePasseStocke.isEmpty() && EdtAdresse->Text().trimmed() == FAdresseStockee &&
           EdtServeur->Text().trimmed().compare(FServeurStocke, Qt::CaseInsensitive) == 0;
}

void TFrmSmptMail::MontrerMotDePasseStocke()
{
    const bool valable = MotDePasseStockeValable();
    // The order of the cases matters: usable first, then stored for another address or server,
    // then unreadable. FMotDePasseStocke is empty when the password is unreadable, so the last two
    // never overlap.
    EdtMotDePasse->setPlaceholderText(valable                       ? kPlaceholderMotDePasse
                                      : !FMotDePasseStocke.isEmpty() ? kPlaceholderAutreBoite
                                      : FMotDePasseIllisible         ? kPlaceholderIllisible
                                                                     : QString());
    // Only a password that applies to the current fields can be erased with the button.
    BtnEffacerMotDePasse->setEnabled(valable);
}

// Erases the password in memory only. The database changes when the user saves, as BtnValiderClick
// then finds neither a typed nor a stored password and writes an empty one.
void TFrmSmptMail::BtnEffacerMotDePasseClick()
{
    FMotDePasseStocke.clear();
    EdtMotDePasse->clear();
    MontrerMotDePasseStocke();
}

void TFrmSmptMail::ChkMasquerClick()
{
    EdtMotDePasse->setEchoMode(ChkMasquer->Checked() ? QLineEdit::Password : QLineEdit::Normal);
}

void TFrmSmptMail::Remarque(const QString &Texte)
{
    P.TskMessageBox(0, QString(), QString(), Texte, u"Remarque..."_s, 64);
}

// Checks the fields, protects the password, writes the settings and closes. A failure at any step
// leaves the form open with its content.
void TFrmSmptMail::BtnValiderClick()
{
    const QString adresse = EdtAdresse->Text().trimmed(), serveur = EdtServeur->Text().trimmed(),
                  port = CbxPort->currentText().trimmed(), securite = CbxSecurite->currentText().trimmed();
    if (adresse.isEmpty())
        return Remarque(u"Indiquez une adresse email complète ou Abandonnez l'opération. Merci.\r"_s);
    if (serveur.isEmpty())
        return Remarque(u"Indiquez une adresse Smtp ou Abandonnez l'opération. Merci.\r"_s);
    if (port.isEmpty())
        return Remarque(u"Indiquez un port valide ou Abandonnez l'opération. Merci.\r"_s);
    if (securite.isEmpty())
        return Remarque(u"Renseignez l'authentification (Tsl, ssl ...) ou Abandonnez l'opération Merci.\r"_s);
    const QString tape = EdtMotDePasse->Text().trimmed();
    // Three cases: a typed password wins, otherwise the stored one is written back as it is,
    // already protected, provided it still applies, otherwise the column is emptied. Changing the
    // server without typing a password therefore drops the stored one.
    QString motDePasse = MotDePasseStockeValable() ? FMotDePasseStocke : QString();
    // Done before the first UPDATE, so a failure here leaves the database as it was.
    try {
        if (!tape.isEmpty())
            motDePasse = ProtegerTexte(tape, courriel::FichierCle(P));
    } catch (const std::runtime_error &) {
        // Never stored in the clear: nothing is saved.
        ui::ShowMessage(u"Le mot de passe n'a pas pu être protégé : rien n'a été enregistré.\r"_s +
                            courriel::FichierCle(P),
                        ui::DialogIcon::Error);
        return;
    }
    // The port and the security are stored separately and also joined: "465" and "SSL" give
    // "465SSL", the code that FormShow takes apart with PortDuCode and SecuriteDuCode.
    const std::pair<const char16_t *, QString> colonnes[] = {
        {u"TbDoss_MailAdresEnvoi", adresse}, {u"TbDoss_MailAdresSmtp", serveur},
        {u"TbDoss_MailMpAdresEnvoi", motDePasse}, {u"TbDoss_MailNumPort", port},
        {u"TbDoss_MailTlsSslNo", securite}, {u"TbDoss_MailPortAuth", port + securite}};
    try {
        // One statement for each column, in the order of the table above. An abort ends the loop
        // and the remaining columns are not written.
        for (const auto &[colonne, valeur] : colonnes)
            P.ExeSqlX(u"TbDoss"_s, u"UPDATE TbDoss SET "_s + QString::fromUtf16(colonne) + u" = "_s +
                                       QuotedStr(valeur) + u" WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s));
    } catch (const SilentAbort &) {
        ui::ShowMessage(u"Erreur pendant la mise à jour - Mail.\rFermer le programme et reprendre l'opération..."_s);
        return;
    }
    // Written after the database has accepted the settings, so a failed update does not change the
    // permission to send without encryption.
    EcritRegistreDoss(courriel::kSansChiffrement, ChkSansChiffrement->Checked() ? u"Y"_s : u"N"_s);
    // Has to come before Close, otherwise FormCloseQuery would ask whether to leave without
    // saving.
    FinOperationFermYN = u"Y"_s;
    Close();
}

void TFrmSmptMail::FormCloseQuery(bool &CanClose)
{
    // Leaving during a test mail abandons it, without the question.
    if (FEnvoi) {
        // The running send sees the flag through the address given to Envoyer. The form stays open
        // because BtnTesterClick is still using it.
        FEnvoi->Abandon = true;
        CanClose = false;
        return;
    }
    if (FinOperationFermYN == u"Y"_s)
        return;
    CanClose = P.TskMessageDlgBs(0, QString(), QString(), u"Sortir sans valider les éventuelles modifications ?"_s,
                                 ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes;
}

// Shows a step before a call that keeps the interface busy. Pending events are handled so that the
// bar repaints, but without user input, so a click cannot start a second test in the middle of the
// first.
void TFrmSmptMail::Progression(int Valeur, const QString &Texte)
{
    ProgressBar->setValue(Valeur);
    LblInfo->SetCaption(Texte);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Sends a mail from the address on screen to itself, using the current fields even if they were
// never saved. Nothing is written to the database or the registry, so the settings can be tried
// and corrected freely before saving.
void TFrmSmptMail::BtnTesterClick()
{
    const QString adresse = EdtAdresse->Text().trimmed(), serveur = EdtServeur->Text().trimmed(),
                  port = CbxPort->currentText().trimmed(), securite = CbxSecurite->currentText().trimmed();
    if (adresse.isEmpty())
        return Remarque(u"Indiquez une adresse Email complète. Merci.\r"_s);
    if (serveur.isEmpty())
        return Remarque(u"Indiquez une adresse Smtp. Merci.\r"_s);
    if (port.isEmpty())
        return Remarque(u"Indiquez un port valide. Merci.\r"_s);
    if (securite.isEmpty())
        return Remarque(u"Renseignez l'authentification (Tsl, ssl ...) Merci.\r"_s);
    // The pair is joined in the same form as the stored code, so the test decodes it in the same
    // way as a real send from stored settings.
    const courriel::TConnexion connexion = courriel::DecoderPortAuth(port + securite);
    // The box on screen decides here, not the stored permission, which lets the user test the
    // choice before saving it.
    if (connexion.Valide && connexion.Securite == mail::Security::Plain && !ChkSansChiffrement->Checked())
        return Remarque(courriel::kRefusSansChiffrement);
    // The password comes from the field, else from the stored one when it applies to this address
    // and server, else from the input box. One typed in the box is used for this test only.
    QString motDePasse = EdtMotDePasse->Text().trimmed();
    if (motDePasse.isEmpty() && MotDePasseStockeValable())
        motDePasse = DeprotegerTexte(FMotDePasseStocke, courriel::FichierCle(P)).value_or(QString());
    if (motDePasse.isEmpty()) {
        // The reason tells the user why a password is asked for although one had been saved. With
        // nothing stored, the box opens without a reason.
        motDePasse = TFrmMotDePasseMail::Demander(!FMotDePasseStocke.isEmpty() ? kAutreBoite
                                                  : FMotDePasseIllisible       ? courriel::kMotDePasseIllisible
                                                                               : QString());
        if (motDePasse.isEmpty())
            return;
    }
    MemoErreur->clear();
    Remarque(u"Un mail de test va être envoyé à l'adresse: "_s + adresse + u" "_s + u"\r"_s +
             u"L'envoi peut être un peu long ... Vérifiez la réception à la fin du processus ..."_s);
    Progression(20, u"Envoi en cours. L'opération peut être un peu longue ..."_s);
    // Created once the display has started to move: from here on, each way out resets the bar and
    // the label, exceptions included. The error report is left in place for the user to read.
    struct Fin {
        TFrmSmptMail &f;
        ~Fin()
        {
            f.ProgressBar->setValue(0);
            f.LblInfo->SetCaption(u"<<-  Saisir votre adresse complète ..."_s);
        }
    } fin{*this};
    // Catches an answer from the input box that holds only spaces, since Demander does not trim.
    if (motDePasse.trimmed().isEmpty()) {
        ui::ShowMessage(u"Mot de passe vide ..."_s);
        return;
    }
    Progression(50, LblInfo->Caption());
    mail::Message message;
    message.From = adresse;
    message.To = {adresse};
    message.Subject = u"Mail - Test a été envoyé depuis \" Quivane \" !"_s;
    message.Text = u"Mail - Test - Corps du message..."_s;
    // Kept aside so that each progress call starts from the same text and the time limit replaces
    // the previous one instead of piling up behind it.
    const QString enCours = LblInfo->Caption();
    // The lambda ends the life of envoi with the send, before the report and the messages below.
    const mail::Outcome issue = [&] {
        courriel::TEnvoiEnCours envoi(FEnvoi, {BtnTester, BtnValider});
        return courriel::Envoyer(
            serveur, connexion, adresse, motDePasse.trimmed(), message,
            [&](const courriel::TSuiviEnvoi &suivi) {
                // The send fills the range from 50 to 95: a Part of 0.5 gives 50 + 22 = 72, as int
                // drops the fraction, and a Part of 1 gives 95.
                ProgressBar->setValue(50 + int(45 * suivi.Part));
                LblInfo->SetCaption(enCours + courriel::TexteDelai(suivi));
            },
            &envoi.Abandon);
    }();
    // Filled before the messages, because the one for an abandoned send takes its text from this
    // memo.
    MemoErreur->SetText(courriel::RapportErreur(issue, serveur, connexion.Port));
    if (issue.Sent)
        Remarque(u"Terminé ! Vérifiez maintenant la bonne réception ce mail test...\rEn cas d'échec "
                 u"vérifiez les données, votre connexion internet et procédez à de nouveaux tests..."_s);
    else
        Remarque(issue.Cause == mail::Failure::Abandoned ? MemoErreur->Text() : kAnomalie);
}
