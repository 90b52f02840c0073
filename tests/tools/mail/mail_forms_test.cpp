/*
 * Scripts what a user does in the mail forms, lets them send to a local SMTP peer through the
 * application's own client, then checks the dialogs shown, the columns written in TbDoss and the
 * session the peer recorded. A script is registered on the host before its form is opened, because
 * opening the form is what runs it; checks placed after the opening read what the script left
 * behind. A test that sends first makes a peer, points the client at it, and stores or types
 * matching settings. The authority bundle, the redirects and the send bound are global to the
 * client, as is the table of form openers, so the fixture resets them after each test.
 */
#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "app/company/company_upgrade.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/core/services/protected_text.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/mail/smtp_client.h"
#include "platform/zip/zip.h"
#include "support/mime_reader.h"
#include "support/return_key.h"
#include "support/smtp_peer.h"
#include "tools/mail/frm_avertissement.h"
#include "tools/mail/frm_envoi_mail.h"
#include "tools/mail/frm_mot_de_passe_mail.h"
#include "tools/mail/frm_smpt_mail.h"
#include "tools/mail/mail_rules.h"
#include "tools/openers.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::SmtpPeer;

namespace {

const QString kSender = u"emetteur@exemple.fr"_s;
// Peers made without a Password option accept this one; a test that wants a refused login uses
// "mauvais" instead.
const QString kPassword = u"secret-de-test"_s;
// How the mail form's failure message begins. The cause follows after "\r\r", so the tests either
// compare this as a prefix or build the whole expected text from it.
const QString kAnomalie = u"Une anomalie a été détectée lors de l'envoi...\rVérifiez tous les renseignements "
                          u"demandés (adresse mail complète) ..."_s;

// The seeded company with the mail forms registered and the provider table
// of the global database. A peer, when a test makes one, is reached as
// "localhost" on the three ports the codes name.
class MailFormsTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddGlob(3, 3);
        RegisterToolsForms();
        // "N" keeps the notice from opening between the mail form and the settings. The one test
        // that wants it writes "Y" itself, and ticking the notice's box brings the value back to
        // "N".
        EcritRegistreGlob(u"Doss_ArretMsgMailParam"_s, u"N"_s);
    }
    void TearDown() override
    {
        // These three settings outlive the fixture. Left in place, they would direct the next test
        // to the port and authority of a peer that no longer exists, or cut its sends short.
        mail::SetCaBundle(QString());
        mail::SetConnectTo({});
        mail::SetSendBound({});
        // The opener table is a singleton, so these names are withdrawn before the base fixture
        // takes the company down.
        for (const QString &f : {formes::GestionTva, formes::ListesDiverses, outils::AvertissementMail,
                                 outils::ParametresMail, envoimail::Forme})
            TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }

    // Trusts the peer's own authority and redirects the three ports to it. An entry reads
    // name:port:address:port: what the settings call localhost port 587 is connected to whatever
    // port the peer listens on. The settings can thus hold the usual codes. The port and the
    // authority belong to one peer, so a test that makes a new peer calls this again.
    void UsePeer(const SmtpPeer &peer)
    {
        mail::SetCaBundle(QString::fromStdString(peer.CaFile()));
        const QString to = u":127.0.0.1:"_s + QString::number(peer.Port());
        mail::SetConnectTo({u"localhost:25"_s + to, u"localhost:465"_s + to, u"localhost:587"_s + to});
    }
    // The settings form on the stored settings; Script runs in it, then it
    // closes without saving unless Script saved.
    void OpenSettings(const std::function<void(TFrmSmptMail &)> &Script)
    {
        host.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
            Script(f);
            // A script that saved has already closed the form, and then there is no question left
            // to take an answer. Otherwise the answer is queued before Close, because the question
            // is asked during that call.
            if (f.isVisible()) {
                host.Answer(ui::mrYes);
                f.Close();
            }
        });
        TFormOpeners::Instance().Open(principal, outils::ParametresMail);
    }
    // The next password box is answered with Typed (cancelled when empty);
    // the reason it gave is kept in Reason.
    void AnswerPassword(const QString &Typed, QString *Reason = nullptr)
    {
        // The script runs later, when the box opens, so Typed is captured by value. Reason is kept
        // as a pointer: the string it names must still exist when the box is answered.
        host.OnForm<TFrmMotDePasseMail>([Typed, Reason](TFrmMotDePasseMail &p) {
            // A hidden label counts as no reason, whatever caption it holds.
            if (Reason)
                *Reason = p.LblRaison->isHidden() ? QString() : p.LblRaison->Caption();
            if (Typed.isEmpty())
                return QTest::mouseClick(p.BtnAnnuler, Qt::LeftButton);
            ui::TypeText(p.EdtMotDePasse, Typed);
            QTest::mouseClick(p.BtnOk, Qt::LeftButton);
        });
    }
    // A free message to a customer from the mail form, the password box it
    // opens answered as AnswerPassword does.
    void SendAskingThePassword(const QString &Typed, QString *Reason = nullptr)
    {
        // The password script is registered from within the mail form's script, just ahead of the
        // click that opens the box; the click returns once the box has been answered and the send
        // is over.
        OpenMailForm(ToCustomer(), [&](TFrmEnvoiMail &f) {
            AnswerPassword(Typed, Reason);
            QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
        });
    }
    // Worked out at each call from the folder of the open company, so the tests protect and read
    // back passwords with the key file the forms use.
    QString KeyFile() const { return FichierCleProtection(principal.DossChemAppliLoc + principal.DossParent); }
    // Writes the settings straight into the company's row, without the form. Code joins port and
    // security in one word, as "587TLS" or "465SSL"; the separate columns TbDoss_MailNumPort and
    // TbDoss_MailTlsSslNo are left as they were. The password is protected with the company's key
    // first, as a save from the form does.
    void StoreSettings(const QString &Address, const QString &Code, const QString &Password,
                       const QString &Server = u"localhost"_s)
    {
        Exec(u"UPDATE TbDoss SET TbDoss_MailAdresEnvoi = '"_s + Address + u"', TbDoss_MailAdresSmtp = '"_s + Server +
             u"', TbDoss_MailPortAuth = '"_s + Code + u"', TbDoss_MailMpAdresEnvoi = '"_s +
             ProtegerTexte(Password, KeyFile()) + u"' WHERE TbDoss_IdDoss = '1'"_s);
    }
    // Gives an empty string when the query returns no row, so a missing row reads the same as an
    // empty column.
    QString Stored(const QString &Column)
    {
        return Values(u"SELECT "_s + Column + u" FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s).value(0);
    }
    // An empty column and a null one both count as no password; a null is read back as the text
    // "<NULL>".
    bool NoPasswordStored()
    {
        const QString stored = Stored(u"TbDoss_MailMpAdresEnvoi"_s);
        return stored.isEmpty() || stored == u"<NULL>"_s;
    }
    // The list covers the whole life of the fixture's host, oldest first, so a test with several
    // steps sees the dialogs of the earlier ones too. Dialogs answered by a test's own local host
    // are not in it.
    QStringList Texts() const
    {
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }
    // Looks at the fixture's host only; a test that makes a local host checks that one's problems
    // itself.
    void ExpectNoProblem() const
    {
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    }
    // Opens the mail form through the opener table, runs Script, leaves.
    void OpenMailForm(const TFormRequest &Request, const std::function<void(TFrmEnvoiMail &)> &Script)
    {
        // Sortir is clicked after the script, so a script must leave the form open and idle.
        // Capturing by reference is enough here, as the form is opened before this method returns.
        host.OnForm<TFrmEnvoiMail>([&](TFrmEnvoiMail &f) {
            Script(f);
            QTest::mouseClick(f.BtnSortir, Qt::LeftButton);
        });
        TFormOpeners::Instance().Open(principal, envoimail::Forme, Request);
    }
    QString Pdf()
    {
        QByteArray bytes("%PDF-1.4\n%test\n");
        // Runs through the values 0 to 250 again and again, so the attachment holds zeros, bare
        // line ends and bytes above 127, which a transfer treating it as text would alter. With
        // the 15 bytes of heading the file is 5015 bytes long.
        for (int i = 0; i < 5000; ++i)
            bytes += char(i % 251);
        const QString path = principal.DossChemAppliLoc + principal.DossParent + u"/VFacture.pdf"_s;
        // WriteOnly truncates, so a second call leaves the same content. The destructor closes the
        // file on return, before a form reads it.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A free message to the customer.
    static TFormRequest ToCustomer()
    {
        TOuvertureMail o;
        o.AdresseRecept = u"client@exemple.fr"_s;
        return RequeteMail(o);
    }
    // The form builds its subject and text from the kind, number and date given here: "Votre
    // Facture N°: FA12 du: 03/02/2022.".
    TFormRequest InvoiceRequest(const QString &Attachment) const
    {
        return RequeteMail({u"client@exemple.fr"_s, u"DCC"_s, sortes::Facture, u"FA12"_s, u"03/02/2022"_s, Attachment});
    }
};

// Saves new settings from the form, checks each column, then changes the combined code behind the
// form's back and opens it again to see what it reads and what a second save keeps.
TEST_F(MailFormsTest, SavingStoresTheCodeAndAProtectedPasswordThatIsNeverShownAgain)
{
    // An earlier file's column held 20 characters; opening makes room.
    Exec(u"ALTER TABLE TbDoss MODIFY (TbDoss_MailMpAdresEnvoi varchar(20))"_s);
    // The upgrade has to come before the save, or the protected text, prefix included, would have
    // to fit in those 20 characters.
    MettreANiveauDossier(*principal.KLDDatabase1);
    host.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
        EXPECT_EQ(f.Caption(), u"Paramétrages - Envoi de mails."_s);
        // The number of domains in the provider table; it has to follow that table when providers
        // are added or removed.
        EXPECT_EQ(f.TslDomaines.size(), 34);
        // The address goes in before the rest: typing one can fill or empty the server, port and
        // security, so values set earlier could be lost.
        ui::TypeText(f.EdtAdresse, u"moi@inconnu.example"_s);
        f.EdtServeur->SetText(u"smtp.inconnu.example"_s);
        f.CbxPort->setCurrentIndex(f.CbxPort->findText(u"587"_s));
        f.CbxSecurite->setCurrentIndex(f.CbxSecurite->findText(u"TLS"_s));
        ui::TypeText(f.EdtMotDePasse, u"Été-2026 secret"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    TFormOpeners::Instance().Open(principal, outils::ParametresMail);
    ExpectNoProblem();
    // A save that succeeds closes the form without a word.
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_EQ(Stored(u"TbDoss_MailPortAuth"_s), u"587TLS"_s);
    EXPECT_EQ(Stored(u"TbDoss_MailNumPort"_s), u"587"_s);
    EXPECT_EQ(Stored(u"TbDoss_MailTlsSslNo"_s), u"TLS"_s);
    EXPECT_EQ(Stored(u"TbDoss_MailAdresEnvoi"_s), u"moi@inconnu.example"_s);
    const QString stored = Stored(u"TbDoss_MailMpAdresEnvoi"_s);
    EXPECT_TRUE(stored.startsWith(u"v1:"_s));
    // The accented capital makes the round trip cover text beyond ASCII as well.
    EXPECT_EQ(DeprotegerTexte(stored, KeyFile()), u"Été-2026 secret"_s);

    // Reopened: no password text, not even masked, and saving again without
    // typing one keeps it.
    Exec(u"UPDATE TbDoss SET TbDoss_MailPortAuth = '465SSL' WHERE TbDoss_IdDoss = '1'"_s);
    host.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
        EXPECT_TRUE(f.EdtMotDePasse->Text().isEmpty());
        // The placeholder is how the form tells that a password is stored, since the field itself
        // stays empty.
        EXPECT_FALSE(f.EdtMotDePasse->placeholderText().isEmpty());
        QTest::mouseClick(f.ChkMasquer, Qt::LeftButton);
        // displayText gives bullets for a masked text and the text itself otherwise, so an empty
        // result means the field holds nothing, whichever state the box is in.
        EXPECT_TRUE(f.EdtMotDePasse->displayText().isEmpty());
        // The separate columns still say 587 and TLS from the first save. Finding 465 and SSL here
        // shows that the form takes both from the combined code.
        EXPECT_EQ(f.CbxPort->currentText(), u"465"_s);
        EXPECT_EQ(f.CbxSecurite->currentText(), u"SSL"_s);
        EXPECT_EQ(f.EdtServeur->Text(), u"smtp.inconnu.example"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    TFormOpeners::Instance().Open(principal, outils::ParametresMail);
    ExpectNoProblem();
    EXPECT_EQ(DeprotegerTexte(Stored(u"TbDoss_MailMpAdresEnvoi"_s), KeyFile()), u"Été-2026 secret"_s);
    EXPECT_EQ(Stored(u"TbDoss_MailPortAuth"_s), u"465SSL"_s);
}

TEST_F(MailFormsTest, APasswordThatCannotBeProtectedIsNotSaved)
{
    // Stored while the key file still has its normal permissions, which gives a valid protected
    // text to compare with at the end.
    StoreSettings(kSender, u"587TLS"_s, kPassword);
    const QString before = Stored(u"TbDoss_MailMpAdresEnvoi"_s);
    // A key others may read protects nothing.
    QFile::setPermissions(KeyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    host.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
        ui::TypeText(f.EdtMotDePasse, u"nouveau"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        // The refused save leaves the form open with its changes, so the script has to leave it
        // itself, with the yes queued before Close asks.
        EXPECT_TRUE(f.isVisible());
        host.Answer(ui::mrYes);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, outils::ParametresMail);
    ExpectNoProblem();
    ASSERT_FALSE(host.Dialogs().empty());
    // The refusal is the first dialog; the question asked on leaving comes after it.
    EXPECT_TRUE(host.Dialogs().front().Text.startsWith(u"Le mot de passe n'a pas pu être protégé"_s));
    // Compares the stored text itself and not the password behind it: even protecting the same
    // password again could show up as a change.
    EXPECT_EQ(Stored(u"TbDoss_MailMpAdresEnvoi"_s), before);
}

TEST_F(MailFormsTest, TheAddressTypedProposesAKnownProvidersServerOrEmptiesThem)
{
    StoreSettings(u"moi@ancien.example"_s, u"587TLS"_s, kPassword, u"smtp.ancien.example"_s);
    host.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
        // The table holds its domains in upper case. The address typed further down mixes cases,
        // so the match has to ignore them.
        const int i = int(f.TslDomaines.indexOf(u"ORANGE.FR"_s));
        ASSERT_GE(i, 0);
        f.EdtAdresse->clear();
        ui::TypeText(f.EdtAdresse, u"moi"_s);
        EXPECT_TRUE(f.MemoRemarques->Text().isEmpty());
        // "moi" has no domain yet, so there is nothing to look up and the stored server stays.
        EXPECT_EQ(f.EdtServeur->Text(), u"smtp.ancien.example"_s);
        ui::TypeText(f.EdtAdresse, u"@Orange.FR"_s);
        // The Tsl lists run in parallel: entry i of each belongs to the same provider, so one
        // index is enough for the server, port, security and remark.
        EXPECT_EQ(f.EdtServeur->Text(), f.TslServeurs.at(i));
        EXPECT_EQ(f.CbxPort->currentText(), f.TslPorts.at(i));
        EXPECT_EQ(f.CbxSecurite->currentText(), f.TslSecurites.at(i));
        EXPECT_FALSE(f.LblPropositions->isHidden());
        EXPECT_TRUE(f.MemoRemarques->Text().startsWith(f.TslRemarque1.at(i)));
        // One more letter turns the domain into "Orange.FRx", which is not in the table. The
        // proposals must then be emptied, or the address would be paired with the previous
        // provider's server.
        ui::TypeText(f.EdtAdresse, u"x"_s);
        EXPECT_TRUE(f.EdtServeur->Text().isEmpty());
        EXPECT_TRUE(f.CbxPort->currentText().isEmpty());
        EXPECT_TRUE(f.CbxSecurite->currentText().isEmpty());
        EXPECT_TRUE(f.LblPropositions->isHidden());
        EXPECT_TRUE(f.MemoRemarques->Text().startsWith(u"Commencez par saisir"_s));
        // Unsaved: leaving asks first; "no" keeps the form.
        host.Answer(ui::mrNo);
        QTest::mouseClick(f.BtnSortir, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.BtnSortir, Qt::LeftButton);
    });
    TFormOpeners::Instance().Open(principal, outils::ParametresMail);
    ExpectNoProblem();
    // The same question twice: once for the "no" that kept the form open, once for the "yes" that
    // closed it.
    EXPECT_EQ(Texts(), QStringList(2, u"Sortir sans valider les éventuelles modifications ?"_s));
    // The proposals changed the fields on screen only; without a save the row keeps its old
    // server.
    EXPECT_EQ(Stored(u"TbDoss_MailAdresSmtp"_s), u"smtp.ancien.example"_s);
}

TEST_F(MailFormsTest, TheTestMailGoesToTheAddressItselfAndAFailedLoginIsAFailure)
{
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls});
    UsePeer(peer);
    for (const QString &password : {kPassword, u"mauvais"_s}) {
        SCOPED_TRACE(password.toStdString());
        // A host of its own for each round makes the dialog indexes below start from zero again.
        // While it is in scope it receives the forms and questions in place of the fixture's.
        ui::ScriptedHost local;
        local.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
            f.EdtAdresse->SetText(kSender);
            f.EdtServeur->SetText(u"localhost"_s);
            f.CbxPort->setCurrentIndex(f.CbxPort->findText(u"587"_s));
            f.CbxSecurite->setCurrentIndex(f.CbxSecurite->findText(u"TLS"_s));
            f.EdtMotDePasse->SetText(password);
            QTest::mouseClick(f.BtnTester, Qt::LeftButton);
            // Once the test mail is over, failed or not, the bar and the label must be back in
            // their resting state.
            EXPECT_EQ(f.ProgressBar->value(), 0);
            EXPECT_EQ(f.LblInfo->Caption(), u"<<-  Saisir votre adresse complète ..."_s);
            local.Answer(ui::mrYes);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, outils::ParametresMail);
        EXPECT_TRUE(local.Problems().empty()) << local.Problems().join(u'\n').toStdString();
        // The announcement of the test mail, its result, then the question asked on leaving
        // without a save.
        ASSERT_EQ(local.Dialogs().size(), 3u);
        EXPECT_TRUE(local.Dialogs().at(0).Text.startsWith(
            u"Un mail de test va être envoyé à l'adresse: emetteur@exemple.fr \r"_s));
        EXPECT_TRUE(local.Dialogs().at(1).Text.startsWith(password == kPassword ? u"Terminé !"_s
                                                                                 : u"Une anomalie"_s));
    }
    const std::vector<SmtpPeer::Session> sessions = peer.Sessions(2);
    ASSERT_EQ(sessions.size(), 2u);
    // The settings form has no recipient field: the test mail goes to the sender's own address.
    EXPECT_EQ(sessions[0].Recipients, std::vector<std::string>{"emetteur@exemple.fr"});
    const auto [headers, body] = testsupport::SplitEntity(QByteArray::fromStdString(sessions[0].Message));
    EXPECT_EQ(testsupport::DecodeWords(testsupport::HeaderOf(headers, "Subject")),
              u"Mail - Test a été envoyé depuis \" Quivane \" !"_s);
    // The second round's login was refused, so the session must end before any message content is
    // handed over.
    EXPECT_FALSE(sessions[1].DataReceived);
}

