/*
 * Runs commands by name through ExecuterCommande and checks what they leave behind: the form asked
 * for, the request handed to it, the dialogs shown and the settings written. FakeForms puts its
 * own openers in the shared TFormOpeners while a test lives and notes with every opening how many
 * dialogs existed by then, so a test can tell whether a message came before its form. Dialogs pile
 * up in the scripted host during a test, which is why several loops clear the openings and count
 * dialogs from a saved size. RestockingTest adds a company database, because its commands also
 * change stored data.
 */
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QTest>
#include <stdexcept>

#include "app/principal/commands.h"
#include "app/forms/frm_repart.h"
#include "app/windows/help_window.h"
#include "app/principal/registry_store.h"
#include "app/principal/company_opening_fixture.h"
#include "app/shell/openers.h"
#include "platform/shell/shell.h"
#include "platform/ui/menus.h"
#include "support/failed_save.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Forms of other subsystems stood in for by openers that record what they
// were asked, and how many dialogs had been shown by then.
class FakeForms {
public:
    struct Opening {
        QString Form;
        TFormRequest Request;
        size_t DialogsBefore;
    };

    // Host is kept by reference and must outlive this object. The fixtures ensure it by declaring
    // forms in a derived class, whose members are destroyed before the base that holds host.
    FakeForms(const ui::ScriptedHost &Host, QStringList Forms) : FHost(Host), FForms(std::move(Forms))
    {
        // Each opener keeps this, so the object has to stay at one address and take its openers
        // back before it dies. The form name is captured by copy.
        for (const QString &form : FForms)
            TFormOpeners::Instance().Register(form, [this, form](TPrincipal &, const TFormRequest &r) {
                // The record is stored before the hook runs, so an opening is counted even when
                // OnOpen throws, and the dialog count leaves out anything the hook would show.
                Openings.push_back({form, r, FHost.Dialogs().size()});
                if (OnOpen)
                    OnOpen(form);
                // Every fake form ends with mrOk, so a command that goes on after its form sees an
                // accepted one.
                return ui::mrOk;
            });
    }
    // Takes the names out of the shared registry again. CommandTableTest expects commands to be
    // unavailable, which would fail if openers of an earlier test in the same process were still
    // there.
    ~FakeForms()
    {
        for (const QString &form : FForms)
            TFormOpeners::Instance().Unregister(form);
    }
    // A copy would unregister the same names a second time, while the openers went on recording
    // into the first object.
    FakeForms(const FakeForms &) = delete;
    FakeForms &operator=(const FakeForms &) = delete;

    std::vector<Opening> Openings;
    std::function<void(const QString &)> OnOpen;

private:
    const ui::ScriptedHost &FHost;
    QStringList FForms;
};

// Keys under which the commands look up their forms, not class names alone: TFrmChxLw and
// TFrmChxLw/Fiche are two separate entries and both must be registered. A command whose key is
// missing counts as unavailable and does nothing, so a new command in the tests below needs its
// key here.
const QStringList kOtherForms{
    u"TFrmListSaiFre"_s, u"TFrmDmde"_s,     u"TAutFrmAction"_s,  u"TFrmSaiKs"_s,
    u"TFrmChxLw"_s,      u"TFrmChxLwPrdt"_s, u"TFrmExTree"_s,     u"TFrmChxDiv"_s, u"TFrmChxLwPrdt/Fiche"_s,
    u"TFrmRemChqs"_s,    u"TFrmRemCaisse"_s, u"TFrmRTD"_s,        u"TFrmLwChxDoss"_s,
    u"TFmGestTva"_s,     u"TFmGestMod"_s,    u"TFrmSmptMail"_s,   u"TFrmAvertissement"_s,
    u"TFmStats"_s,       u"TFrmAgenda"_s,    u"TForm1"_s,         u"TFrmConsultCreaArchive"_s,
    u"TFrmXLS"_s,        u"TFrmAlarm"_s,     u"TFrmPresDoc"_s,   u"TFrmChxLw/Fiche"_s,
};

class CommandsTest : public PrincipalTest {
protected:
    FakeForms forms{host, kOtherForms};

