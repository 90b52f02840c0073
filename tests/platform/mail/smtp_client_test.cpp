/*
 * Runs the mail client against SmtpPeer, a scripted SMTP server inside the test, and checks both
 * ends: the Outcome the client returns and the session the peer recorded. The peer's options
 * choose the kind of TLS and where it refuses or falls silent, which makes each failure
 * reproducible. A test starts the peer, makes its authority the trusted one with SetCaBundle,
 * sends, and then reads LastSession. The CA bundle and the time bound are shared settings of the
 * client, so the fixture resets them after each test.
 */
#include "platform/mail/smtp_client.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "support/mime_reader.h"
#include "support/smtp_peer.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::SmtpPeer;

namespace {

const QString kSender = u"emetteur@exemple.fr"_s;
const QString kPassword = u"secret-de-test"_s;

// Maps the peer's mode to the client setting that fits it, so the two cannot drift apart in a
// test. None leaves the switch and yields Plain.
mail::Security ClientMode(SmtpPeer::Tls mode)
{
    switch (mode) {
    case SmtpPeer::Tls::StartTls: return mail::Security::StartTls;
    case SmtpPeer::Tls::Implicit: return mail::Security::ImplicitTls;
    case SmtpPeer::Tls::None: break;
    }
    return mail::Security::Plain;
}

class SmtpClientTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so a short bound or a trusted authority
    // cannot leak into the next one.
    void TearDown() override
    {
        mail::SetCaBundle(QString());
        mail::SetSendBound({});
    }

