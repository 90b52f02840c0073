/*
 * Sends one invoice mail with a PDF through mail::Send to a Python SMTP server run as a child
 * process, and compares what that server recorded with what was sent. The two sides meet in three
 * places: the arguments give the server its folder, certificate and login, its first output line
 * gives the port, and a JSON file in the folder describes the message received. The server must
 * have announced its port before the client is set up.
 */
#include "platform/mail/smtp_client.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "support/test_certificates.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The send of an invoice, end to end, against an SMTP server that shares none
// of our code: aiosmtpd under Debian's Python, which scripts/setup installs,
// so that a machine without it fails here rather than skipping.
TEST(SmtpAiosmtpdTest, AnInvoiceWithItsPdfGoesOverStartTlsWithAuthentication)
{
    // Holds the certificates, the PDF and the server's report. It is declared before the process,
    // so it is destroyed after the server has been stopped.
    testsupport::TempFolder folder{"quivane-aiosmtpd"};
    const testsupport::TestCertificates certificates = testsupport::WriteTestCertificates(folder, "localhost");
    QProcess server;
    server.setProgram(u"/usr/bin/python3"_s);
    // The peer takes these by position: working folder, certificate, key, user name, password. The
    // last two must match the login given to mail::Send below.
    server.setArguments({QStringLiteral(QUIVANE_AIOSMTPD_PEER), QString::fromStdString(folder.Path()),
                         QString::fromStdString(certificates.CertFile), QString::fromStdString(certificates.KeyFile),
                         u"emetteur@exemple.fr"_s, u"secret-de-test"_s});
    server.start();
    // Stops the server on every way out, including the early return of a failed ASSERT. Closing
    // its input is the request to end; it is killed only if it is still running after ten seconds.
    // Declared after the process, it runs before the QProcess is destroyed.
    struct Stop {
        QProcess &p;
        ~Stop()
        {
            p.closeWriteChannel();
            if (!p.waitForFinished(10'000))
                p.kill();
        }
    } stop{server};
    ASSERT_TRUE(server.waitForStarted(10'000)) << "python3: " << server.errorString().toStdString();
    QByteArray ready;
    // Output may arrive in pieces, so reading goes on until a line end is there. The wait returns
    // false on a timeout or when the process ends, and the check below then reports what it wrote
    // to its error output.
    while (!ready.contains('\n') && server.waitForReadyRead(20'000))
        ready += server.readAllStandardOutput();
    ASSERT_TRUE(ready.startsWith("PORT ")) << "the aiosmtpd server did not start (is python3-aiosmtpd installed?): "
                                           << server.readAllStandardError().toStdString();
    // Skips the five characters of "PORT ": a line "PORT 2525" gives 2525.
    const int port = ready.mid(5).trimmed().toInt();

    QByteArray pdf("%PDF-1.4\n");
    // 13 is odd, so its multiples run through all 256 byte values, zero, CR and LF among them. An
    // encoding that damages binary data would change the digest.
    for (int i = 0; i < 60000; ++i)
        pdf += char(i * 13 % 256);
    const QString path = QString::fromStdString(folder / "VFacture.pdf");
    {
        // The block closes the file, and so writes out its buffer, before the send reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    mail::SetCaBundle(QString::fromStdString(certificates.CaFile));
    mail::SetConnectTo({u"localhost:"_s + QString::number(port) + u":127.0.0.1:"_s + QString::number(port)});
    mail::Message m;
    m.From = u"emetteur@exemple.fr"_s;
    m.To = {u"client@exemple.fr"_s};
    m.Subject = u"Votre Facture N°: FA12 du: 03/02/2022."_s;
    m.Text = u"Bonjour,\r\nVeuillez trouver en pièce jointe la facture N°: FA12 du: 03/02/2022.\r\nCordialement."_s;
    m.AttachmentPath = path;
    const mail::Outcome r =
        mail::Send({u"localhost"_s, port, mail::Security::StartTls}, m.From, u"secret-de-test"_s, m);
    // These settings outlive the call. They are put back before the ASSERT, which would otherwise
    // return and leave them to later tests.
    mail::SetCaBundle(QString());
    mail::SetConnectTo({});
    ASSERT_TRUE(r.Sent) << r.Error.toStdString() << " / " << r.Reply.toStdString();
    EXPECT_TRUE(r.Authenticated);

    QFile report(QString::fromStdString(folder / "message-1.json"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << server.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(report.readAll()).object();
    EXPECT_TRUE(o[u"tls"_s].toBool());
    EXPECT_TRUE(o[u"authenticated"_s].toBool());
    EXPECT_EQ(o[u"from"_s].toString(), m.From);
    EXPECT_EQ(o[u"to"_s].toArray(), QJsonArray{u"client@exemple.fr"_s});
    EXPECT_EQ(o[u"multipart"_s].toString(), u"multipart/mixed"_s);
    EXPECT_EQ(o[u"subject"_s].toString(), m.Subject);
    EXPECT_EQ(o[u"text"_s].toString(), m.Text);
    const QJsonArray parts = o[u"parts"_s].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1][u"type"_s].toString(), u"application/pdf"_s);
    EXPECT_EQ(parts[1][u"filename"_s].toString(), u"VFacture.pdf"_s);
    // The digest covers the attachment as the server decoded it, so equality means the bytes
    // survived the encoding and the transfer.
    EXPECT_EQ(parts[1][u"sha256"_s].toString(),
              QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
}

} // namespace