// Adds nothing but the parameter: the helpers come from MailFormsTest, and the test below runs
// once for each TLS mode.
class MailSendTest : public MailFormsTest, public ::testing::WithParamInterface<SmtpPeer::Tls> {};

TEST_P(MailSendTest, APreparedInvoiceGoesWithItsPdfToEveryRecipient)
{
    SmtpPeer peer({.Mode = GetParam()});
    UsePeer(peer);
    // The code must agree with the way the peer speaks: 465SSL encrypts from the first byte,
    // 587TLS starts in the clear and then upgrades. UsePeer leads both ports to the same peer, so
    // a mismatch would fail in the handshake.
    StoreSettings(kSender, GetParam() == SmtpPeer::Tls::Implicit ? u"465SSL"_s : u"587TLS"_s, kPassword);
    const QString pdf = Pdf();
    QString subject;
    OpenMailForm(InvoiceRequest(pdf), [&](TFrmEnvoiMail &f) {
        EXPECT_EQ(f.Caption(), u"Envoi par mail."_s);
        EXPECT_EQ(f.EdtEmetteur->Text(), kSender);
        EXPECT_EQ(f.EdtObjet->Text(), u"Votre Facture N°: FA12 du: 03/02/2022."_s);
        EXPECT_EQ(f.MemoMessage->Text(),
                  u"Bonjour,\nVeuillez trouver en pièce jointe la facture N°: FA12 du: 03/02/2022.\nCordialement."_s);
        // Replaces the recipient from the request with two, separated as a user would type them.
        f.EdtDestinataire->SetText(u"client@exemple.fr; compta@exemple.fr"_s);
        // Copied out while the form is still there, to be compared with the header the peer
        // received.
        subject = f.EdtObjet->Text();
        QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
        EXPECT_EQ(f.LblStatut->Caption(), u"  ...  "_s);
        EXPECT_TRUE(f.isVisible());
    });
    ExpectNoProblem();
    EXPECT_EQ(Texts(), QStringList{u"Envoi Terminé !\r"_s});
    const SmtpPeer::Session s = peer.LastSession();
    // The size is declared along with the sender, which lets a server with a limit refuse the
    // message before its content is transferred.
    EXPECT_NE(s.MailFrom.find("SIZE="), std::string::npos);
    // Each address is a recipient of its own in the envelope; the semicolon list must not go out
    // as a single one.
    EXPECT_EQ(s.Recipients, (std::vector<std::string>{"client@exemple.fr", "compta@exemple.fr"}));
    const QByteArray message = QByteArray::fromStdString(s.Message);
    const auto [headers, body] = testsupport::SplitEntity(message);
    EXPECT_EQ(testsupport::DecodeWords(testsupport::HeaderOf(headers, "Subject")), subject);
    // In the header the form's semicolons have become commas, the separator that mail headers use
    // between addresses.
    EXPECT_EQ(testsupport::HeaderOf(headers, "To"), u"client@exemple.fr, compta@exemple.fr"_s);
    const QList<testsupport::MimePart> parts = testsupport::Parts(message);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].Header("Content-Type").startsWith(u"text/plain"_s));
    // The form holds plain "\n" line ends; on the wire they have to be CRLF.
    EXPECT_TRUE(QString::fromUtf8(parts[0].Body).startsWith(u"Bonjour,\r\nVeuillez trouver en pièce jointe"_s));
    EXPECT_TRUE(parts[1].Header("Content-Disposition").contains(u"VFacture.pdf"_s));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte with the file, which the varied content written by Pdf makes
    // worthwhile.
    EXPECT_EQ(parts[1].Body, f.readAll());
}