    // A PDF-like file of some size with bytes of every value.
    QString Attachment()
    {
        QByteArray bytes("%PDF-1.4\n");
        // 7 is odd, so its multiples modulo 256 pass through all byte values.
        for (int i = 0; i < 70000; ++i)
            bytes += char(i * 7 % 256);
        QFile f(QString::fromStdString(folder / "VFacture.pdf"));
        // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning a
        // QString does not allow.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    static QByteArray Sha256(const QByteArray &bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }

    testsupport::TempFolder folder{"quivane-mail"};
};

// The same delivery test for each security mode; the parameter is the mode of the peer.
class DeliveryTest : public SmtpClientTest, public ::testing::WithParamInterface<SmtpPeer::Tls> {};

TEST_P(DeliveryTest, OneMixedMessageWithTextAndPdfReachesTheServerAsSent)
{
    SmtpPeer peer({.Mode = GetParam()});
    mail::SetCaBundle(QString::fromStdString(peer.CaFile()));
    const QString path = Attachment();
    mail::Message m;
    m.From = kSender;
    m.To = {u"client@exemple.fr"_s, u"compta@exemple.fr"_s};
    m.Subject = u"Votre Facture N°: FA12 du: 03/02/2022. Élan à réviser, ça va ? €"_s;
    // Each line tests one transformation. A leading point must be doubled in SMTP and restored by
    // the receiver, or it could be lost. Sixty é are 120 bytes in UTF-8 and 360 characters in
    // quoted-printable, far past the limit of 76 per line, so the line must be cut by soft breaks
    // and joined again.
    m.Text = u"Bonjour,\r\n.Une ligne qui commence par un point\r\nÉté déjà là, à très bientôt.\r\n"_s + QString(60, u'é') +
             u" = une ligne plus longue que soixante-seize caractères, coupée puis recollée.\r\nCordialement."_s;
    m.AttachmentPath = path;

    const mail::Outcome r = mail::Send({u"localhost"_s, peer.Port(), ClientMode(GetParam())}, kSender, kPassword, m);
    ASSERT_TRUE(r.Sent) << r.Error.toStdString();
    EXPECT_TRUE(r.Authenticated);

    const SmtpPeer::Session s = peer.LastSession();
    EXPECT_TRUE(s.Authenticated);
    EXPECT_NE(s.MailFrom.find("<emetteur@exemple.fr>"), std::string::npos);
    // The client announces the size of the message with MAIL FROM, which lets a server refuse it
    // before the transfer.
    EXPECT_NE(s.MailFrom.find("SIZE="), std::string::npos) << s.MailFrom;
    EXPECT_EQ(s.Recipients, (std::vector<std::string>{"client@exemple.fr", "compta@exemple.fr"}));
    // Checks that the connection was really upgraded; without this, a delivery in clear text would
    // look the same in the message.
    if (GetParam() == SmtpPeer::Tls::StartTls) {
        EXPECT_NE(std::find(s.Commands.begin(), s.Commands.end(), "STARTTLS"), s.Commands.end());
    }

    const QByteArray message = QByteArray::fromStdString(s.Message);
    const auto [headers, body] = testsupport::SplitEntity(message);
    EXPECT_EQ(testsupport::HeaderOf(headers, "From"), kSender);
    EXPECT_EQ(testsupport::HeaderOf(headers, "To"), u"client@exemple.fr, compta@exemple.fr"_s);
    // Header fields carry ASCII, so the accents and the euro sign travel as encoded words and are
    // compared after decoding.
    EXPECT_EQ(testsupport::DecodeWords(testsupport::HeaderOf(headers, "Subject")), m.Subject);
    EXPECT_FALSE(testsupport::HeaderOf(headers, "Date").isEmpty());
    EXPECT_TRUE(testsupport::HeaderOf(headers, "Message-ID").endsWith(u"@exemple.fr>"_s));
    EXPECT_TRUE(testsupport::HeaderOf(headers, "Content-Type").startsWith(u"multipart/mixed"_s));

    const QList<testsupport::MimePart> parts = testsupport::Parts(message);
    // ASSERT, because the lines below index both parts.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].Header("Content-Type").startsWith(u"text/plain; charset=UTF-8"_s));
    EXPECT_EQ(parts[0].Header("Content-Transfer-Encoding"), u"quoted-printable"_s);
    EXPECT_EQ(QString::fromUtf8(parts[0].Body), m.Text);
    EXPECT_EQ(parts[1].Header("Content-Type"), u"application/pdf"_s);
    EXPECT_TRUE(parts[1].Header("Content-Disposition").contains(u"filename=\"VFacture.pdf\""_s));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Digests are compared so that a failure prints two short texts and not 70,000 bytes.
    EXPECT_EQ(Sha256(parts[1].Body), Sha256(f.readAll()));
}

INSTANTIATE_TEST_SUITE_P(Modes, DeliveryTest,
                         ::testing::Values(SmtpPeer::Tls::StartTls, SmtpPeer::Tls::Implicit, SmtpPeer::Tls::None),
                         [](const auto &info) {
                             // GoogleTest builds the test names from these, and they may hold only
                             // letters, digits and underscores.
                             return info.param == SmtpPeer::Tls::StartTls   ? std::string("StartTls")
                                    : info.param == SmtpPeer::Tls::Implicit ? std::string("ImplicitTls")
                                                                            : std::string("Plain");
                         });

// Every way the server can fail the sender ends before the message: no
// recipient, no DATA.
TEST_F(SmtpClientTest, ARefusedOrUnverifiedServerReceivesNoMessage)
{
    // A peer setup, the password the client offers, and whether the client trusts the authority
    // that signed the peer's certificate.
    struct Case {
        const char *name;
        SmtpPeer::Options peer;
        QString password;
        bool trustRunCa;
    };
    // Each case breaks one condition and leaves the others in order. In the third the authority is
    // trusted but the certificate names another host than localhost; in the fourth the name is not
    // the matter but the authority is unknown.
    const Case cases[] = {
        {"no AUTH offered", {.Mode = SmtpPeer::Tls::StartTls, .OfferAuth = false}, kPassword, true},
        {"password refused", {.Mode = SmtpPeer::Tls::StartTls}, u"mauvais"_s, true},
        {"certificate of another host", {.Mode = SmtpPeer::Tls::StartTls, .CertificateHost = "autre.exemple"},
         kPassword, true},
        {"certificate of an unknown authority", {.Mode = SmtpPeer::Tls::Implicit}, kPassword, false},
        {"plain, no AUTH offered", {.Mode = SmtpPeer::Tls::None, .OfferAuth = false}, kPassword, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer(c.peer);
        // A null bundle leaves the authority of this run unknown to the client, so its certificate
        // cannot be verified.
        mail::SetCaBundle(c.trustRunCa ? QString::fromStdString(peer.CaFile()) : QString());
        mail::Message m{kSender, {u"client@exemple.fr"_s}, u"Objet"_s, u"Texte"_s, {}, {}};
        const mail::Security mode = c.peer.Mode == SmtpPeer::Tls::Implicit ? mail::Security::ImplicitTls
                                    : c.peer.Mode == SmtpPeer::Tls::None   ? mail::Security::Plain
                                                                           : mail::Security::StartTls;
        const mail::Outcome r = mail::Send({u"localhost"_s, peer.Port(), mode}, kSender, c.password, m);
        EXPECT_FALSE(r.Sent);
        // The error text may be shown to a user or written to a log, so the password must not
        // appear in it.
        EXPECT_FALSE(r.Error.contains(c.password));
        const SmtpPeer::Session s = peer.LastSession();
        // The client's word is not enough here: the peer's own record must show that neither a
        // recipient nor any data arrived.
        EXPECT_TRUE(s.Recipients.empty());
        EXPECT_FALSE(s.DataReceived);
    }
}

TEST_F(SmtpClientTest, NothingTypedCanAddAHeaderOrACommand)
{
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls});
    mail::SetCaBundle(QString::fromStdString(peer.CaFile()));
    const mail::Server server{u"localhost"_s, peer.Port(), mail::Security::StartTls};
    // The subject holds a line break followed by what would be a header of its own if it were
    // written out raw.
    mail::Message m{kSender, {u"client@exemple.fr"_s}, u"Objet\r\nBcc: espion@exemple.fr"_s, u"Texte"_s, {}, {}};
    ASSERT_TRUE(mail::Send(server, kSender, kPassword, m).Sent);
    const auto [headers, body] = testsupport::SplitEntity(QByteArray::fromStdString(peer.LastSession().Message));
    EXPECT_TRUE(testsupport::HeaderOf(headers, "Bcc").isEmpty());
    // The text is neither cut nor refused: decoding gives back the subject with its line break,
    // which shows that it travelled inside the encoded header.
    EXPECT_EQ(testsupport::DecodeWords(testsupport::HeaderOf(headers, "Subject")), m.Subject);

