/*
 * Follows a printed invoice from the preview or the PDF viewer through the mail form to a local
 * SMTP server, and checks that the message carries the very file that was printed. The fixture
 * points the mail layer at that server and writes the sender's settings to the database. A test
 * then nests two scripts: the one for the print window queues the one for the mail form before the
 * mail is started. Some jobs are mailed by a button and others by the window itself when it
 * becomes active. A final table checks the attachment name for each kind of document.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include "app/core/openers/mail_request.h"
#include "app/core/services/protected_text.h"
#include "platform/mail/smtp_client.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "printing/frm_main_form_xx.h"
#include "printing/print_engine/main_form.h"
#include "printing/pdf_names.h"
#include "printing/print_engine/print_fixture.h"
#include "support/mime_reader.h"
#include "support/smtp_peer.h"
#include "tools/mail/frm_envoi_mail.h"
#include "tools/openers.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::SmtpPeer;

namespace {

// The example invoice printed with the mail forms registered, sent to a
// server of the test's own reached as localhost:587.
class MailHandoverTest : public PrintLayoutTest {
protected:
    void SetUp() override
    {
        PrintLayoutTest::SetUp();
        // The mail form has to be registered before a print window opens, since without it the
        // window offers no mail button.
        RegisterToolsForms();
        MiseEnPage();
        // The test server shows a certificate of its own, which the client can verify with this
        // bundle.
        mail::SetCaBundle(QString::fromStdString(peer.CaFile()));
        // The entry reads host, port, then the address and port really used. The settings can
        // therefore keep the standard port 587 while the server listens on whatever port it was
        // given.
        mail::SetConnectTo({u"localhost:587:127.0.0.1:"_s + QString::number(peer.Port())});
        // The password is stored protected under the key file of the company's folder, so the
        // sending path has to read it back with the same key.
        const QString key = FichierCleProtection(principal.DossChemAppliLoc + principal.DossParent);
        Exec(u"UPDATE TbDoss SET TbDoss_MailAdresEnvoi = 'emetteur@exemple.fr', TbDoss_MailAdresSmtp = "
             u"'localhost', TbDoss_MailPortAuth = '587TLS', TbDoss_MailMpAdresEnvoi = '"_s +
             ProtegerTexte(u"secret-de-test"_s, key) + u"' WHERE TbDoss_IdDoss = '1'"_s);
        // Without a condition, the address goes to each customer, whichever one the invoice names.
        Exec(u"UPDATE TbCLT SET TbDCF_Mail = 'client@exemple.fr'"_s);
    }
    void TearDown() override
    {
        // These mail settings and the opener table outlive the fixture, so they are put back
        // before the next test starts.
        mail::SetCaBundle(QString());
        mail::SetConnectTo({});
        for (const QString &f : {formes::GestionTva, formes::ListesDiverses, outils::AvertissementMail,
                                 outils::ParametresMail, envoimail::Forme})
            TFormOpeners::Instance().Unregister(f);
        PrintLayoutTest::TearDown();
    }
    void Print(TAffichage Affichage)
    {
        TTravailImpression travail = TravailImpression({1}, 1, sortes::Facture, u"N"_s);
        travail.Affichage = Affichage;
        // Filling the optional mail part is what marks the job as sent by mail. The jobs that have
        // it carry the date and number that the expected subject repeats.
        TImpressionMail &mail = travail.Mail.emplace();
        mail.DateDoc = u"20/08/2021"_s;
        mail.RefNumDoc = u"00001"_s;
        TFormOpeners::Instance().Open(principal, formes::MoteurImpression, RequeteImpression(std::move(travail)));
    }
    // The mail form as the engine opens it: checked, sent, left.
    void SendFromMailForm(QString &Attachment, const QString &Objet = u"Votre Facture N°: 00001 du: 20/08/2021."_s)
    {
        // Queues the script and returns at once, so it has to be called before the mail form
        // opens. The attachment is captured by reference and the caller's string must still exist
        // when the script runs, while the subject is copied because the parameter is gone by then.
        host.OnForm<TFrmEnvoiMail>([&Attachment, Objet](TFrmEnvoiMail &m) {
            EXPECT_EQ(m.EdtDestinataire->Text(), u"client@exemple.fr"_s);
            EXPECT_EQ(m.EdtObjet->Text(), Objet);
            Attachment = m.StrCheminPieceJointe;
            QTest::mouseClick(m.BtnEnvoyer, Qt::LeftButton);
            QTest::mouseClick(m.BtnSortir, Qt::LeftButton);
        });
    }
    void ExpectDelivered(const QString &Attachment)
    {
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
        ASSERT_FALSE(host.Dialogs().empty());
        // The last dialog is the one that counts, as others may come before it.
        EXPECT_EQ(host.Dialogs().back().Text, u"Envoi Terminé !\r"_s);
        EXPECT_EQ(Attachment, principal.DossChemAppliLoc + principal.DossParent + u"/VFacture.pdf"_s);
        const QByteArray message = QByteArray::fromStdString(peer.LastSession().Message);
        const QList<testsupport::MimePart> parts = testsupport::Parts(message);
        // One part for the text and one for the PDF. The check stops here otherwise, because the
        // second part is read by index.
        ASSERT_EQ(parts.size(), 2);
        EXPECT_TRUE(parts[1].Header("Content-Disposition").contains(u"filename=\"VFacture.pdf\""_s));
        QFile f(Attachment);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Equal digests mean that the attached bytes, once decoded, are those of the file on disk.
        // The text extracted below then shows that the file is the invoice.
        EXPECT_EQ(QCryptographicHash::hash(parts[1].Body, QCryptographicHash::Sha256),
                  QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
        EXPECT_TRUE(Sortie(u"pdftotext"_s, {Attachment, u"-"_s}).contains(u"EXEMPLE DE CLIENT"_s));
    }

    // A member, so it is built before SetUp asks for its port and certificate file. STARTTLS
    // matches the "587TLS" setting stored there.
    SmtpPeer peer{{.Mode = SmtpPeer::Tls::StartTls}};
};

TEST_F(MailHandoverTest, ThePreviewsMailButtonSendsTheInvoiceAsItsPdf)
{
    QString attachment;
    host.OnForm<TMainForm>([&](TMainForm &f) {
        ASSERT_FALSE(f.BtnEnvoiMail->isHidden());
        SendFromMailForm(attachment);
        f.BtnEnvoiMail->click();
        // Closes the preview, which would otherwise stay open after the mail has gone.
        f.SetModalResult(ui::mrOk);
    });
    Print(TAffichage::Apercu);
    ExpectDelivered(attachment);
}

TEST_F(MailHandoverTest, TheViewersMailButtonSendsTheSameDocument)
{
    QString attachment;
    host.OnForm<TMainFormXX>([&](TMainFormXX &v) {
        ASSERT_FALSE(v.BtnEnvoiMail->isHidden());
        // Queued inside the viewer's script, just before the click that opens the mail form.
        SendFromMailForm(attachment);
        v.BtnEnvoiMail->click();
        v.BtnQuitter->click();
    });
    Print(TAffichage::Pdf);
    ExpectDelivered(attachment);
}

// A job sent by mail hands itself over as the preview first shows, once.
TEST_F(MailHandoverTest, ThePreviewHandsAMailedJobOverByItself)
{
    QString attachment;
    host.OnForm<TMainForm>([&](TMainForm &f) {
        SendFromMailForm(attachment);
        // No button is pressed: activating the window is enough to start the mail, and the
        // attachment is already filled when the call returns.
        QApplication::setActiveWindow(&f);
        EXPECT_FALSE(attachment.isEmpty());
        // Leaves the window and comes back to it. The session count at the end must still be one,
        // so the second activation may not send again.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&f);
        f.SetModalResult(ui::mrOk);
    });
    Print(TAffichage::Apercu);
    ExpectDelivered(attachment);
    EXPECT_EQ(peer.Sessions().size(), 1u);
}

TEST_F(MailHandoverTest, TheViewerHandsAMailedJobOverByItself)
{
    QString attachment;
    host.OnForm<TMainFormXX>([&](TMainFormXX &v) {
        SendFromMailForm(attachment);
        QApplication::setActiveWindow(&v);
        EXPECT_FALSE(attachment.isEmpty());
        v.BtnQuitter->click();
    });
    Print(TAffichage::Pdf);
    ExpectDelivered(attachment);
}

// "Réedition" of the main list prints without the mail's fields: the mail
// names the invoice by the number and date its page shows.
TEST_F(MailHandoverTest, AnInvoicePrintedFromTheMainListIsMailedUnderItsNumberAndDate)
{
    const QString numero = Values(u"SELECT TbDoc_RefExt FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s).value(0);
    // The date is stored as year, month and day without separators and shown the French way, so
    // 20210820 would read 20/08/2021. A value that does not parse gives an empty string, which the
    // assertion below catches.
    const QString date =
        QDate::fromString(Values(u"SELECT TbDoc_Date_Doc_Str FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s).value(0),
                          u"yyyyMMdd"_s)
            .toString(u"dd/MM/yyyy"_s);
    ASSERT_FALSE(numero.isEmpty());
    ASSERT_FALSE(date.isEmpty());
    principal.DOSS_SCDECR_IMPR = u"N"_s;
    principal.MultiPagePpal->SetActivePageIndex(0);
    // The handlers are called directly after the page and row are set, to bring the main form to
    // the state that a user's clicks would leave it in.
    principal.MultiPagePpalChange(principal.MultiPagePpal);
    ui::Grid &g = *principal.NextGridPal;
    for (int r = 0; r < g.RowCount(); ++r)
        if (g.Cell(0, r).toInt() == 1)
            g.SetSelectedRow(r);
    principal.NextGridPalClick(nullptr);
    ASSERT_EQ(principal.FrmPIdDoc, 1);
    auto *reedition = principal.findChild<ui::Button *>(u"BtnTab0Reedition"_s);
    ASSERT_NE(reedition, nullptr);
    // A click on a disabled button does nothing in Qt, so this tells that case apart from a failed
    // print.
    ASSERT_TRUE(reedition->isEnabled());

    QString attachment;
    host.OnForm<TMainForm>([&](TMainForm &f) {
        SendFromMailForm(attachment, u"Votre Facture N°: "_s + numero + u" du: "_s + date + u"."_s);
        // The job has no mail part here, so the button has to be pressed for the mail to leave.
        f.BtnEnvoiMail->click();
        f.SetModalResult(ui::mrOk);
    });
    reedition->click();
    ExpectDelivered(attachment);
    const QByteArray message = QByteArray::fromStdString(peer.LastSession().Message);
    // The degree sign is not ASCII and travels encoded in the header, so the subject is decoded
    // before it is compared.
    EXPECT_EQ(testsupport::DecodeWords(testsupport::HeaderOf(testsupport::SplitEntity(message).first, "Subject")),
              u"Votre Facture N°: "_s + numero + u" du: "_s + date + u"."_s);
    EXPECT_TRUE(QString::fromUtf8(testsupport::Parts(message).at(0).Body)
                    .contains(u"Veuillez trouver en pièce jointe la facture N°: "_s + numero + u" du: "_s + date +
                              u"."_s));
}

TEST_F(MailHandoverTest, WithoutTheMailFormThereIsNoMailButton)
{
    // Removed after SetUp registered it and before the print starts, so the preview opens with no
    // mail form to offer.
    TFormOpeners::Instance().Unregister(envoimail::Forme);
    host.OnForm<TMainForm>([](TMainForm &f) {
        EXPECT_FALSE(f.BtnEnvoiMail->isVisibleTo(&f));
        f.SetModalResult(ui::mrOk);
    });
    Print(TAffichage::Apercu);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST(MailAttachmentNames, EachKindAndInvoiceWordingHasItsFile)
{
    // Each row gives the kind, the invoice wording and the expected file name. For kind 1 the
    // wording decides, so 2 and 14 both give the receipt's name, and an unknown wording such as 99
    // falls back to the plain invoice. Kind 9 does the same, while 200 has no file name at all.
    const std::tuple<int, int, const char *> cases[] = {
        {1, 0, "VFacture.pdf"},   {1, 1, "VFactureproforma.pdf"}, {1, 2, "VQuittance.pdf"},
        {1, 14, "VQuittance.pdf"}, {1, 5, "VAppel.pdf"},          {1, 15, "VHonoraire.pdf"},
        {1, 99, "VFacture.pdf"},  {2, 3, "VAvoir.pdf"},           {3, 0, "VDevis.pdf"},
        {4, 0, "VBonLivraison.pdf"}, {5, 0, "VBondeCde.pdf"},     {9, 0, "VFacture.pdf"},
        {200, 0, ""},
    };
    for (const auto &[kind, wording, name] : cases)
        EXPECT_EQ(IntituleDocEnvMail(static_cast<TSorteDoc>(kind), wording), QString::fromLatin1(name)) << kind << "/" << wording;
}

} // namespace
