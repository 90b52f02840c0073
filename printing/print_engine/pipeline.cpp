// The run: for every entry of the job its body rows, its data values, its
// page count and copies, then every page as header, body and footer.

#include "app/core/values/document_kind.h"
#include "printing/print_engine/main_form.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "platform/canvas/page_canvas.h"
#include "printing/print_numbers.h"

using namespace Qt::Literals::StringLiterals;
using namespace mise_en_page;

namespace {

// The default bottom block of a kind, for a document that names none.
int BlocParDefaut(int kind)
{
    switch (kind) {
    case sortes::Devis: return 30;
    case sortes::BonLivraison: return 40;
    case sortes::BonCommande: return 50;
    default: return 10;
    }
}

} // namespace

// Draws the whole job into FPages. Data common to all entries is read once, then each entry loads
// its own rows and values and is laid out page by page, copy by copy. FormCreation must have
// chosen the tables and layout first. An exception leaves the run before EndDoc; AppliquerRequete
// then cancels the form.
void TMainForm::ImpressionTestB(TSorteDoc IdDoc, int)
{
    FPages->Clear();
    DataTsl.clear();
    DataTslFixe.clear();
    const bool document = sortes::EstDocument(IdDoc);
    // Landscape is decided by the order of the kind numbers, so a new kind's number also chooses
    // its orientation.
    const bool paysage = IdDoc >= sortes::ListeTiers;
    LogoPresenceYN = LogoPresenceYN2 = u"N"_s;
    if (document) {
        RecupDonneesDuplDoss(IdDoc);
        RecupDonneesFixe();
        // A logo is only a bare file name in the picture folder.
        const auto logo = [this](int setting, QImage &image, QString &presence) {
            const QString nom = MFrImp.value(setting).trimmed();
            // Set first, so that every early return, and a picture that is missing or cannot be
            // loaded, leaves the logo off.
            presence = u"N"_s;
            // Each file name column has its own print flag: column 27 goes with flag 3, column 41
            // with flag 4.
            const int imprime = setting == reglage::LogoNomFichier ? reglage::Logo : reglage::Logo2;
            if (MFrImp.value(imprime) != u"Y"_s || nom.isEmpty() || nom.contains(u'/') ||
                nom.contains(u'\\') || nom.startsWith(u'.'))
                return;
            const QString chemin = FPrincipal.DossChemAppliLoc + FPrincipal.NomDossImgs + u"/"_s + nom;
            if (QFileInfo::exists(chemin) && image.load(chemin))
                presence = u"Y"_s;
        };
        logo(reglage::LogoNomFichier, Image1, LogoPresenceYN);
        logo(reglage::Logo2NomFichier, Image2, LogoPresenceYN2);
        // A blank setting keeps the edge the member already had; a text that is not a number gives
        // 0.
        const auto bord = [this](int i, int &v) {
            if (!MFrImp.value(i).trimmed().isEmpty())
                v = EntierOu(MFrImp.value(i), 0);
        };
        bord(reglage::LogoImprLeft, LogoRdmLeft), bord(reglage::LogoImprTop, LogoRdmTop);
        bord(reglage::LogoImprRight, LogoRdmRight), bord(reglage::LogoImprBottom, LogoRdmBtm);
        bord(reglage::Logo2ImprLeft, LogoRdmLeft2), bord(reglage::Logo2ImprTop, LogoRdmTop2);
        bord(reglage::Logo2ImprRight, LogoRdmRight2), bord(reglage::Logo2ImprBottom, LogoRdmBtm2);
    } else if (IdDoc >= sortes::Lot && IdDoc <= sortes::ListeProduitsC) {
        RecupDonneesFixe();
    }
    // The progress window follows the entries and is hidden on every way out.
    const int nbEntrees = static_cast<int>(Travail.Entrees.size());
    // Stays empty when there is no gauge, which is also the test the loop makes before moving the
    // bar.
    std::optional<GaugeShown> progression;
    if (FrmGauge) {
        FrmGauge->ProgressBar1->SetMax(qMax(1, nbEntrees));
        FrmGauge->ProgressBar1->SetPosition(1);
        progression.emplace(*FrmGauge);
    }
    FPages->BeginDoc(paysage);
    // Body rows per page; nbCln is the number of columns ExtCorps draws. Both go with the kind's
    // layout, and parPage also decides the page count below.
    int parPage = 25;
    if (IdDoc == sortes::ListeProduits) {
        parPage = 32, nbCln = 5;
    } else if (IdDoc == sortes::ListeTiers) {
        parPage = 26, nbCln = 6;
    } else if (IdDoc == sortes::Livres) {
        parPage = 26, nbCln = 9;
    } else if (IdDoc == sortes::Lot) {
        // The letters list each invoice's rest due beside its total; a
        // deposit slip has no such column.
        parPage = 10, nbCln = Travail.EditionSpeciale == u"RemChq"_s ? 4 : 5;
    } else {
        nbCln = 8;
    }
    // Start index of the first body column in TslC; ExtCorps steps from there by ValeursElement
    // for each column.
    TslPosCln = colonne::Corps;
    nbCln2 = 4;
    TslPosCln2 = colonne::TableauTva;

    for (int p = 1; p <= nbEntrees; ++p) {
        // Counts from 1, as LigneDuLot expects when the batch methods look up the current line.
        IdPosDocImpr = p;
        if (progression)
            FrmGauge->ProgressBar1->SetPosition(p);
        const int entree = Travail.Entrees.at(static_cast<std::size_t>(p - 1));
        if (document) {
            const int id = entree;
            if (id < 0)
                throw std::runtime_error("Document inconnu : " + std::to_string(id));
            InfoDocImpX = id;
            const QString cle = QuotedStr(QString::number(id));
            LignesCorps = Lignes("db", u"SELECT * FROM "_s + IdPTableLigne + u" where TbLg_NmIdDoc = "_s + cle +
                                           u" Order By TbLg_Position_Serie, TbLg_Libre"_s);
            // The columns are selected in the order of doc::kColonnes and read back by the enum's
            // positions, so a new column must take the same place in both lists.
            const TLignesTexte entete =
                Lignes("db", u"SELECT "_s + ColonnesSql(doc::kColonnes, u"e1"_s) + u" FROM \""_s + IdPTableDoc +
                                 u"\" e1 WHERE e1.\"TbDoc_NmIdDoc\" = "_s + cle);
            if (entete.empty())
                throw std::runtime_error(("Document introuvable : " + QString::number(id)).toStdString());
            EnteteDoc = entete.front();
            SelRegimeTva = EnteteDoc.value(doc::TbDoc_TvaExoDebEnctId);
            SelTva = EnteteDoc.value(doc::TbDoc_BaseTvaHt_Ttc);
            SelAffichageYNRegimeTva = EnteteDoc.value(doc::TbDoc_AffMentionTvaYN);
            SelNomTableTva = EnteteDoc.value(doc::TbDoc_NomTbTva);
            StrRefTiersAff = EnteteDoc.value(doc::TbDoc_NmIdCltFeur);
            StrInfoDocChiffrage = EnteteDoc.value(doc::TbDoc_ChiffrageB_OkY_N);
            PourMemoDate = EnteteDoc.value(doc::TbDoc_Date_Doc_Str);
            TypeImpressBasDoc = EnteteDoc.value(doc::TbDoc_TypeBlocBasId);
            const int bloc = EntierOu(TypeImpressBasDoc, -1);
            // A stored "40" is used as it is; an empty text, "0" or anything not numeric falls
            // back on the kind's default, 30 for a quote or 10 for an invoice.
            IntTypeImpressBasDoc = bloc > 0 ? bloc : BlocParDefaut(IdDoc);
            // CalculerTva appends, so the previous document's lines must go first. It also needs
            // LignesCorps, SelTva and SelNomTableTva, all set above.
            LignesTva.clear();
            CalculerTva();
            RecupDonnees(id, IdDoc);
            RecupDonneesDuplTiers(id, IdDoc);
            // The list MarquerEdites goes through after a successful output; batch runs and lists
            // add nothing to it.
            FDocsImprimes << QString::number(id);
        } else if (IdDoc == sortes::Lot) {
            InfoDocImpX = entree;
            LignesCorps = LignesDuLot(entree);
            RecupDonneesLot(entree);
        } else {
            InfoDocImpX = entree;
            // The book runs the statement carried by the job; the other lists read rows already
            // placed in TbImpressProv.
            LignesCorps = IdDoc == sortes::Livres ? LignesDuLivre() : Lignes("db", u"SELECT * FROM TbImpressProv"_s);
            if (IdDoc <= sortes::ListeProduitsC)
                DataTsl = DataTslFixe;
        }
        const int nbLignes = static_cast<int>(LignesCorps.size());
        // Rounds up: with 25 rows a page, 50 rows take 2 pages and 51 take 3. No rows gives 0
        // pages, and the page loop is not entered.
        const int pages = (nbLignes + parPage - 1) / parPage;
        canvas::Font defaut{u"Times New Roman"_s, 10, canvas::ColorFromWin(16232017), true, false, true};
        FPages->Canvas().SetFont(defaut);
        // The larger of the two duplicate counts applies, not their sum: 2 and 1 give 3 copies
        // with the original. A mailed document, a batch run or a list is drawn once.
        const int copies = document && !Travail.Mail ? 1 + qMax(QteDuplDoss, QteDuplTiers) : 1;
        for (int copie = 1; copie <= copies; ++copie) {
            for (int n = 1; n <= pages; ++n) {
                // Set before the drawing calls, as ExtCorps compares its page with PaginTotal to
                // find the last one. Numbering starts again at 1 for each copy.
                PaginTotal = pages;
                PaginActive = n;
                if (n == 1)
                    ExtEntetePal();
                else
                    ExtEnteteSnd();
                ExtCorps(parPage, n, nbLignes, nbCln);
                if (n == pages)
                    ExtPiedPal();
                else
                    ExtPiedSnd();
                // Breaks are placed between pages, between copies and between entries, never after
                // the last page. Two copies of 2 pages take three breaks: one inside each copy and
                // one between them.
                if (n < pages)
                    FPages->NewPage();
            }
            if (copie < copies)
                FPages->NewPage();
        }
        // Done once per document, outside the copy loop, so that duplicates do not repeat it; the
        // global recap follows after the last entry.
        if (document && Travail.ExportTva)
            RecapExportDocument(InfoDocImpX);
        if (p < nbEntrees)
            FPages->NewPage();
    }
    if (Travail.ExportTva)
        RecapExportGlobal();
    FPages->EndDoc();
}