    // The first address tries to close the angle bracket and start a second RCPT command, the
    // second contains a space. Both must make the send fail.
    for (const QString &bad : {u"client@exemple.fr>\r\nRCPT TO:<espion@exemple.fr"_s, u"a b@exemple.fr"_s}) {
        m.To = {bad};
        EXPECT_FALSE(mail::Send(server, kSender, kPassword, m).Sent);
    }
    EXPECT_FALSE(mail::Send({u"localhost/chemin"_s, peer.Port(), mail::Security::StartTls}, kSender, kPassword, m).Sent);
    // Still only the session of the first send: the refused ones ended before reaching the server.
    EXPECT_EQ(peer.Sessions().size(), 1u);
}

// A loopback port where nothing listens.
int ClosedPort()
{
    // Binding to port 0 lets the system choose a free port, and getsockname then reads which one.
    // The socket never listens and is closed, so a connection to that port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and must be turned back before use as a number.
    return ntohs(addr.sin_port);
}

// Each way a send fails names its cause, with the server's own words when it
// refused something.
TEST_F(SmtpClientTest, EachFailureNamesItsCause)
{
    // Adds to a setup the expected cause and the server's reply, which stays empty where the
    // server refused nothing in words.
    struct Case {
        const char *name;
        SmtpPeer::Options peer;
        QString password;
        bool trustRunCa;
        mail::Failure cause;
        const char *reply;
    };
    // An untrusted authority and a wrong host name must be told apart, as must a refused password
    // and a server that offers no authentication. The reply with an accent checks that the
    // server's text is read as UTF-8.
    const Case cases[] = {
        {"unknown authority", {.Mode = SmtpPeer::Tls::StartTls}, kPassword, false,
         mail::Failure::UntrustedCertificate, ""},
        {"certificate of another host", {.Mode = SmtpPeer::Tls::Implicit, .CertificateHost = "autre.exemple"},
         kPassword, true, mail::Failure::HostNameMismatch, ""},
        {"password refused", {.Mode = SmtpPeer::Tls::StartTls}, u"mauvais"_s, true,
         mail::Failure::AuthenticationRefused, "535 5.7.8 Authentication credentials invalid"},
        {"no AUTH offered", {.Mode = SmtpPeer::Tls::StartTls, .OfferAuth = false}, kPassword, true,
         mail::Failure::NoAuthentication, ""},
        {"message refused", {.Mode = SmtpPeer::Tls::StartTls, .DataReply = "554 5.7.1 Contenu refusé"}, kPassword,
         true, mail::Failure::MessageRefused, "554 5.7.1 Contenu refusé"},
        {"silent after AUTH", {.Mode = SmtpPeer::Tls::StartTls, .SilentAfter = "AUTH"}, kPassword, true,
         mail::Failure::NoAnswer, ""},
        {"silent after DATA", {.Mode = SmtpPeer::Tls::StartTls, .SilentAfter = "DATA"}, kPassword, true,
         mail::Failure::NoAnswer, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer(c.peer);
        mail::SetCaBundle(c.trustRunCa ? QString::fromStdString(peer.CaFile()) : QString());
        // A short bound only where the server says nothing, so that a busy
        // machine never turns another failure into no answer.
        mail::SetSendBound(c.peer.SilentAfter.empty() ? std::chrono::milliseconds{} : std::chrono::milliseconds(400));
        mail::Message m{kSender, {u"client@exemple.fr"_s}, u"Objet"_s, u"Texte"_s, {}, {}};
        const mail::Outcome r =
            mail::Send({u"localhost"_s, peer.Port(), ClientMode(c.peer.Mode)}, kSender, c.password, m);
        EXPECT_FALSE(r.Sent);
        EXPECT_EQ(r.Cause, c.cause) << r.Error.toStdString();
        EXPECT_EQ(r.Reply, QString::fromUtf8(c.reply));
    }
    // The last case left a bound of 400 ms, under which a slow machine could report no answer
    // instead of a refused connection.
    mail::SetSendBound({});
    mail::Message m{kSender, {u"client@exemple.fr"_s}, u"Objet"_s, u"Texte"_s, {}, {}};
    EXPECT_EQ(mail::Send({u"localhost"_s, ClosedPort(), mail::Security::StartTls}, kSender, kPassword, m).Cause,
              mail::Failure::ConnectionRefused);
}

// A send abandoned from another thread ends at once, whether the server
// never greeted or went silent once it had the whole message, which it may
// then hold.
TEST_F(SmtpClientTest, AnAbandonedSendEndsAtOnceAndSaysWhetherTheMessageWent)
{
    // Far longer than the test should take, so a quick end can only come from the abandon flag and
    // not from the time bound.
    mail::SetSendBound(std::chrono::seconds(60));
    // CONNECT keeps the peer from greeting at all, so nothing was handed over. DATA silences it
    // once it has the message, and the outcome must then say that the message may have arrived.
    const struct {
        const char *silentAfter;
        bool handedOver;
    } cases[] = {{"CONNECT", false}, {"DATA", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.silentAfter);
        SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls, .SilentAfter = c.silentAfter});
        mail::SetCaBundle(QString::fromStdString(peer.CaFile()));
        mail::Message m{kSender, {u"client@exemple.fr"_s}, u"Objet"_s, u"Texte"_s, Attachment(), {}};
        mail::Abandon stop{false};
        QElapsedTimer sinceStop;
        std::thread stopper([&] {
            // Leaves the send time to reach the point where the peer goes silent; stopping earlier
            // would test another stage.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            // The clock starts before the flag is set, so it is already running when the send
            // notices the flag and returns.
            sinceStop.start();
            stop = true;
        });
        const mail::Outcome r = mail::Send({u"localhost"_s, peer.Port(), mail::Security::StartTls}, kSender,
                                           kPassword, m, {}, &stop);
        // Read before the join, so that only the time the send took to react is measured.
        const qint64 after = sinceStop.elapsed();
        // Nothing between the start of the thread and this line may return early: destroying a
        // thread that is still joinable ends the program.
        stopper.join();
        EXPECT_FALSE(r.Sent);
        EXPECT_EQ(r.Cause, mail::Failure::Abandoned) << r.Error.toStdString();
        EXPECT_EQ(r.HandedOver, c.handedOver);
        EXPECT_LT(after, 3000);
        EXPECT_EQ(peer.LastSession().DataReceived, c.handedOver);
    }
}

