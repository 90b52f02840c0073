// No folder, app/ and its main window included, opens a form of another one
// (the customer or supplier list and the product list above all) with a
// request keyed by one of its controls: those openings travel typed
// (app/core/openers/hand_overs.h), so that renaming a control of a form breaks no
// caller. Nor does any source write a request key as a literal: each key is
// spelled once, in a folder's openers.h or in app/core/openers/. And every
// registered form is named by its constant of app/core/openers/, never by
// its class name written out.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "app/core/openers/form_openers.h"
#include "program/forms.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The sources of one folder, each file's text.
using TSources = QStringList;

// A control: a member made with the name it holds, "Edt = new ui::Edit(parent,
// u"Edt"_s" or through a layout helper "Edt = Saisie(page, u"Edt"_s, 80)".
QSet<QString> Controles(const TSources &Sources)
{
    static const QRegularExpression controle(uR"re((\w+)\s*=\s*(?:new\s+ui::)?\w+\(\w+, u"\1"_s)re"_s);
    QSet<QString> noms;
    for (const QString &texte : Sources)
        for (const auto &m : controle.globalMatch(texte))
            noms.insert(m.captured(1));
    return noms;
}

// The keys a folder writes into requests: r.insert(u"Key"_s, ...) and the
// pairs of a request written out, {{u"Key"_s, ...}, {u"Key"_s, ...}}. A
// table of pairs, {u"Fre"_s, u"Factures"_s}, and a button row's name and
// caption, {&Button, {u"Name"_s, u"Caption"_s}}, are no request.
QSet<QString> Cles(const TSources &Sources)
{
    static const QRegularExpression cle(uR"re((?:\.insert\(|\{\{|\},\s*\{)u"(\w+)"_s, )re"_s);
    static const QRegularExpression bouton(uR"re(\{&\w+,\s*$)re"_s);
    QSet<QString> noms;
    for (const QString &texte : Sources)
        for (const auto &m : cle.globalMatch(texte)) {
            const qsizetype debut = m.capturedStart();
            if (!bouton.match(texte.mid(std::max<qsizetype>(0, debut - 60), std::min<qsizetype>(debut, 60))).hasMatch())
                noms.insert(m.captured(1));
        }
    return noms;
}

// "folder -> list folder: key" for every key of a folder that names a control
// of one of the Listes' folders; a folder may key its own forms by their
// controls.
QStringList ClesDeControlesEtrangers(const QMap<QString, TSources> &Dossiers, const QStringList &Listes)
{
    QStringList fautes;
    for (const QString &liste : Listes) {
        const QSet<QString> interdits = Controles(Dossiers.value(liste));
        for (auto d = Dossiers.cbegin(); d != Dossiers.cend(); ++d) {
            if (d.key() == liste)
                continue;
            QStringList cles = (Cles(d.value()) & (interdits - Controles(d.value()))).values();
            cles.sort();
            for (const QString &c : cles)
                fautes << d.key() + u" -> "_s + liste + u": "_s + c;
        }
    }
    return fautes;
}

// The literal keys a source writes into form requests. A statement builds
// or opens a request when it names TFormRequest (declared, returned, built),
// calls Open or Ouvrir, sets a command's Requete, or assigns or inserts into
// a request variable of the file; its keys are the first of a braced list of
// pairs, {{u"Key"_s, ...}, each next one, }, {u"Key"_s, ...}, and those given
// to insert or []. A list of names, {u"A"_s, u"B"_s}, is no request, nor a
// function that only reads one (const TFormRequest &).
QStringList ClesLitterales(const QString &Texte)
{
    static const QRegularExpression variable(uR"re(\bTFormRequest\s+(\w+)\s*[{;=])re"_s);
    static const QRegularExpression lecture(uR"re(const\s+TFormRequest\s*&)re"_s);
    static const QRegularExpression ouverture(uR"re(\.Open\(|\bOuvrir\(|\.Requete\s*=)re"_s);
    static const QRegularExpression cle(uR"re((?:\{\{|\},\s*\{|\.insert\(|\[)\s*u"(\w+)"_s\s*[,\]])re"_s);
    QStringList variables;
    for (const auto &m : variable.globalMatch(Texte))
        variables << QRegularExpression::escape(m.captured(1));
    const QRegularExpression ecriture(variables.isEmpty()
                                          ? u"(?!)"_s
                                          : uR"re(\b(?:%1)\s*(?:=|\.insert\(|\[))re"_s.arg(variables.join(u'|')));
    QStringList cles;
    for (QString instruction : Texte.split(u';')) {
        instruction.remove(lecture);
        if (instruction.contains(u"TFormRequest"_s) || instruction.contains(ouverture) ||
            instruction.contains(ecriture))
            for (const auto &m : cle.globalMatch(instruction))
                cles << m.captured(1);
    }
    return cles;
}