// Leading blanks and letter case do not matter, but SELECT must be followed by a space; any other
// start throws and ends the run.
TLignesTexte TMainForm::LignesDuLivre()
{
    // The request form's own search statement: a query, never anything that
    // writes.
    if (!Travail.SqlTxt.trimmed().startsWith(u"SELECT "_s, Qt::CaseInsensitive))
        throw std::runtime_error("Requête du livre incorrecte.");
    return Lignes("db", Travail.SqlTxt);
}

void TMainForm::CalculerTva()
{
    // The rates of the series stored with the document, never of one chosen
    // again now; a series the register does not list counts at 0 %.
    std::map<int, TMontant> taux;
    // An unknown series leaves the map empty instead of stopping the print.
    try {
        taux = TauxDeSerie(FPrincipal, SelNomTableTva);
    } catch (const std::invalid_argument &) {
    }
    std::vector<TLigneTaxable> lignes;
    // Only rows with "P" in column 10 count. Rows come from a SELECT *, so these indexes follow
    // the column order of the line table.
    for (const QStringList &l : LignesCorps)
        if (l.value(10) == u"P"_s)
            lignes.push_back(LigneTaxable(l.value(23), l.value(20), l.value(21)));
    VentilationDoc = VentilerTva(lignes, taux, SelTva == u"TTC"_s);
    // One line of texts per rate, in the order code, rate, net amount, tax.
    for (const TTauxVentile &t : VentilationDoc.Taux)
        LignesTva.push_back({QString::number(t.Code), t.Taux.Affiche(), t.Ht.Affiche(), t.Tva.Affiche()});
}

