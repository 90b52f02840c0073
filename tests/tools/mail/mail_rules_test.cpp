/*
 * Pins the rules that turn a stored port-and-security code into connection settings, and a
 * document's kind and wording into a prepared subject and body. Each test runs cases through the
 * functions of the courriel namespace and compares the results with literal values; the trace
 * names the failing case. The tests share no state, so their order does not matter. One code goes
 * on from decoding to sending, to show that a rejected code stops the message.
 */
#include "tools/mail/mail_rules.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(MailRules, TheNineCodesGivePortAndSecurityAndNoOtherIsSent)
{
    struct Case {
        const char *code;
        int port;
        mail::Security security;
        bool valid;
    };
    // The valid rows are 25, 465 and 587, each paired with NO, SSL and TLS. The match is exact: a
    // wrong suffix, lower case, an empty string or a leading space gives port 0, Plain and not
    // valid.
    const Case cases[] = {
        {"587TLS", 587, mail::Security::StartTls, true},  {"465SSL", 465, mail::Security::ImplicitTls, true},
        {"25NO", 25, mail::Security::Plain, true},        {"25SSL", 25, mail::Security::ImplicitTls, true},
        {"25TLS", 25, mail::Security::StartTls, true},    {"465NO", 465, mail::Security::Plain, true},
        {"465TLS", 465, mail::Security::StartTls, true},  {"587NO", 587, mail::Security::Plain, true},
        {"587SSL", 587, mail::Security::ImplicitTls, true}, {"587XX", 0, mail::Security::Plain, false},
        {"587tls", 0, mail::Security::Plain, false},      {"", 0, mail::Security::Plain, false},
        {" 587TLS", 0, mail::Security::Plain, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const courriel::TConnexion r = courriel::DecoderPortAuth(QString::fromLatin1(c.code));
        EXPECT_EQ(r.Port, c.port);
        EXPECT_EQ(r.Securite, c.security);
        EXPECT_EQ(r.Valide, c.valid);
    }
    // Nothing is tried for a code that is not one of the nine.
    EXPECT_FALSE(courriel::Envoyer(u"localhost"_s, courriel::DecoderPortAuth(u"587XX"_s), u"a@b.fr"_s, u"x"_s,
                                   mail::Message{u"a@b.fr"_s, {u"a@b.fr"_s}, {}, {}, {}, {}})
                     .Sent);
}

TEST(MailRules, StoredCodesSplitIntoTheCombosValues)
{
    // The two halves are read independently, and an unknown half gives an empty string: 99TLS
    // loses its port but keeps TLS, while XYZ loses both.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"465SSL", "465", "SSL"}, {"587TLS", "587", "TLS"}, {"25NO", "25", "NO"}, {"25SSL", "25", "SSL"},
        {"", "", ""},             {"XYZ", "", ""},          {"99TLS", "", "TLS"},
    };
    for (const auto &[code, port, security] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(courriel::PortDuCode(QString::fromLatin1(code)), QString::fromLatin1(port));
        EXPECT_EQ(courriel::SecuriteDuCode(QString::fromLatin1(code)), QString::fromLatin1(security));
    }
}

TEST(MailRules, PreparedSubjectAndTextFollowTheDocumentsKindAndWording)
{
    struct Case {
        const char *type;
        TSorteDoc kind;
        int wording;
        QString subject, noun;
    };
    // Wordings run from 0 to 15, so 16 has no words, and neither has a FactureAchat. An Avoir with
    // wording 0 gets the same words as a Facture.
    const Case cases[] = {
        {"DCC", sortes::Facture, 0, u"Votre Facture"_s, u"la facture"_s},
        {"DCC", sortes::Avoir, 0, u"Votre Facture"_s, u"la facture"_s},
        {"DCC", sortes::Facture, 2, u"Votre quittance"_s, u"la quittance"_s},
        {"DCC", sortes::Avoir, 6, u"Votre relevé de cotisation"_s, u"le relevé de cotisation"_s},
        {"DCC", sortes::Facture, 15, u"Votre Honoraire"_s, u"l'honoraire"_s},
        {"DCC", sortes::Devis, 0, u"Votre Devis"_s, u"le devis"_s},
        {"DCC", sortes::BonLivraison, 0, u"Votre Bon de Livraison"_s, u"le bon de livraison"_s},
        {"DCC", sortes::BonCommande, 7, u"Votre Commande"_s, u"la commande"_s},
        {"DCC", sortes::FactureAchat, 0, QString(), QString()},
        {"DCC", sortes::Facture, 16, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.wording);
        const courriel::TMailPrepare m =
            courriel::PreparerMail(QString::fromLatin1(c.type), c.kind, c.wording, u"FA12"_s, u"03/02/2022"_s);
        // The fixed part starts with a space, so a case without words still expects that leading
        // space in the subject, and two spaces after "jointe" in the text.
        EXPECT_EQ(m.Objet, c.subject + u" N°: FA12 du: 03/02/2022."_s);
        EXPECT_EQ(m.Corps, u"Bonjour,\r\nVeuillez trouver en pièce jointe "_s + c.noun +
                               u" N°: FA12 du: 03/02/2022.\r\nCordialement."_s);
    }
    // A DON shows only its date: the number 12 is passed in but appears in neither text.
    const courriel::TMailPrepare don = courriel::PreparerMail(u"DON"_s, sortes::Aucune, 0, u"12"_s, u"05/06/2024"_s);
    EXPECT_EQ(don.Objet, u"Recu au titre des dons (cerfa)"_s);
    EXPECT_EQ(don.Corps,
              u"Bonjour,\r\nVeuillez trouver en pièce jointe le reçu de votre don du: 05/06/2024.\r\nCordialement."_s);
    const courriel::TMailPrepare libre = courriel::PreparerMail(QString(), sortes::Facture, 0, u"FA12"_s, u"03/02/2022"_s);
    EXPECT_TRUE(libre.Objet.isEmpty() && libre.Corps.isEmpty());

    // A wording outside the sixteen leaves the words as they were.
    QString objet = u"avant"_s, article = u"avant"_s;
    // Both strings are passed in with a marker, so clearing them would fail here just as writing
    // other words would.
    courriel::MotsDocument(sortes::Facture, 99, objet, article);
    EXPECT_EQ(objet, u"avant"_s);
    EXPECT_EQ(article, u"avant"_s);
}

} // namespace