// A server gone silent after the message holds the send no longer than the
// bound, and meanwhile the calling thread goes on with its events and hears
// of the progress.
TEST_F(SmtpClientTest, ASilentServerEndsWithinTheBoundWhileEventsRun)
{
    // Long enough for the message to be handed over on a busy machine.
    mail::SetSendBound(std::chrono::seconds(3));
    SmtpPeer peer({.Mode = SmtpPeer::Tls::StartTls, .SilentAfter = "DATA"});
    mail::SetCaBundle(QString::fromStdString(peer.CaFile()));
    mail::Message m{kSender, {u"client@exemple.fr"_s}, u"Objet"_s, u"Texte"_s, Attachment(), {}};
    int ticks = 0;
    // Belongs to the calling thread and fires only while that thread handles events, so its ticks
    // show that SendKeepingEvents does not block them.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    std::vector<double> shares;
    bool onThisThread = true;
    QElapsedTimer elapsed;
    elapsed.start();
    const mail::Outcome r = mail::SendKeepingEvents({u"localhost"_s, peer.Port(), mail::Security::StartTls}, kSender,
                                                    kPassword, m, [&](double share) {
                                                        shares.push_back(share);
                                                        // Once false it stays false, so a single report from
                                                        // another thread is enough to fail the check below.
                                                        onThisThread = onThisThread &&
                                                                       QThread::currentThread() == qApp->thread();
                                                    });
    EXPECT_FALSE(r.Sent);
    EXPECT_EQ(r.Cause, mail::Failure::NoAnswer);
    // Well under the minutes a wait per reply would add up to.
    EXPECT_LT(elapsed.elapsed(), 15'000);
    // Three seconds at 20 ms would give about 150 ticks; the low limit allows for a busy machine.
    EXPECT_GT(ticks, 5);
    // ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(onThisThread);
    // The share measures what was sent, not what was accepted: it reaches 1 although the server
    // never answers.
    EXPECT_DOUBLE_EQ(shares.back(), 1.0);
    EXPECT_TRUE(peer.LastSession().DataReceived);
}

// Spaces around an address are trimmed and empty entries dropped, so doubled or trailing
// separators add no recipient, and a text of separators alone gives an empty list.
TEST(SmtpRecipients, SemicolonsAndCommasSeparateTrimmedAddresses)
{
    EXPECT_EQ(mail::SplitRecipients(u" a@x.fr ; b@y.fr,c@z.fr ;; "_s),
              (QStringList{u"a@x.fr"_s, u"b@y.fr"_s, u"c@z.fr"_s}));
    EXPECT_TRUE(mail::SplitRecipients(u" ; , "_s).isEmpty());
}

} // namespace