    // The reference points into Openings and holds only until the next opening or clear, so
    // callers read it before they run another command.
    const FakeForms::Opening &OnlyOpening()
    {
        EXPECT_EQ(forms.Openings.size(), 1u);
        return forms.Openings.back();
    }
};

TEST_F(CommandsTest, EachCommandOpensItsFormWithItsRequestFields)
{
    // Each row gives a command, the key of its form and the complete request. QBtnAClick must
    // reach TFrmListSaiFre with 1, C and 1, while LancementAchats reaches the same form with 9, C
    // and 2. Requests are compared whole, so a surplus field fails just as a missing one does.
    const struct {
        const char *command, *form;
        TFormRequest request;
    } cases[] = {
        {"QBtnAClick", "TFrmListSaiFre",
         {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s}, {u"IdTypeTiers"_s, u"1"_s}}},
        {"LancementAchats", "TFrmListSaiFre",
         {{u"IdTypeDocTrait"_s, u"9"_s}, {u"EdtTypeAction"_s, u"C"_s}, {u"IdTypeTiers"_s, u"2"_s}}},
        {"BtnLanctRepertoireTelClick", "TFrmSaiKs",
         {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s}, {u"IdTypeTiers"_s, u"1"_s}}},
        {"LnkFreModifierClick", "TFrmDmde",
         {{u"TypeDde"_s, u"3"_s}, {u"TypeDoc"_s, u"1"_s}, {u"IntgIdTbTiers"_s, u"1"_s}}},
        {"SBtnCClick", "TFrmDmde", {{u"TypeDde"_s, u"6"_s}, {u"TypeDoc"_s, u"4"_s}, {u"IntgIdTbTiers"_s, u"1"_s}}},
        {"LnkBdcSupprimerClick", "TFrmDmde",
         {{u"TypeDde"_s, u"10"_s}, {u"TypeDoc"_s, u"5"_s}, {u"IntgIdTbTiers"_s, u"2"_s}}},
        {"LnkDevAutresActionsClick", "TAutFrmAction", {{u"DocOrigine"_s, u"3"_s}}},
        {"SmnBtnPmtChqClick", "TFrmDmde",
         {{u"TypeDde"_s, u"0"_s}, {u"TypeDoc"_s, u"1"_s}, {u"IntgIdTbTiers"_s, u"1"_s}, {u"TypeSousDde"_s, u"CHQ"_s}}},
        {"SmnBtnPmtHorsChqClick", "TFrmDmde",
         {{u"TypeDde"_s, u"0"_s}, {u"TypeDoc"_s, u"1"_s}, {u"IntgIdTbTiers"_s, u"1"_s}, {u"TypeSousDde"_s, u"HCHQ"_s}}},
        {"PaiementFournisseurAchats", "TFrmDmde",
         {{u"TypeDde"_s, u"13"_s}, {u"TypeDoc"_s, u"9"_s}, {u"IntgIdTbTiers"_s, u"2"_s}}},
        {"SuppressionEditionTraitesClts", "TFrmDmde",
         {{u"TypeDde"_s, u"24"_s}, {u"TypeDoc"_s, u"1"_s}, {u"IntgIdTbTiers"_s, u"1"_s}}},
        {"ReuTitreDonsAssociations1Click", "TFrmRTD", {}},
        {"Arborescence1Click", "TFrmExTree", {{u"RetourClic"_s, u"M"_s}}},
        {"LnkPrdtsGestionSousFamClick", "TFrmChxDiv",
         {{u"ActivePage"_s, u"sTabSheet2"_s}, {u"TypSaiDiv"_s, u"INSERT"_s}, {u"IdTableModif"_s, u"TbSFamPrdt"_s}}},
        {"LnkParamEchPmtClick", "TFrmChxDiv",
         {{u"ActivePage"_s, u"sTabSheet2"_s}, {u"TypSaiDiv"_s, u"INSERT"_s}, {u"IdTableModif"_s, u"TbEch"_s}}},
        {"NouveauDossier1Click", "TFrmLwChxDoss", {{u"TypSai"_s, u"INSERT"_s}}},
        {"Mn1_2bGestionModelesClick", "TFmGestMod", {}},
        {"LancementAgenda", "TFrmAgenda", {}},
        {"Mn1_5ArchivConsultClick", "TFrmConsultCreaArchive", {}},
        {"LancementCreationRappels", "TFrmAlarm", {{u"TypSaiDiv"_s, u"INSERT"_s}, {u"ActivePage"_s, u"TabListe"_s}}},
        {"MnCli_ExportClick", "TFrmXLS",
         {{u"ActivePageIndex"_s, u"0"_s}, {u"PosOuvCbxE"_s, u"0"_s}, {u"PosOuvCbxI"_s, u"1"_s}}},
        {"MnFrn_ImportClick", "TFrmXLS",
         {{u"ActivePageIndex"_s, u"1"_s}, {u"PosOuvCbxE"_s, u"1"_s}, {u"PosOuvCbxI"_s, u"1"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // Without this the second row would already find two openings and OnlyOpening would fail.
        forms.Openings.clear();
        const QString name = QString::fromLatin1(c.command);
        // Stops the test here for an unavailable command, since that would open nothing and leave
        // OnlyOpening without an entry to return.
        ASSERT_TRUE(CommandeDisponible(name));
        ExecuterCommande(principal, name);
        const FakeForms::Opening &opening = OnlyOpening();
        EXPECT_EQ(opening.Form, QString::fromLatin1(c.form));
        EXPECT_EQ(opening.Request, c.request);
        // What a command opens is what its entry in the table says.
        const TCommande *commande = TrouverCommande(name);
        EXPECT_EQ(commande->Forme, opening.Form);
        EXPECT_EQ(commande->Requete, opening.Request);
    }
    // Checked once for all rows: none of these commands may show a message on the way to its form.
    EXPECT_TRUE(host.Dialogs().empty());
}

// The party and product lists are opened typed, with no string field that
// would name one of their controls.
TEST_F(CommandsTest, ListCommandsOpenTheirListTyped)
{
    using enum TSaisieListe;
    // Each row fills one of the two typed values and leaves the other empty.
    // PpalToolBtnNvCltClick, for instance, expects a TOuvertureListeTiers for Clients with the
    // creation mode, and no product value.
    const struct {
        const char *command, *form;
        std::optional<TOuvertureListeTiers> tiers;
        std::optional<TOuvertureListeProduits> produits;
    } cases[] = {
        {"PpalToolBtnNvCltClick", "TFrmChxLw/Fiche", TOuvertureListeTiers{sortes_tiers::Clients, TModeTiers::Gestion, true, Creation, {}, {}}, {}},
        {"LnkFournSupprimerClick", "TFrmChxLw", TOuvertureListeTiers{sortes_tiers::Fournisseurs, TModeTiers::Gestion, false, Creation, {}, {}}, {}},
        {"SupprimFrnClick", "TFrmChxLw", TOuvertureListeTiers{sortes_tiers::Fournisseurs, TModeTiers::Aucun, false, Suppression, {}, {}}, {}},
        {"PalToolBtnNvPrdtClick", "TFrmChxLwPrdt/Fiche", {},
         TOuvertureListeProduits{TModeProduits::Gestion, true, Creation, {}, {}, 0}},
        {"LnkPrdtsSupprimerClick", "TFrmChxLwPrdt", {},
         TOuvertureListeProduits{TModeProduits::Gestion, false, Suppression, {}, {}, 0}},
        {"LnkPrdtsMajStkClick", "TFrmChxLwPrdt", {}, TOuvertureListeProduits{TModeProduits::Stock, false, Modification, {}, {}, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        forms.Openings.clear();
        ExecuterCommande(principal, QString::fromLatin1(c.command));
        const FakeForms::Opening &opening = OnlyOpening();
        EXPECT_EQ(opening.Form, QString::fromLatin1(c.form));
        // The typed value travels apart from the string fields, so a request that carries one
        // still counts as empty.
        EXPECT_TRUE(opening.Request.isEmpty());
        // Remis is asked for both types. It has to give null for the one the command did not hand
        // over, so a value of the wrong type is caught as well as a missing one.
        const auto *tiers = opening.Request.Remis<TOuvertureListeTiers>();
        const auto *produits = opening.Request.Remis<TOuvertureListeProduits>();
        // These two have to be ASSERTs: once they pass, a non-null pointer means that the row
        // holds a value too, which the dereferences of c.tiers and c.produits below rely on.
        ASSERT_EQ(tiers != nullptr, c.tiers.has_value());
        ASSERT_EQ(produits != nullptr, c.produits.has_value());
        if (tiers) {
            EXPECT_EQ(*tiers, *c.tiers);
        }
        if (produits) {
            EXPECT_EQ(*produits, *c.produits);
        }
    }
}

// The VAT command shows its instructions first and meets the archive check afterwards. While an
// archive is consulted it therefore gives two messages and no form, whereas the plain settings
// command gives just the refusal.
TEST_F(CommandsTest, CompanySettingsOpenOnTheirPagesExceptWhileAnArchiveIsConsulted)
{
    const TFormRequest settings{{u"Page"_s, u"Generalites"_s}};
    const QString vatRegime = u"Éxonération - Franchise TVA\rÉcran de gestion du dossier\r"
                              u"Sur la droite, Sélectionnez:\r"
                              u"Exonération TVA -  TVA. non applicable, art. 293 B du CGI."_s;
    const QString archive = u"[Attention: La consultation d'archives est activée...]\r"
                            u"Cette opération ne peut avoir lieu lors de la consultation d'archives.\r"
                            u"Pour stopper la consultation des archives, choisir un autre dossier ou "
                            u"fermer l'application."_s;
    const struct {
        const char *command, *archiveYN;
        QStringList texts;
        bool opens;
    } cases[] = {
        {"ParametrageDossier1Click", "N", {}, true},
        {"Tiles_Btn_Dossier_OptionsTVAClick", "N", {vatRegime}, true},
        {"ParametrageDossier1Click", "Y", {archive}, false},
        {"Tiles_Btn_Dossier_OptionsTVAClick", "Y", {vatRegime, archive}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " archive " + c.archiveYN);
        forms.Openings.clear();
        // Dialogs are not cleared between rows, so each row reads from this index on. The rows add
        // 0, 1, 1 and 2 dialogs, so the last one starts at 2 and reads entries 2 and 3.
        const size_t before = host.Dialogs().size();
        principal.ConsultArchiveYN = QString::fromLatin1(c.archiveYN);
        ExecuterCommande(principal, QString::fromLatin1(c.command));
        QStringList texts;
        for (size_t i = before; i < host.Dialogs().size(); ++i) {
            texts << host.Dialogs()[i].Text;
            EXPECT_EQ(host.Dialogs()[i].Title, u"Remarque..."_s);
        }
        // Compares the lists in order, so the VAT instructions have to come before the refusal.
        EXPECT_EQ(texts, c.texts);
        ASSERT_EQ(forms.Openings.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(forms.Openings[0].Form, u"TFrmLwChxDoss"_s);
            EXPECT_EQ(forms.Openings[0].Request, settings);
        }
    }
}

// Runs the command twice to show that the reminder comes back every time and is not remembered as
// already seen.
TEST_F(CommandsTest, TheCreditNoteReminderComesBeforeAnOrdinaryInvoiceHeader)
{
    for (int time = 0; time < 2; ++time) {
        ExecuterCommande(principal, u"LnkFreEdtAVOIRClick"_s);
        ASSERT_EQ(host.Dialogs().size(), size_t(time + 1));
        EXPECT_EQ(host.Dialogs().back().Text,
                  u"Rappel: Pour un avoir, saisir des quantités ou montants négatifs.\r"_s);
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);
        ASSERT_EQ(forms.Openings.size(), size_t(time + 1));
        // This is what proves the order: on the first pass one dialog existed when the form was
        // opened, on the second pass two. The sizes of the two lists alone would not tell which
        // came first.
        EXPECT_EQ(forms.Openings.back().DialogsBefore, size_t(time + 1));
        // The same values as QBtnAClick gives: the credit note has no document type of its own and
        // differs from an invoice by the reminder alone.
        EXPECT_EQ(forms.Openings.back().Request.value(u"IdTypeDocTrait"_s), u"1"_s);
        EXPECT_EQ(forms.Openings.back().Request.value(u"EdtTypeAction"_s), u"C"_s);
    }
}

// Goes through the three states of the stored value in turn: empty, then N, then empty again. Each
// run depends on what the one before left in the registry.
TEST_F(CommandsTest, MailSettingsShowTheNoticeUntilItIsTurnedOff)
{
    EcritRegistreGlob(u"Doss_ArretMsgMailParam"_s, QString());
    // The notice's check box turns it off.
    forms.OnOpen = [](const QString &form) {
        // Runs while the notice is being opened, so the first run still shows both forms, and the
        // N written here takes effect on the second run.
        if (form == u"TFrmAvertissement"_s)
            EcritRegistreGlob(u"Doss_ArretMsgMailParam"_s, u"N"_s);
    };
    ExecuterCommande(principal, u"BtnTbParamMailClick"_s);
    ASSERT_EQ(forms.Openings.size(), 2u);
    EXPECT_EQ(forms.Openings[0].Form, u"TFrmAvertissement"_s);
    EXPECT_EQ(forms.Openings[1].Form, u"TFrmSmptMail"_s);

    forms.Openings.clear();
    ExecuterCommande(principal, u"BtnTbParamMailClick"_s);
    ASSERT_EQ(forms.Openings.size(), 1u);
    EXPECT_EQ(forms.Openings[0].Form, u"TFrmSmptMail"_s);

    // A missing value is created with "Y", which shows the notice.
    EcritRegistreGlob(u"Doss_ArretMsgMailParam"_s, QString());
    // With the hook gone nothing replaces the value during the run, so the Y written by the
    // command itself can be read back.
    forms.OnOpen = nullptr;
    forms.Openings.clear();
    ExecuterCommande(principal, u"BtnTbParamMailClick"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_ArretMsgMailParam"_s), u"Y"_s);
    ASSERT_EQ(forms.Openings.size(), 2u);
    EXPECT_EQ(forms.Openings[0].Form, u"TFrmAvertissement"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

// A copy of the guide that cannot be written whole (a full disk): the help
// says it is not found and the copy written before stays as it was.
TEST_F(CommandsTest, AGuideThatCannotBeCopiedWholeIsNotFound)
{
    // Has to come before the two folder names are read. The next test shows that without this call
    // the guide has nowhere to go.
    principal.DefinirNomsDossiers();
    const QString appli = principal.DossChemAppliLoc;
    // The path of the guide below DossChemAppliLoc. The first character of DossParent is dropped
    // to make it relative, and the chop below takes that character off again.
    const QString relative = principal.DossParent.mid(1) + u"/Quivane.html"_s;
    platform::SetOpenHook([](const QUrl &) {}, false);
    testsupport::ExpectFailedSavesRefused(relative.toStdString(), std::string("<html>ancien</html>"),
                                          [&](const std::string &Path) {
        // Turns the full path back into the folder that DossParent is appended to. If DossParent
        // were "/Q", relative would have 14 characters, and taking 15 off "/t/x/Q/Quivane.html"
        // would leave "/t/x".
        principal.DossChemAppliLoc = QString::fromStdString(Path).chopped(static_cast<int>(relative.size()) + 1);
        const std::size_t shown = host.Dialogs().size();
        ExecuterCommande(principal, u"Mn8_1AideConsulterClick"_s);
        // A run that adds no dialog is reported as a successful save, one that adds the message as
        // a refused one.
        return host.Dialogs().size() == shown;
    });
    // Puts back the folder that the callback replaced on every call.
    principal.DossChemAppliLoc = appli;
    ASSERT_EQ(host.Dialogs().size(), 6u) << "one message for each copy refused";
    for (const auto &d : host.Dialogs())
        EXPECT_EQ(d.Text, u"Fichier - Aide - Introuvable"_s);
    // The help window can outlive the command that opened it, and the next test counts the visible
    // ones. The window is recognised by the browser it contains.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->findChild<QTextBrowser *>(u"TextBrowserAide"_s))
            w->close();
    platform::SetOpenHook({});
}

// The steps build on one another. The first dialog comes from the missing folder, and the count of
// 1 further down shows that opening the guide twice added none.
TEST_F(CommandsTest, HelpOpensTheGuideAndStatisticsThatFailSayOnlyWhatTheyMust)
{
    // Without its data folder the program has nowhere to put its guide.
    ExecuterCommande(principal, u"Mn8_1AideConsulterClick"_s);
    const auto &help = OnlyDialog();
    EXPECT_EQ(help.Kind, ui::ScriptedHost::DialogKind::Message);
    EXPECT_EQ(help.Text, u"Fichier - Aide - Introuvable"_s);

    // Not installed beside the program (a test): the guide it carries,
    // written into its data folder, shows in the program's own window, a
    // single one however often it is asked for, without the desktop's help.
    principal.DefinirNomsDossiers();
    // The same two parts the command joins to place its guide. The folder must exist before the
    // command runs.
    const QString folder = principal.DossChemAppliLoc + principal.DossParent;
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<QUrl> opened;
    // The hook records the address and, with false, lets the attempt count as failed. That leads
    // to the message about the browser once the button is clicked.
    platform::SetOpenHook([&](const QUrl &url) { opened.push_back(url); }, false);
    ExecuterCommande(principal, u"Mn8_1AideConsulterClick"_s);
    ExecuterCommande(principal, u"Mn8_1AideConsulterClick"_s);
    EXPECT_TRUE(opened.empty());
    QTextBrowser *guide = nullptr;
    QWidget *fenetre = nullptr;
    // Looks at all top-level windows instead of stopping at the first match, so a second visible
    // help window trips the null check. Hidden ones are passed over.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = w->findChild<QTextBrowser *>(u"TextBrowserAide"_s); b && w->isVisible()) {
            EXPECT_EQ(fenetre, nullptr);
            fenetre = w;
            guide = b;
        }
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(fenetre->windowTitle(), u"Quivane - Aide"_s);
    // Both sides are made absolute before the comparison. The guide must come from the data
    // folder, not from a resource inside the program.
    EXPECT_EQ(QFileInfo(guide->source().toLocalFile()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(guide->toPlainText().contains(u"Quivane"_s));
    EXPECT_EQ(host.Dialogs().size(), 1u);

    // Its button offers the browser; one that fails leaves the guide shown.
    QPushButton *navigateur = aide::BoutonNavigateur(*guide);
    ASSERT_NE(navigateur, nullptr);
    EXPECT_EQ(navigateur->text(), u"Ouvrir dans le navigateur"_s);
    navigateur->click();
    // The hook holds a reference to the local list opened, so it must be gone before the test
    // ends.
    platform::SetOpenHook({});
    // Exactly one address, although the guide was asked for twice before: only the button goes
    // through the desktop.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], guide->source());
    EXPECT_EQ(host.Dialogs().back().Text, u"Aucun navigateur n'a pu ouvrir le guide : il reste affiché ici."_s);
    EXPECT_TRUE(fenetre->isVisible());
    fenetre->close();

    // Statistics that fail say nothing more.
    const std::size_t dits = host.Dialogs().size();
    // The exception leaves the opener in the middle of the command. ExecuterCommande has to stop
    // it there, without passing it on and without a dialog.
    forms.OnOpen = [](const QString &form) {
        if (form == u"TFmStats"_s)
            throw std::runtime_error("statistics");
    };
    EXPECT_NO_THROW(ExecuterCommande(principal, u"LancementStats"_s));
    EXPECT_EQ(host.Dialogs().size(), dits);
}

TEST_F(CommandsTest, ThePaymentMenuOpensOverTheControlThatAskedForIt)
{
    QWidget button;
    button.setGeometry(120, 80, 90, 30);
    button.show();
    // Run before the test has supplied a menu: the command then has nothing to open and must
    // simply return.
    EXPECT_NO_THROW(ExecuterCommande(principal, u"QBtnDClick"_s, &button));

    ui::PopupMenu menu(nullptr, u"SousMenuPmtPpal"_s);
    menu.AddItem(u"SmnBtnPmtHorsChq"_s, u"Règlements - [Hors Chèques]"_s);
    // The principal gets only the address of a local menu, so the pointer is set back to null
    // below before the menu goes out of scope.
    principal.SousMenuPmtPpal = &menu;
    ExecuterCommande(principal, u"BtnRgltPopUpClick"_s, &button);
    EXPECT_TRUE(menu.isVisible());
    // The menu's top left corner lies on that of the control, in screen coordinates, so it covers
    // the button instead of hanging below it.
    EXPECT_EQ(menu.pos(), button.mapToGlobal(QPoint(0, 0)));
    menu.hide();
    principal.SousMenuPmtPpal = nullptr;
    EXPECT_TRUE(forms.Openings.empty());
}

// The command shows an existing chooser and creates none. Its instance is reached through the
// global FrmRepart, which is set while the object lives and is null again afterwards.
TEST_F(CommandsTest, TheDocumentSearchTileShowsTheOneChooserWithoutWaiting)
{
    RegisterShellForms();
    // No chooser exists yet at this point, and the command has to cope with that.
    EXPECT_NO_THROW(ExecuterCommande(principal, u"Tiles_Fixe_RechercheDocsClick"_s));
    {
        std::unique_ptr<ui::Form> chooser = InstanceFrmRepart();
        ASSERT_EQ(FrmRepart, chooser.get());
        // The chooser is hidden after each pass, so the second pass proves that the same instance
        // is shown again.
        for (int time = 0; time < 2; ++time) {
            ExecuterCommande(principal, u"Tiles_Fixe_RechercheDocsClick"_s);
            EXPECT_TRUE(chooser->isVisible());
            chooser->hide();
        }
        // The scripted host has recorded no form, so the chooser was shown without going through
        // it.
        EXPECT_TRUE(host.Forms().isEmpty());
    }
    EXPECT_EQ(FrmRepart, nullptr);
}

// Without the forms of the other subsystems.
using CommandTableTest = PrincipalTest;

// First checks the rules that hold for the whole command table, then runs commands whose forms are
// absent and expects no trace of them.
TEST_F(CommandTableTest, ACommandIsAvailableExactlyWhenItsFormIsRegisteredAndOtherwiseDoesNothing)
{
    QSet<QString> names;
    for (const TCommande &c : Commandes()) {
        SCOPED_TRACE(c.Nom.toStdString());
        // Commands are found by name, so of two entries with one name a lookup could give only
        // one.
        EXPECT_FALSE(names.contains(c.Nom));
        names.insert(c.Nom);
        EXPECT_TRUE(!c.Forme.isEmpty() || c.Etapes) << "a command opens a form or has steps";
        // Entries with a menu are left out because their availability follows from the items of
        // that menu, as the check after the loop shows. For the others an empty form name means
        // steps alone, which need no registered form.
        if (c.Menu.isEmpty()) {
            EXPECT_EQ(CommandeDisponible(c.Nom), c.Forme.isEmpty() || TFormOpeners::Instance().Has(c.Forme));
        }
    }
    // A link that only opens the payment menu, none of whose items is there.
    EXPECT_FALSE(CommandeDisponible(u"LnkPmtFreCltClick"_s));
    // Each of these would show something if it ran.
    principal.ConsultArchiveYN = u"Y"_s;
    // CommandeInconnue is in no entry, so it covers the unknown name. The others exist but lack
    // their form, and must stay silent even where a message would normally come first.
    for (const char *name : {"CommandeInconnue", "LnkFreEdtAVOIRClick", "LancementReappro",
                             "ParametrageDossier1Click", "Tiles_Btn_Dossier_OptionsTVAClick",
                             "BtnTbParamMailClick"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CommandeDisponible(QString::fromLatin1(name)));
        // Availability is not just advice to the buttons: running an unavailable command directly
        // must have no effect either.
        ExecuterCommande(principal, QString::fromLatin1(name));
    }
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Forms().isEmpty());
    // The quick entry's form is not registered here: its tile stays disabled.
    EXPECT_FALSE(CommandeDisponible(u"Tiles_Fixe_SaisieRapideClick"_s));
}

// Works on the seeded company with id 1 and fakes just the two forms the restocking commands open.
class RestockingTest : public SeededCompanyTest {
protected:
    FakeForms forms{host, {u"TFrmListSaiFre"_s, u"TFrmDmde"_s}};

    // The flag is kept in two places, the TbDoss row and the company registry. Both are set here
    // so that a case does not start with one contradicting the other.
    void Stock(const char *YN)
    {
        Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = '"_s + QString::fromLatin1(YN) +
             u"' WHERE TbDoss_IdDoss = '1'"_s);
        EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, QString::fromLatin1(YN));
    }
};

// Each command runs twice per case. The first run finds the flag at N, switches it on, tells the
// user and opens the form. The second finds Y and goes straight to the form.
TEST_F(RestockingTest, ASupplierDeliveryTurnsStockManagementOnOnceAndOpensItsForm)
{
    const QString after = u"Le dossier a été revu et paramétré afin que le stock soit géré. \r"
                          u"Voir \"Paramétrage Dossier Actif\" > Onglet \"Stock\" si besoin."_s;
    const struct {
        const char *command, *form;
        TFormRequest request;
        QString firstLine;
    } cases[] = {
        {"LancementReappro", "TFrmListSaiFre",
         {{u"IdTypeDocTrait"_s, u"8"_s}, {u"EdtTypeAction"_s, u"C"_s}, {u"IdTypeTiers"_s, u"2"_s}},
         u"Un réapprovisionnement est en cours... "_s},
        {"LancementModifReappro", "TFrmDmde",
         {{u"TypeDde"_s, u"26"_s}, {u"TypeDoc"_s, u"8"_s}, {u"IntgIdTbTiers"_s, u"2"_s}},
         u"Gestion réapprovisionnement en cours... "_s},
        {"Mn4_6_3PrdtStkReapproStocksSupprClick", "TFrmDmde",
         {{u"TypeDde"_s, u"26"_s}, {u"TypeDoc"_s, u"8"_s}, {u"IntgIdTbTiers"_s, u"2"_s}},
         u"Gestion réapprovisionnement en cours... "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // Needed in each case, because the case before left the flag at Y and no message would
        // appear.
        Stock("N");
        // Each case adds a single dialog, so this is 0, 1 and 2 in turn.
        const size_t before = host.Dialogs().size();
        forms.Openings.clear();
        ExecuterCommande(principal, QString::fromLatin1(c.command));
        EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s),
                  QStringList{u"Y"_s});
        EXPECT_EQ(LectRegistreDoss(u"Doss_IntegrerStkYN"_s), u"Y"_s);
        ASSERT_EQ(host.Dialogs().size(), before + 1);
        EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);
        EXPECT_EQ(host.Dialogs().back().Text, c.firstLine + u"\r"_s + after);
        ASSERT_EQ(forms.Openings.size(), 1u);
        EXPECT_EQ(forms.Openings[0].Form, QString::fromLatin1(c.form));
        EXPECT_EQ(forms.Openings[0].Request, c.request);
        // The message was already counted when the form opened, so the user reads it first.
        EXPECT_EQ(forms.Openings[0].DialogsBefore, before + 1);

        // Stock managed: the form opens at once.
        ExecuterCommande(principal, QString::fromLatin1(c.command));
        EXPECT_EQ(host.Dialogs().size(), before + 1);
        // The openings were not cleared between the two runs, so the second run's form is entry 1.
        ASSERT_EQ(forms.Openings.size(), 2u);
        EXPECT_EQ(forms.Openings[1].Request, c.request);
    }
    EXPECT_TRUE(host.Problems().empty());
}

// NULL must lead to the same result as N: the flag becomes Y, one message appears and the form
// opens.
TEST_F(RestockingTest, AnEmptyStockFlagCountsAsNotManaged)
{
    // Only the database row is changed here; the registry keeps what the seeded company has.
    Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = NULL WHERE TbDoss_IdDoss = '1'"_s);
    ExecuterCommande(principal, u"LancementReappro"_s);
    EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s), QStringList{u"Y"_s});
    EXPECT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(forms.Openings.size(), 1u);
}

} // namespace
