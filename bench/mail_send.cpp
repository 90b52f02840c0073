// One invoice mail with a 5 MB PDF attached, sent over STARTTLS with AUTH to
// an SMTP server on the loopback (the tests' own). The message is encoded by
// libcurl as it streams (quoted-printable text, base64 attachment), so its
// building is part of the send. Counter: the bytes the server received.
// There is no SQLite side: nothing of the engine is involved.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include "platform/mail/smtp_client.h"
#include "support/smtp_peer.h"

namespace {

void BM_MailSend5MbPdfStartTls(benchmark::State &state)
{
    testsupport::SmtpPeer peer({.Mode = testsupport::SmtpPeer::Tls::StartTls});
    testsupport::TempFolder folder{"quivane-bench-mail"};
    const QString pdf = QString::fromStdString(folder / "VFacture.pdf");
    {
        QByteArray bytes(5 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 2654435761u) >> 24);
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            state.SkipWithError("attachment not written");
            return;
        }
    }
    mail::SetCaBundle(QString::fromStdString(peer.CaFile()));
    mail::Message m;
    m.From = QStringLiteral("emetteur@exemple.fr");
    m.To = {QStringLiteral("client@exemple.fr")};
    m.Subject = QStringLiteral("Votre Facture N°: FA12 du: 03/02/2022.");
    m.Text = QStringLiteral("Bonjour,\r\nVeuillez trouver en pièce jointe la facture N°: FA12 du: 03/02/2022.\r\n"
                            "Cordialement.");
    m.AttachmentPath = pdf;
    const mail::Server server{QStringLiteral("localhost"), peer.Port(), mail::Security::StartTls};
    std::size_t sent = 0;
    for (auto _ : state) {
        const mail::Outcome r =
            mail::Send(server, m.From, QString::fromStdString("secret-de-test"), m);
        if (!r.Sent) {
            state.SkipWithError(r.Error.toStdString().c_str());
            return;
        }
        ++sent;
    }
    const std::vector<testsupport::SmtpPeer::Session> sessions = peer.Sessions(sent);
    if (!sessions.empty())
        state.counters["message_bytes"] = double(sessions.back().Message.size());
}
BENCHMARK(BM_MailSend5MbPdfStartTls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