// The names returned here end the test names, so a failure tells which mode it came from instead
// of showing an index.
INSTANTIATE_TEST_SUITE_P(Modes, MailSendTest, ::testing::Values(SmtpPeer::Tls::StartTls, SmtpPeer::Tls::Implicit),
                         [](const auto &info) {
                             return info.param == SmtpPeer::Tls::StartTls ? std::string("StartTls")
                                                                          : std::string("ImplicitTls");
                         });

// Each check that stops a send before the server: its message, and no
// connection at all.
TEST_F(MailFormsTest, ASendThatCannotBeMadeSafelyStopsBeforeTheServer)
{
    // The peer is up and reachable during the whole test. An empty list of sessions then means
    // that the form did not connect, not that it was unable to.
    SmtpPeer peer({.Mode = SmtpPeer::Tls::None});
    UsePeer(peer);
    // Filled by position, and four strings of the same type follow one another: code, attachment,
    // recipient, sender. Swapping two of them still compiles.
    struct Case {
        const char *name;
        QString code, attachment, recipient, sender;
        QString message;
    };
    const QString missing = principal.DossChemAppliLoc + u"/absent/VFacture.pdf"_s;
    // Each row spoils one thing and keeps the others valid, so the single dialog can be traced to
    // one check. The unknown code differs from the missing one: "587XX" is not empty, so it gets
    // past that check and comes back as the general failure message with its cause.
    const Case cases[] = {
        {"no recipient", u"587TLS"_s, QString(), QString(), kSender, u"Indiquez une adresse de réception. Merci.\r"_s},
        {"no sender", u"587TLS"_s, QString(), u"client@exemple.fr"_s, QString(),
         u"- Commencez par enregistrer l'adresse Emetteur - Cliquez sur \"Paramétrage Mails\""_s},
        {"no code", QString(), QString(), u"client@exemple.fr"_s, kSender,
         u"Envoi Impossible. Revoir les paramètres [port ou auth]. Merci.\r"_s},
        {"missing attachment", u"587TLS"_s, missing, u"client@exemple.fr"_s, kSender,
         u"La pièce jointe est introuvable :\r"_s + missing},
        {"password in the clear", u"25NO"_s, QString(), u"client@exemple.fr"_s, kSender,
         courriel::kRefusSansChiffrement},
        {"unknown code", u"587XX"_s, QString(), u"client@exemple.fr"_s, kSender,
         kAnomalie + u"\r\rEnvoi impossible : le port et la sécurité enregistrés ne sont pas l'un des codes "
                     u"connus (587TLS, 465SSL, 25NO...)."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoreSettings(c.sender, c.code, kPassword);
        const TFormRequest request = RequeteMail({c.recipient, {}, sortes::Aucune, {}, {}, c.attachment});
        ui::ScriptedHost local;
        local.OnForm<TFrmEnvoiMail>([&](TFrmEnvoiMail &f) {
            QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
            // Each refusal leaves the form open, so the script still has to leave it.
            QTest::mouseClick(f.BtnSortir, Qt::LeftButton);
        });
        TFormOpeners::Instance().Open(principal, envoimail::Forme, request);
        EXPECT_TRUE(local.Problems().empty()) << local.Problems().join(u'\n').toStdString();
        ASSERT_EQ(local.Dialogs().size(), 1u);
        EXPECT_EQ(local.Dialogs().at(0).Text, c.message);
    }
    // Read once after the loop: none of the six rows may have opened a connection.
    EXPECT_TRUE(peer.Sessions(0).empty());

    // Allowed for the company, the same send goes in the clear.
    EcritRegistreDoss(courriel::kSansChiffrement, u"Y"_s);
    // The same code and password as the row refused above; only the company's permission has
    // changed.
    StoreSettings(kSender, u"25NO"_s, kPassword);
    OpenMailForm(ToCustomer(),
                 [&](TFrmEnvoiMail &f) { QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton); });
    // One dialog only, because those of the loop went to the local hosts and not to the fixture's.
    EXPECT_EQ(Texts(), QStringList{u"Envoi Terminé !\r"_s});
    EXPECT_TRUE(peer.LastSession().DataReceived);
}