// The texts of the string literals of a source, comments left out.
QStringList Litteraux(const QString &Texte)
{
    static const QRegularExpression commentaire(uR"re(//[^\n]*)re"_s);
    static const QRegularExpression litteral(uR"re("([^"\\\n]*)")re"_s);
    QString code = Texte;
    code.remove(commentaire);
    QStringList textes;
    for (const auto &m : litteral.globalMatch(code))
        textes << m.captured(1);
    return textes;
}

QString Lire(const QString &Chemin)
{
    QFile f(Chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(CrossFolderRequestsTest, AKeyNamingAListControlIsFoundInEverySender)
{
    const QMap<QString, TSources> dossiers{
        {u"parties"_s,
         {u"EdtRechClient = new ui::Edit(sTabSheet1, u\"EdtRechClient\"_s);\n"
          "TypSai = new ui::Label(this, u\"TypSai\"_s, u\"0\"_s);\n"_s}},
        {u"documents"_s,
         {u"EdtRechPrdt = Saisie(this, u\"EdtRechPrdt\"_s, 80);\n"
          "ui::ButtonRow(this, {{&EdtRechPrdt, {u\"EdtRechPrdt\"_s, u\"Valider\"_s}}});\n"
          "TFormRequest r{{u\"TypSai\"_s, u\"INSERT\"_s}};\n"
          "r.insert(u\"EdtRechClient\"_s, Recherche);\n"_s}},
        {u"products"_s, {u"EdtRechPrdt = new ui::Edit(NxPanel4, u\"EdtRechPrdt\"_s);\n"_s}},
        {u"quickentry"_s, {u"TFormRequest r{{u\"EdtRechPrdt\"_s, texte}};\n"_s}},
        {u"app"_s, {u"return {{u\"TypSai\"_s, u\"INSERT\"_s}};"_s}},
    };
    EXPECT_EQ(ClesDeControlesEtrangers(dossiers, {u"parties"_s, u"products"_s}),
              (QStringList{u"app -> parties: TypSai"_s, u"documents -> parties: EdtRechClient"_s,
                           u"documents -> parties: TypSai"_s, u"quickentry -> products: EdtRechPrdt"_s}));
}

TEST(CrossFolderRequestsTest, ALiteralKeyIsFoundInEveryWayOfWritingARequest)
{
    const struct {
        const char *source;
        QStringList cles;
    } cas[] = {
        {"TFormRequest r;\n    r.Cible = this;\n    r.insert(u\"RetourClic\"_s, u\"L\"_s);", {u"RetourClic"_s}},
        {"r[u\"Page\"_s] = p;\nTFormRequest r;", {u"Page"_s}},
        {"TFormRequest r{{u\"IdTypeDoc\"_s, t}, {u\"IdEtat\"_s, e}};", {u"IdTypeDoc"_s, u"IdEtat"_s}},
        {"o.Open(P, f, {{u\"RcptTypeIdDoc\"_s, id},\n {u\"RcptTypeIdTiers\"_s, t}});",
         {u"RcptTypeIdDoc"_s, u"RcptTypeIdTiers"_s}},
        {"T.push_back(Ouvrir(u\"Nom\"_s, u\"TFmGestMod\"_s, {{u\"ActivePage\"_s, u\"Pg\"_s}}));", {u"ActivePage"_s}},
        {"TFormRequest Autres(int D)\n{\n    return {{u\"DocOrigine\"_s, QString::number(D)}};\n}", {u"DocOrigine"_s}},
        {"c.Requete = {{u\"TypSaiDiv\"_s, u\"INSERT\"_s}};", {u"TypSaiDiv"_s}},
        {"TFormRequest request;\nif (a)\n    request = {{u\"Nom\"_s, n}};", {u"Nom"_s}},
        // No request, or no literal key.
        {"Colonne(t, {{u\"TbEch\"_s, u\"TbDCF_Ech_Rglt\"_s}, {u\"TbModPmt\"_s, u\"M\"_s}});", {}},
        {"for (const QString &n : {u\"LnkA\"_s, u\"LnkB\"_s})\n    T.push_back(Ouvrir(n, f, Tiers(1)));", {}},
        {"TFormRequest r{{entete::IdTypeDocTrait, t}};\nr.insert(entete::CopieDocX, u\"Y\"_s);", {}},
        {"void F(const TFormRequest &R)\n{\n    const QHash<QString, QString> p{{u\"Fre\"_s, u\"Factures\"_s}};", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ClesLitterales(QString::fromUtf8(c.source)), c.cles) << c.source;
}

TEST(CrossFolderRequestsTest, NoSourceWritesALiteralRequestKey)
{
    const QString racine = QStringLiteral(QUIVANE_SOURCE_ROOT) + u'/';
    QStringList fautes;
    int lus = 0;
    for (const QString &d : {u"app"_s, u"documents"_s, u"parties"_s, u"products"_s, u"requests"_s, u"printing"_s,
                             u"quickentry"_s, u"tools"_s, u"program"_s}) {
        QDirIterator it(racine + d, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString chemin = it.next().mid(racine.size());
            if (chemin.endsWith(u"/openers.h"_s) || chemin.startsWith(u"app/core/openers/"_s))
                continue;
            ++lus;
            for (const QString &c : ClesLitterales(Lire(racine + chemin)))
                fautes << chemin + u": "_s + c;
        }
    }
    EXPECT_GT(lus, 300) << "the scan reads the sources, or it proves nothing";
    EXPECT_EQ(fautes.join(u"; "_s).toStdString(), "");
}

TEST(CrossFolderRequestsTest, ALiteralIsFoundInAnyStatementButComments)
{
    EXPECT_EQ(Litteraux(u"o.Open(P, u\"TFrmRTD\"_s, r);\n"
                        "// opens \"TFmModDoc\"\n"
                        "throw std::runtime_error(\"TFmModDoc\"); // \"TFrmComment\"\n"
                        "const QString t = u\"TFrmRTDs\"_s;"_s),
              (QStringList{u"TFrmRTD"_s, u"TFmModDoc"_s, u"TFrmRTDs"_s}));
}

// Every form the program registers, and every start-up form, is spelled
// once: its class name stands only in app/core/openers/.
TEST(CrossFolderRequestsTest, NoSourceWritesARegisteredFormName)
{
    QSet<QString> noms;
    for (const TStartupForm &f : RegisterForms())
        noms.insert(f.Name);
    const QString racine = QStringLiteral(QUIVANE_SOURCE_ROOT) + u'/';
    QMap<QString, QStringList> sources;
    for (const QString &d : {u"app"_s, u"documents"_s, u"parties"_s, u"products"_s, u"requests"_s, u"printing"_s,
                             u"quickentry"_s, u"tools"_s, u"program"_s}) {
        QDirIterator it(racine + d, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString chemin = it.next().mid(racine.size());
            sources[chemin] = Litteraux(Lire(racine + chemin));
        }
    }
    for (const QStringList &textes : sources)
        for (const QString &t : textes)
            if (TFormOpeners::Instance().Has(t))
                noms.insert(t);
    // The scan knows the forms, or it proves nothing.
    for (const QString &n : {formes::RecuDons, formes::SelecteurTiers, formes::ModeleDocument, formes::Jauge})
        EXPECT_TRUE(noms.contains(n)) << n.toStdString();
    EXPECT_GT(noms.size(), 50);
    EXPECT_GT(sources.size(), 300);
    QStringList fautes;
    for (auto s = sources.cbegin(); s != sources.cend(); ++s)
        if (!s.key().startsWith(u"app/core/openers/"_s))
            for (const QString &t : s.value())
                if (noms.contains(t))
                    fautes << s.key() + u": "_s + t;
    EXPECT_EQ(fautes.join(u"; "_s).toStdString(), "");
}

TEST(CrossFolderRequestsTest, NoFolderKeysAnotherFoldersFormByItsControls)
{
    const QString racine = QStringLiteral(QUIVANE_SOURCE_ROOT);
    const auto sources = [&](const QString &Dossier) {
        TSources l;
        QDirIterator it(racine + u'/' + Dossier, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            l << Lire(it.next());
        return l;
    };
    QMap<QString, TSources> dossiers;
    for (const QString &d : {u"app"_s, u"documents"_s, u"parties"_s, u"products"_s, u"requests"_s, u"printing"_s,
                             u"quickentry"_s, u"tools"_s})
        dossiers[d] = sources(d);
    // The scan sees the lists' controls, or it proves nothing.
    for (const QString &c : {u"EdtRechClient"_s, u"XQST_DCF_Nom"_s})
        EXPECT_TRUE(Controles(dossiers[u"parties"_s]).contains(c)) << c.toStdString();
    for (const QString &c : {u"EdtRechPrdt"_s, u"XQST_Prdt_Designation"_s})
        EXPECT_TRUE(Controles(dossiers[u"products"_s]).contains(c)) << c.toStdString();
    EXPECT_EQ(ClesDeControlesEtrangers(dossiers, {u"parties"_s, u"products"_s}), QStringList{});
    // Nor any other form of a feature folder from another one. Every
    // folder's controls are seen, or the scan proves nothing.
    for (auto d = dossiers.cbegin(); d != dossiers.cend(); ++d)
        EXPECT_GT(Controles(d.value()).size(), 10) << d.key().toStdString();
    EXPECT_EQ(ClesDeControlesEtrangers(dossiers, dossiers.keys()).join(u"; "_s).toStdString(), "");
}

} // namespace