// Draws the body of page DocImpr, counted from 1, with the column headings. PaginTotal must
// already hold the entry's page count.
void TMainForm::ExtCorps(int MaxLnpage, int DocImpr, int NbLigneDoc, int NbCols)
{
    if (Id_Doc >= sortes::ListeTiersC || NbLigneDoc == 0)
        return;
    const int first = MaxLnpage * (DocImpr - 1) + 1;
    int last = MaxLnpage * DocImpr;
    // The last page stops at the last row. With 60 rows at 25 a page, page 3 starts at 51 and ends
    // at 60, not 75; with 50 rows the remainder is 0 and page 2 keeps its full 26 to 50.
    if (DocImpr == PaginTotal && NbLigneDoc % MaxLnpage != 0)
        last = first + NbLigneDoc % MaxLnpage - 1;
    for (int c = 0; c < NbCols; ++c) {
        const int colonne = TslPosCln + ValeursElement * c;
        // Only a source of 3 is passed on as such; any other value, a missing one included,
        // becomes 1.
        const int source = EntierOu(TslC.value(colonne + valeur::DataYN), -1);
        DessColonne(colonne, first, last, c, DdeDcVrtEntt, source == 3 ? 3 : 1);
    }
    if (Id_Doc <= sortes::FactureAchat) {
        // The headings of the body columns but the unit price's and the
        // total's (slots 4 and 6), which name the basis of the amounts.
        for (int h : {0, 1, 2, 3, 5, 7})
            DessRect(rect::EnteteColonne + ValeursElement * h, u"NF"_s, QString(), 0);
        // Any basis other than HT or TTC leaves the unit price and total headings undrawn.
        if (SelTva == u"HT"_s) {
            DessRect(rect::EntetePrixUnitaire, u"F"_s, u"P.U H.T"_s, 0);
            DessRect(rect::EnteteTotal, u"F"_s, u"Total H.T"_s, 0);
        } else if (SelTva == u"TTC"_s) {
            DessRect(rect::EntetePrixUnitaire, u"F"_s, u"P.U TTC"_s, 0);
            DessRect(rect::EnteteTotal, u"F"_s, u"Total TTC"_s, 0);
        }
    } else if (Id_Doc == sortes::Lot && Travail.EditionSpeciale == u"RemChq"_s) {
        // The invoice and the cheque's date head their columns as on the
        // letters; the slip's fourth column is its amount, and it has no
        // fifth.
        DessRect(rect::EnteteColonne, u"NF"_s, QString(), DdeDcVrtEntt);
        DessRect(rect::EnteteColonne + ValeursElement, u"NF"_s, QString(), DdeDcVrtEntt);
        DessRect(rect::lot::EnteteEmetteur, u"F"_s, u"Nom Emetteur / Banque"_s, DdeDcVrtEntt);
        DessRect(rect::lot::EnteteRib, u"F"_s, Banque().InfoRibRemise, DdeDcVrtEntt);
        DessRect(rect::lot::EnteteMontant, u"NF"_s, QString(), DdeDcVrtEntt);
    } else {
        // These counts match the nbCln that ImpressionTestB sets for the same lists and for the
        // letters: 6, 9 and 5. A column added there needs its heading here. Only batch runs shift
        // their headings, by the offset FormCreation chose.
        const int n = Id_Doc == sortes::ListeTiers ? 6 : Id_Doc == sortes::Livres ? 9 : 5;
        for (int h = 0; h < n; ++h)
            DessRect(rect::EnteteColonne + ValeursElement * h, u"NF"_s, QString(), Id_Doc == sortes::Lot ? DdeDcVrtEntt : 0);
    }
}