TEST_F(MailFormsTest, WithoutAStoredPasswordOneIsAskedForThisSendOnly)
{
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls});
    UsePeer(peer);
    StoreSettings(kSender, u"587TLS"_s, QString());
    // A stored text that does not decrypt counts as none.
    Exec(u"UPDATE TbDoss SET TbDoss_MailMpAdresEnvoi = 'v1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=' WHERE "
         u"TbDoss_IdDoss = '1'"_s);
    // Three sends from one open form: the box cancelled, answered with "OK", then answered with
    // Return. The box has to come back each time, which is why a new script is registered before
    // each click.
    OpenMailForm(ToCustomer(), [&](TFrmEnvoiMail &f) {
        EXPECT_TRUE(f.EdtObjet->Text().isEmpty());
        EXPECT_TRUE(f.MemoMessage->Text().isEmpty());
        host.OnForm<TFrmMotDePasseMail>([](TFrmMotDePasseMail &p) {
            EXPECT_EQ(p.EdtMotDePasse->echoMode(), QLineEdit::Password);
            QTest::mouseClick(p.BtnAnnuler, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
        // Cancelling the box brings the status back to rest, and no dialog follows.
        EXPECT_EQ(f.LblStatut->Caption(), u"  ...  "_s);
        host.OnForm<TFrmMotDePasseMail>([](TFrmMotDePasseMail &p) {
            ui::TypeText(p.EdtMotDePasse, kPassword);
            QTest::mouseClick(p.BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
        // The form must not hold on to the password typed, or the next send would go without
        // asking.
        EXPECT_TRUE(f.MailMp.isEmpty());
        // Return in the box validates as "OK" does.
        host.OnForm<TFrmMotDePasseMail>([](TFrmMotDePasseMail &p) {
            ui::TypeText(p.EdtMotDePasse, kPassword);
            QTest::keyClick(p.EdtMotDePasse, Qt::Key_Return);
            // If Return did not close the box, the test would hang on it. Cancelling lets it go on
            // and fail on the number of messages instead.
            if (p.isVisible())
                QTest::mouseClick(p.BtnAnnuler, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
    });
    ExpectNoProblem();
    // Two messages for three clicks, since the cancelled send says nothing.
    EXPECT_EQ(Texts(), (QStringList{u"Envoi Terminé !\r"_s, u"Envoi Terminé !\r"_s}));
    const std::vector<SmtpPeer::Session> sessions = peer.Sessions(2);
    ASSERT_EQ(sessions.size(), 2u);
    for (const SmtpPeer::Session &s : sessions) {
        EXPECT_TRUE(s.Authenticated);
        // Without an attachment the message has a single part, the text.
        EXPECT_EQ(testsupport::Parts(QByteArray::fromStdString(s.Message)).size(), 1);
    }
}

// "OK" is the password box's default button; Return with the focus on
// "Annuler" cancels, the password typed is not used.
TEST_F(MailFormsTest, ReturnOnAnnulerCancelsThePasswordBox)
{
    host.OnForm<TFrmMotDePasseMail>([](TFrmMotDePasseMail &p) {
        EXPECT_EQ(ReturnOnEachButton(p), (QStringList{u"BtnOk > BtnOk"_s, u"BtnAnnuler > BtnAnnuler"_s}));
        // Something is typed first, so that the empty result below can only come from the
        // cancellation.
        ui::TypeText(p.EdtMotDePasse, kPassword);
        p.BtnAnnuler->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.BtnAnnuler, Qt::Key_Return);
    });
    // Opened directly, without a mail form. The call returns the password typed, or an empty
    // string when the box is cancelled; an empty reason is passed here.
    EXPECT_EQ(TFrmMotDePasseMail::Demander(QString()), QString());
    ExpectNoProblem();
}

TEST_F(MailFormsTest, TheMailSettingsOpenedFromTheMailFormGiveItTheAddressSaved)
{
    EcritRegistreGlob(u"Doss_ArretMsgMailParam"_s, u"Y"_s);
    // The seeded company has no sender address yet, so the form opens with an empty field and a
    // hint in its place.
    OpenMailForm({}, [&](TFrmEnvoiMail &f) {
        EXPECT_TRUE(f.EdtEmetteur->Text().isEmpty());
        EXPECT_TRUE(f.EdtEmetteur->placeholderText().contains(u"Commencez par enregistrer l'adresse Emetteur"_s));
        // Both scripts are registered before the click on BtnParametrage, because that one click
        // leads through the notice and on to the settings.
        host.OnForm<TFrmAvertissement>([](TFrmAvertissement &a) {
            EXPECT_EQ(a.Caption(), u"Avertissement - Mails"_s);
            QTest::mouseClick(a.ChkNePlusAfficher, Qt::LeftButton);
            QTest::mouseClick(a.BtnContinuer, Qt::LeftButton);
        });
        host.OnForm<TFrmSmptMail>([](TFrmSmptMail &s) {
            ui::TypeText(s.EdtAdresse, u"nouveau@exemple.fr"_s);
            s.EdtServeur->SetText(u"smtp.exemple.fr"_s);
            s.CbxPort->setCurrentIndex(s.CbxPort->findText(u"465"_s));
            s.CbxSecurite->setCurrentIndex(s.CbxSecurite->findText(u"SSL"_s));
            QTest::mouseClick(s.BtnValider, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnParametrage, Qt::LeftButton);
        // The click returned after the settings were closed. The mail form must by then have read
        // the saved values again, or its next send would use the old ones.
        EXPECT_EQ(f.EdtEmetteur->Text(), u"nouveau@exemple.fr"_s);
        EXPECT_EQ(f.MailCouplPortAuth, u"465SSL"_s);
        EXPECT_EQ(f.MailAdrSmtp, u"smtp.exemple.fr"_s);
    });
    ExpectNoProblem();
    // Ticking the notice's box is what turned the "Y" written at the start into "N".
    EXPECT_EQ(LectRegistreGlob(u"Doss_ArretMsgMailParam"_s), u"N"_s);
}

// A stored password belongs to the mailbox it was saved for: once the
// server or the address changes it is neither sent nor kept.
TEST_F(MailFormsTest, AStoredPasswordNeverGoesToAnotherMailbox)
{
    SmtpPeer ancien({.Mode = SmtpPeer::Tls::StartTls});
    // The certificate is made out for the name typed as server below; with another name the check
    // of the certificate against the host would fail. The password differs from kPassword, so the
    // session shows which of the two was sent.
    SmtpPeer nouveau({.Mode = SmtpPeer::Tls::StartTls, .Password = "nouveau-secret",
                      .CertificateHost = "nouveau.exemple"});
    // Both authorities are trusted; each name reaches its own peer.
    const QString bundle = QString::fromStdString(ancien.CaFile()) + u".both"_s;
    {
        // The inner block closes the file, and so writes it out in full, before the client is
        // given its path.
        QFile both(bundle);
        ASSERT_TRUE(both.open(QIODevice::WriteOnly));
        // A bundle can hold several authorities one after the other, so joining the two files is
        // enough.
        for (const SmtpPeer *p : {&ancien, &nouveau}) {
            QFile ca(QString::fromStdString(p->CaFile()));
            ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
            both.write(ca.readAll());
        }
    }
    mail::SetCaBundle(bundle);
    // UsePeer would lead every name to one peer. Here each server name gets its own entry on port
    // 587, so a password sent to the wrong server would show up in that peer's sessions.
    mail::SetConnectTo({u"localhost:587:127.0.0.1:"_s + QString::number(ancien.Port()),
                        u"nouveau.exemple:587:127.0.0.1:"_s + QString::number(nouveau.Port())});
    StoreSettings(kSender, u"587TLS"_s, kPassword);

    // Another server: the test mail asks for its password and says why.
    QString reason;
    OpenSettings([&](TFrmSmptMail &f) {
        EXPECT_TRUE(f.BtnEffacerMotDePasse->isEnabled());
        f.EdtServeur->SetText(u"nouveau.exemple"_s);
        // The stored password belongs to the server just replaced, so there is nothing to clear
        // for the new one.
        EXPECT_FALSE(f.BtnEffacerMotDePasse->isEnabled());
        AnswerPassword(u"nouveau-secret"_s, &reason);
        host.Answer(ui::mrOk);
        QTest::mouseClick(f.BtnTester, Qt::LeftButton);
        // An empty report means that the test mail got through with the password typed in the box.
        EXPECT_TRUE(f.MemoErreur->Text().isEmpty()) << f.MemoErreur->Text().toStdString();
        // Saved without a password typed: none is kept for the new server.
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    ExpectNoProblem();
    EXPECT_TRUE(reason.contains(u"le mot de passe enregistré n'est pas envoyé à ce serveur"_s));
    // The list holds the passwords presented in the session: the typed one alone, with no earlier
    // attempt using the stored one.
    EXPECT_EQ(nouveau.LastSession().Passwords, std::vector<std::string>{"nouveau-secret"});
    EXPECT_TRUE(NoPasswordStored());
    EXPECT_EQ(Stored(u"TbDoss_MailAdresSmtp"_s), u"nouveau.exemple"_s);

    // Another address on the same server: the same.
    StoreSettings(kSender, u"587TLS"_s, kPassword);
    OpenSettings([&](TFrmSmptMail &f) {
        // The server stays the same this time; the address alone is enough to detach the password.
        f.EdtAdresse->SetText(u"autre@exemple.fr"_s);
        EXPECT_NE(f.EdtMotDePasse->placeholderText(), QString());
        EXPECT_FALSE(f.BtnEffacerMotDePasse->isEnabled());
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    EXPECT_TRUE(NoPasswordStored());
    // The mail form then asks at each send; cancelled, nothing is sent.
    SendAskingThePassword(QString());
    ExpectNoProblem();
    // The last send was aimed at the first server again but was cancelled in the box, so that peer
    // has not seen a single connection.
    EXPECT_EQ(ancien.Sessions(0).size(), 0u);
    // The one session is the test mail from the first part. The argument is not a cap on what is
    // returned.
    EXPECT_EQ(nouveau.Sessions(0).size(), 1u);
}

TEST_F(MailFormsTest, AClearedPasswordStaysCleared)
{
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls});
    UsePeer(peer);
    StoreSettings(kSender, u"587TLS"_s, kPassword);
    OpenSettings([&](TFrmSmptMail &f) {
        EXPECT_FALSE(f.EdtMotDePasse->placeholderText().isEmpty());
        QTest::mouseClick(f.BtnEffacerMotDePasse, Qt::LeftButton);
        EXPECT_TRUE(f.EdtMotDePasse->placeholderText().isEmpty());
        EXPECT_FALSE(f.BtnEffacerMotDePasse->isEnabled());
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    EXPECT_TRUE(NoPasswordStored());
    // Saving again with the field empty must not bring the password back; the same empty field
    // keeps a password when one is still stored.
    OpenSettings([&](TFrmSmptMail &f) {
        EXPECT_TRUE(f.EdtMotDePasse->placeholderText().isEmpty());
        EXPECT_FALSE(f.BtnEffacerMotDePasse->isEnabled());
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
    });
    EXPECT_TRUE(NoPasswordStored());
    // With no password left the send has to go through the box, which is cancelled here.
    SendAskingThePassword(QString());
    ExpectNoProblem();
    // Neither clearing, saving nor cancelling puts up a message.
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(peer.Sessions(0).empty());
}

// The test mail's failures name their cause in the report box, and the mail
// form's message ends with it.
TEST_F(MailFormsTest, AFailedSendNamesItsCause)
{
    struct Case {
        const char *name;
        SmtpPeer::Options peer;
        QString password;
        // False takes the peer's authority away again, so its certificate is no longer recognised.
        bool trusted;
        QString cause;
    };
    const Case cases[] = {
        {"untrusted certificate", {.Mode = SmtpPeer::Tls::StartTls}, kPassword, false,
         u"Certificat non reconnu"_s},
        {"wrong password", {.Mode = SmtpPeer::Tls::StartTls}, u"mauvais"_s, true,
         u"Authentification refusée par le serveur « localhost »"_s},
        {"message refused", {.Mode = SmtpPeer::Tls::StartTls, .DataReply = "554 5.7.1 Message refusé"}, kPassword,
         true, u"Le serveur a refusé le message.\nRéponse du serveur : « 554 5.7.1 Message refusé »"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer(c.peer);
        UsePeer(peer);
        // Has to come after UsePeer, which sets the bundle itself.
        if (!c.trusted)
            mail::SetCaBundle(QString());
        // The password is stored, the wrong one included, so neither form opens the password box.
        StoreSettings(kSender, u"587TLS"_s, c.password);
        ui::ScriptedHost local;
        local.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
            QTest::mouseClick(f.BtnTester, Qt::LeftButton);
            EXPECT_TRUE(f.MemoErreur->Text().contains(c.cause)) << f.MemoErreur->Text().toStdString();
            local.Answer(ui::mrYes);
            f.Close();
        });
        local.OnForm<TFrmEnvoiMail>([&](TFrmEnvoiMail &f) {
            QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
            QTest::mouseClick(f.BtnSortir, Qt::LeftButton);
        });
        // The same failure is met twice on the same peer, first by the test mail and then by the
        // mail form. Both scripts are already waiting on the local host.
        TFormOpeners::Instance().Open(principal, outils::ParametresMail);
        TFormOpeners::Instance().Open(principal, envoimail::Forme, ToCustomer());
        EXPECT_TRUE(local.Problems().empty()) << local.Problems().join(u'\n').toStdString();
        // From the settings form: the announcement, the failure and the question on leaving. From
        // the mail form: the failure, at index 3.
        ASSERT_EQ(local.Dialogs().size(), 4u);
        EXPECT_TRUE(local.Dialogs().at(1).Text.startsWith(u"Une anomalie"_s));
        EXPECT_TRUE(local.Dialogs().at(3).Text.startsWith(kAnomalie + u"\r\r"_s));
        EXPECT_TRUE(local.Dialogs().at(3).Text.contains(c.cause));
    }
}

// A server silent after the message: the send fails past the bound with its
// message, and all along the window goes on with its events and shows the
// progress.
TEST_F(MailFormsTest, ASilentServerCannotFreezeTheProgram)
{
    // Long enough for the message to be handed over on a busy machine.
    mail::SetSendBound(std::chrono::seconds(3));
    // The peer takes part in the exchange up to DATA and then stops answering, so the message can
    // be handed over but is never acknowledged.
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls, .SilentAfter = "DATA"});
    UsePeer(peer);
    StoreSettings(kSender, u"587TLS"_s, kPassword);
    int ticks = 0;
    QStringList statuses;
    OpenMailForm(InvoiceRequest(Pdf()), [&](TFrmEnvoiMail &f) {
        // The timer lives in the same thread as the form, so it can only tick while the send lets
        // events through; a blocked window would leave the count at zero.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            // Keeps each caption once, in order of appearance, for the check below and for its
            // failure message.
            if (!statuses.contains(f.LblStatut->Caption()))
                statuses << f.LblStatut->Caption();
        });
        timer.start(20);
        QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
    });
    ExpectNoProblem();
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs().at(0).Text.startsWith(kAnomalie));
    EXPECT_TRUE(host.Dialogs().at(0).Text.contains(u"Pas de réponse du serveur « localhost » dans le délai de 3 "
                                                   u"secondes"_s))
        << host.Dialogs().at(0).Text.toStdString();
    // A tick each 20 ms makes about 150 in 3 seconds. Asking for more than 3 leaves a wide margin
    // for a busy machine.
    EXPECT_GT(ticks, 3);
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const QString &s) {
        // 100 % because the whole message has left; what remains is the wait for the answer, with
        // the time left counting down.
        return s.startsWith(u"Envoi en cours - L'opération peut être un peu longue ... 100 % - abandon dans "_s);
    })) << statuses.join(u" | "_s).toStdString();
}

// A server that takes the connection and never answers, not even its
// greeting: while the send waits, each form shows its time limit, and
// "Sortir" stops the send at once, says that nothing was sent and leaves the
// form open for another try.
TEST_F(MailFormsTest, SortirAbandonsASendThatWaitsOnASilentServer)
{
    // Far longer than the abandonment may take, so that only it ends the send.
    mail::SetSendBound(std::chrono::seconds(40));
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls, .SilentAfter = "CONNECT"});
    UsePeer(peer);
    StoreSettings(kSender, u"587TLS"_s, kPassword);
    // Matches an ending such as " - abandon dans 39 s sur 40 (« Sortir » l'arrête)". The 40 is the
    // bound set above, so the two must change together.
    const QRegularExpression delai(u" - abandon dans \\d+ s sur 40 \\(« Sortir » l'arrête\\)$"_s);
    // Clicks Sortir once the send has waited a while; what the form showed
    // then, and how long the send went on after the click.
    struct Attente {
        QString Texte;
        // Starts as true, so the check for a disabled button fails if the timer never gets to read
        // the form.
        bool EnvoyerActif = true;
        QElapsedTimer DepuisClic;
    };
    // Has to be called before the click that sends, because that click does not return until the
    // send is over. The Attente is captured by reference and therefore declared outside the form's
    // script; the form is the timer's context, so nothing fires once it is gone.
    const auto sortirPendantEnvoi = [](Attente &a, ui::Form &f, ui::Label *Statut, ui::Button *Envoyer,
                                       ui::Button *Sortir) {
        QTimer::singleShot(1000, &f, [&a, Statut, Envoyer, Sortir] {
            // Read before the click, since stopping the send puts the caption and the button back
            // as they were.
            a.Texte = Statut->Caption();
            a.EnvoyerActif = Envoyer->isEnabled();
            a.DepuisClic.start();
            QTest::mouseClick(Sortir, Qt::LeftButton);
        });
    };
    const QString abandon = u"Envoi abandonné : le mail n'a pas été envoyé."_s;

    Attente envoi;
    OpenMailForm(InvoiceRequest(Pdf()), [&](TFrmEnvoiMail &f) {
        sortirPendantEnvoi(envoi, f, f.LblStatut, f.BtnEnvoyer, f.BtnSortir);
        QTest::mouseClick(f.BtnEnvoyer, Qt::LeftButton);
        // Measured from the click on Sortir to the return of the one on Envoyer. Five seconds is
        // far below the 40 of the bound, so the bound cannot be what ended the send.
        EXPECT_LT(envoi.DepuisClic.elapsed(), 5000);
        // During a send Sortir only stops it. The form is still open, and OpenMailForm can click
        // the same button again to leave.
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.BtnEnvoyer->isEnabled());
        EXPECT_EQ(f.LblStatut->Caption(), u"  ...  "_s);
    });
    ExpectNoProblem();
    // Still 0 % because the peer has not even greeted, so nothing of the message has gone out.
    EXPECT_TRUE(envoi.Texte.startsWith(u"Envoi en cours - L'opération peut être un peu longue ... 0 %"_s))
        << envoi.Texte.toStdString();
    EXPECT_TRUE(delai.match(envoi.Texte).hasMatch()) << envoi.Texte.toStdString();
    EXPECT_FALSE(envoi.EnvoyerActif);
    EXPECT_EQ(Texts(), QStringList{abandon});

    // The test mail of the settings form: its Sortir asks no question then.
    Attente test;
    OpenSettings([&](TFrmSmptMail &f) {
        sortirPendantEnvoi(test, f, f.LblInfo, f.BtnTester, f.BtnSortir);
        QTest::mouseClick(f.BtnTester, Qt::LeftButton);
        EXPECT_LT(test.DepuisClic.elapsed(), 5000);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.MemoErreur->Text(), abandon);
    });
    ExpectNoProblem();
    EXPECT_TRUE(test.Texte.startsWith(u"Envoi en cours. L'opération peut être un peu longue ..."_s))
        << test.Texte.toStdString();
    EXPECT_TRUE(delai.match(test.Texte).hasMatch()) << test.Texte.toStdString();
    EXPECT_FALSE(test.EnvoyerActif);
    // The host has kept the mail form's dialog at index 0. The test mail adds its announcement at
    // 1 and the abandonment at 2, and the question on leaving may follow, hence "at least".
    ASSERT_GE(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs().at(2).Text, abandon);

    // An SMTP client waits for the greeting before it speaks, so both connections must have ended
    // without a command.
    for (const SmtpPeer::Session &s : peer.Sessions(2))
        EXPECT_TRUE(s.Commands.empty());
}

// A backup holds the protected password but never its key: restored where
// that key is not, the password is asked for again, with the reason.
TEST_F(MailFormsTest, ARestoredBackupWithoutItsKeyAsksForThePassword)
{
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls});
    UsePeer(peer);
    StoreSettings(kSender, u"587TLS"_s, kPassword);
    // Storing a protected password has created the key. Without this check, its absence from the
    // archive would prove nothing.
    ASSERT_TRUE(QFile::exists(KeyFile()));
    testsupport::TempFolder backups{"quivane-backups"};
    // The backup works on the open database by file name, which the test sets itself from the path
    // of the connection.
    principal.NomEtExtFichierBddOuvert = QFileInfo(QString::fromStdString(principal.KLDDatabase1->DatabaseFileName()))
                                             .fileName();
    principal.PrepaLanctSauvegardePpal(QString::fromStdString(backups.Path()));
    ASSERT_EQ(Texts(), QStringList{u"Opération terminée"_s});
    const QStringList archives = QDir(QString::fromStdString(backups.Path())).entryList(QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    const QString archive = QString::fromStdString(backups.Path()) + u'/' + archives.front();
    // Goes through each entry and compares the end of its name, so the key would be found in a
    // subfolder of the archive too.
    for (const QString &entry : platform::ZipEntries(archive))
        EXPECT_FALSE(entry.endsWith(kNomFichierCle)) << entry.toStdString();

    // Another machine: the same data, none of this user's configuration.
    ASSERT_TRUE(QFile::remove(KeyFile()));
    // Queued ahead, because the restoration asks for confirmation while it runs.
    host.Answer(ui::mrYes);
    principal.LanctRestaurationSvgPpal(archive);
    ExpectNoProblem();
    // One dialog from the backup and two from the restoration, the last of which reports its end.
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Opération terminée ..."_s));

    QString reason;
    OpenSettings([&](TFrmSmptMail &f) {
        // The form tells on opening that the password cannot be read, before a send is tried.
        EXPECT_EQ(f.MemoErreur->Text(), courriel::kMotDePasseIllisible);
        // The protected text came back with the data, so a password still counts as stored
        // although it cannot be read.
        EXPECT_FALSE(f.EdtMotDePasse->placeholderText().isEmpty());
        AnswerPassword(QString(), &reason);
        QTest::mouseClick(f.BtnTester, Qt::LeftButton);
    });
    ExpectNoProblem();
    EXPECT_EQ(reason, courriel::kMotDePasseIllisible);
    // Emptied so that the next check sees the reason given to the mail form and not the one left
    // by the settings form.
    reason.clear();
    SendAskingThePassword(kPassword, &reason);
    ExpectNoProblem();
    EXPECT_EQ(reason, courriel::kMotDePasseIllisible);
    EXPECT_EQ(host.Dialogs().back().Text, u"Envoi Terminé !\r"_s);
    // The password typed in the box was enough to log in; the stored text was of no use to this
    // send.
    EXPECT_TRUE(peer.LastSession().Authenticated);
}

// Not a check: with QUIVANE_SHOTS naming a folder, the notice, both tabs of
// the settings form after a known address was typed, and the mail form on
// a prepared invoice.
TEST_F(MailFormsTest, Shots)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    StoreSettings(kSender, u"587TLS"_s, kPassword, u"smtp.exemple.fr"_s);
    host.OnForm<TFrmAvertissement>([&](TFrmAvertissement &a) {
        // Lets the pending layout and paint events run, so that the picture shows the finished
        // form.
        QCoreApplication::processEvents();
        a.grab().save(folder + u"/mail_notice.png"_s);
        a.BtnContinuer->click();
    });
    TFormOpeners::Instance().Open(principal, outils::AvertissementMail);
    host.OnForm<TFrmSmptMail>([&](TFrmSmptMail &f) {
        f.EdtAdresse->clear();
        ui::TypeText(f.EdtAdresse, u"moi@orange.fr"_s);
        QCoreApplication::processEvents();
        f.grab().save(folder + u"/mail_settings.png"_s);
        // A second picture at the smallest size allowed shows whether anything is cut off or
        // overlaps.
        f.resize(f.minimumSize());
        QCoreApplication::processEvents();
        f.grab().save(folder + u"/mail_settings_min.png"_s);
        // The failure is made up by hand, so the report can be pictured without a server or a
        // send.
        mail::Outcome refus;
        refus.Cause = mail::Failure::UntrustedCertificate;
        f.MemoErreur->SetText(courriel::RapportErreur(refus, f.EdtServeur->Text(), 587));
        QCoreApplication::processEvents();
        f.grab().save(folder + u"/mail_settings_report.png"_s);
        host.OnForm<TFrmMotDePasseMail>([&](TFrmMotDePasseMail &p) {
            QCoreApplication::processEvents();
            p.grab().save(folder + u"/mail_password_reason.png"_s);
            QTest::mouseClick(p.BtnAnnuler, Qt::LeftButton);
        });
        // The box is opened directly with a reason, as no send takes place here; its script takes
        // the picture and cancels.
        TFrmMotDePasseMail::Demander(courriel::kMotDePasseIllisible);
        host.Answer(ui::mrYes);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, outils::ParametresMail);
    OpenMailForm(InvoiceRequest(Pdf()), [&](TFrmEnvoiMail &f) {
        QCoreApplication::processEvents();
        f.grab().save(folder + u"/mail_form.png"_s);
        f.resize(f.minimumSize());
        QCoreApplication::processEvents();
        f.grab().save(folder + u"/mail_form_min.png"_s);
    });
}

} // namespace
