/*
 * Previews the table that the spreadsheet form has read and, after a confirmation, passes that
 * same table to the insertion functions. The form keeps references to the principal and to the
 * spreadsheet form, so both must outlive it. FormShow fills the grid and, for products, the rate
 * lists; the choices made there gather in CodeTx, which BtnTerminerClick reads. The grid is for
 * display only, and the insertion works from multiArray.
 */
#include "tools/spreadsheet/frm_import_liste.h"

#include <QDate>
#include <QFontMetrics>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/modal_host.h"
#include "tools/vat_series/vat_series_rules.h"
#include "tools/spreadsheet/frm_xls.h"
#include "tools/spreadsheet/import_insertion.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shown in place of an empty VAT text or an empty rate list; it is not passed on to the insertion.
const QString kVide = u"< vide >"_s;

} // namespace

TFrmImportListe::TFrmImportListe(TPrincipal &Principal, TFrmXLS &Xls) : P(Principal), X(Xls)
{
    SetCaption(u"IMPORTATION - DONNÉES"_s);
    resize(1000, 640);
    setMinimumSize(800, 520);
    Construire();
}

// Creates the controls once; their contents depend on the kind of import and wait for FormShow.
void TFrmImportListe::Construire()
{
    auto *layout = new QVBoxLayout(this);
    LblTitre = new ui::Label(this, u"LblTitre"_s, u"Liste Données"_s);
    QFont gras = LblTitre->font();
    gras.setBold(true);
    LblTitre->setFont(gras);
    layout->addWidget(LblTitre);
    GrdDonnees = new ui::Grid(this, u"GrdDonnees"_s);
    GrdDonnees->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(GrdDonnees->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { AjusterColonne(c, 40, 100); });
    layout->addWidget(GrdDonnees, 1);
    LblAnomalie = new ui::Label(this, u"LblAnomalie"_s);
    LblAnomalie->setStyleSheet(u"color: #b00000;"_s);
    LblAnomalie->setWordWrap(true);
    layout->addWidget(LblAnomalie);

    auto *bas = new QHBoxLayout;
    GbxTva = new ui::GroupBox(this, u"GbxTva"_s, u"Equivalence Tva"_s);
    auto *g = new QGridLayout(GbxTva);
    g->addWidget(new ui::Label(GbxTva, u"LblTauxImporter"_s, u"Taux à importer."_s), 0, 0);
    g->addWidget(new ui::Label(GbxTva, u"LblTauxRapprocher"_s, u"Taux à rapprocher ..."_s), 0, 1);
    for (int k = 0; k < 3; ++k) {
        EdtTxImp[k] = new ui::Edit(GbxTva, u"EdtTxImp%1"_s.arg(k + 1));
        EdtTxImp[k]->setReadOnly(true);
        CbxTxRappr[k] = new ui::ComboBox(GbxTva, u"CbxTxRappr%1"_s.arg(k + 1));
        CbxTxRappr[k]->setMinimumWidth(220);
        // The lambda outlives the loop, so it must hold its own copy of k.
        CbxTxRappr[k]->OnChange = [this, k] {
            const int i = CbxTxRappr[k]->ItemIndex();
            const QString item = i < 0 ? QString() : CbxTxRappr[k]->Item(i);
            // Entry 0 is a placeholder and -1 means no selection, so both leave the code empty, as
            // do the error and empty markers. For a real rate, the number attached to the entry
            // becomes the code: an entry carrying 4 gives "4".
            CodeTx[k] = i <= 0 || item == serietva::Erreur || item == kVide
                            ? QString()
                            : QString::number(CbxTxRappr[k]->Object(i));
        };
        g->addWidget(EdtTxImp[k], k + 1, 0);
        g->addWidget(CbxTxRappr[k], k + 1, 1);
    }
    bas->addWidget(GbxTva);
    GbxStock = new ui::GroupBox(this, u"GbxStock"_s, u"Gérer les stocks sur les produits importés ?"_s);
    auto *s = new QHBoxLayout(GbxStock);
    RbtnStkOui = new ui::RadioButton(GbxStock, u"RbtnStkOui"_s, u"OUI"_s);
    RbtnStkNon = new ui::RadioButton(GbxStock, u"RbtnStkNon"_s, u"NON"_s);
    RbtnStkNon->SetChecked(true);
    s->addWidget(RbtnStkOui);
    s->addWidget(RbtnStkNon);
    bas->addWidget(GbxStock, 0, Qt::AlignTop);
    bas->addStretch();
    BtnTerminer = new ui::Button(this, u"BtnTerminer"_s, u"TERMINER L'IMPORTATION DES DONNÉES >> "_s);
    BtnTerminer->setMinimumHeight(36);
    BtnTerminer->setMinimumWidth(BtnTerminer->sizeHint().width() + 24);
    BtnTerminer->OnClick = [this] { BtnTerminerClick(); };
    bas->addWidget(BtnTerminer, 0, Qt::AlignBottom);
    layout->addLayout(bas);
}

void TFrmImportListe::FormShow()
{
    RemplirGrille();
    // Idx_Doc is 0 for customers, 1 for suppliers and 2 for products; VAT and stock questions
    // concern products alone.
    const bool produits = X.Idx_Doc == 2;
    GbxTva->setVisible(produits);
    GbxStock->setVisible(produits);
    if (produits)
        RemplirTva();
    const QStringList &refus = X.multiArray.Refus;
    LblAnomalie->SetCaption(refus.isEmpty() ? QString()
                                            : u"Lignes refusées, elles ne seront pas importées :\n"_s + refus.join(u'\n'));
    LblAnomalie->setVisible(!refus.isEmpty());
}

// Row 0 of the table holds the headings, so table row r goes to grid row r - 1 and the grid has
// one row fewer. Columns are appended without clearing the grid, which relies on a form shown
// once; the spreadsheet form creates a new one for each preview.
void TFrmImportListe::RemplirGrille()
{
    const TTableImport &t = X.multiArray;
    for (int c = 0; c < X.MaxColonne; ++c)
        GrdDonnees->AddColumn(t(0, c).isEmpty() ? u"-"_s : t(0, c));
    GrdDonnees->SetRowCount(TTableImport::kLignes - 1);
    {
        // The inner block ends this object's life before the column widths are worked out.
        ui::GridUpdate update(*GrdDonnees);
        for (int r = 1; r < TTableImport::kLignes; ++r)
            for (int c = 0; c < X.MaxColonne; ++c)
                GrdDonnees->SetCell(c, r - 1, t(r, c));
    }
    // Each column first gets the width of its heading; the first and third are then set apart, so
    // these steps must stay in this order.
    for (int c = 0; c < X.MaxColonne; ++c)
        GrdDonnees->setColumnWidth(c, LargeurEntete(c));
    AjusterColonne(0, 40, 400);
    if (X.MaxColonne > 2)
        GrdDonnees->setColumnWidth(2, 220);
}

int TFrmImportListe::LargeurEntete(int Colonne) const
{
    const QString text = GrdDonnees->model()->headerData(Colonne, Qt::Horizontal).toString();
    return GrdDonnees->horizontalHeader()->fontMetrics().horizontalAdvance(text) + 20;
}

// Takes the widest of the heading and the cells, then holds it between Min and Max, where Min must
// not exceed Max. With limits of 40 and 100, a longest cell of 130 pixels asks for 142 and gets
// 100.
void TFrmImportListe::AjusterColonne(int Colonne, int Min, int Max)
{
    int width = LargeurEntete(Colonne);
    const QFontMetrics fm(GrdDonnees->font());
    for (int r = 0; r < GrdDonnees->RowCount(); ++r)
        width = std::max(width, fm.horizontalAdvance(GrdDonnees->Cell(Colonne, r)) + 12);
    GrdDonnees->setColumnWidth(Colonne, std::clamp(width, Min, Max));
}

// Names the VAT series for the import. The old series is the answer when no change is managed,
// when the date of the change is invalid and until that date has passed.
QString TFrmImportListe::SerieTvaImport()
{
    const QString ancien = LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s);
    if (LectRegistreDoss(u"Doss_GererChgtTxTvaYN"_s) != u"Y"_s)
        return ancien;
    const QString an = LectRegistreDoss(u"Reg_GererChgtTxTvaAn"_s).trimmed();
    // The date format has fixed widths, so "3" must become "03". An empty month becomes "00",
    // which makes the date invalid and leads to the message below.
    const QString mois = LectRegistreDoss(u"Reg_GererChgtTxTvaMois"_s).trimmed().rightJustified(2, u'0');
    const QString jour = LectRegistreDoss(u"Reg_GererChgtTxTvaJour"_s).trimmed().rightJustified(2, u'0');
    const QDate change = QDate::fromString(an + mois + jour, u"yyyyMMdd"_s);
    if (!change.isValid()) {
        P.TskMessageBox(0, QString(), QString(), u"[Problème de date]\rRevoir la date du jour."_s, u"Remarque..."_s, 64);
        ui::ShowMessage(u"Problème Sel. Tva"_s);
        return ancien;
    }
    // The day of the change still belongs to the old series.
    return change < Maintenant().date() ? LectRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s) : ancien;
}

// Fills the three lists with the same rates. Whichever way the loading ends, each list has a
// placeholder as entry 0, so the selection made at the end is valid and stands for no code.
void TFrmImportListe::RemplirTva()
{
    for (ui::ComboBox *c : CbxTxRappr) {
        c->Clear();
        c->setEnabled(true);
    }
    // Codes from an earlier filling must not survive, as the lists go back to their placeholder.
    CodeTx = {};
    try {
        // The rates are then read from TslCbx, a list held by the principal, so the copying
        // follows the loading at once.
        const QString serie = SerieTvaSure(*P.qQueryX, SerieTvaImport().trimmed());
        P.ChargtTslCbxTx(serie);
        for (ui::ComboBox *c : CbxTxRappr) {
            if (P.TslCbx.Count() == 0) {
                c->AddItem(kVide);
                // With nothing to choose, the list is locked and its code stays empty.
                c->setEnabled(false);
                continue;
            }
            c->AddItem(serietva::NonDetermine);
            for (int i = 0; i < P.TslCbx.Count(); ++i)
                c->AddItem(P.TslCbx.Strings(i), P.TslCbx.Objects(i));
        }
    } catch (const std::exception &) {
        // The exception may come when some lists are already filled, so all three are emptied
        // before they get the error entry.
        for (ui::ComboBox *c : CbxTxRappr) {
            c->Clear();
            c->AddItem(serietva::Erreur);
        }
    }
    for (ui::ComboBox *c : CbxTxRappr)
        c->SetItemIndex(0);
    const std::array<QString, 3> textes = TextesTvaImport(X.multiArray);
    for (int k = 0; k < 3; ++k)
        EdtTxImp[k]->SetText(textes[k].isEmpty() ? kVide : textes[k]);
}

// Declining the question leaves the form and the table untouched. The insertion function depends
// on Idx_Doc, and only the one for products receives the rate equivalences and the stock choice.
void TFrmImportListe::BtnTerminerClick()
{
    const QString question =
        X.Idx_Doc == 0   ? u"Voulez-vous intégrer les clients listés ci-dessous ?"_s
        : X.Idx_Doc == 1 ? u"Voulez-vous intégrer les fournisseurs listés ci-dessous ?"_s
                         : u"Attention - Vérifiez les points suivants:\rEquivalence Tva et Renseignements gestion des "
                           "stocks.\rVoulez-vous intégrer les produits listés ci-dessous ?"_s;
    if (P.TskMessageDlgBs(0, QString(), QString(), question, ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) !=
        ui::mrYes)
        return;
    int importes = 0;
    try {
        if (X.Idx_Doc == 2) {
            TEquivalencesTva tva;
            // The texts as the file holds them: "< vide >" stands for the empty one.
            const std::array<QString, 3> textes = TextesTvaImport(X.multiArray);
            // Text and code are paired by position: row k of the form ties the file's text k to
            // the code chosen beside it.
            for (int k = 0; k < 3; ++k) {
                tva.Textes[k] = textes[k];
                tva.Codes[k] = CodeTx[k];
            }
            importes = InsererProduits(P, X.multiArray, tva, RbtnStkOui->Checked());
        } else {
            importes = InsererTiers(P, X.Idx_Doc, X.multiArray);
        }
    } catch (const EImportAnnule &e) {
        // A cancelled import shows its reason and returns before the modal result is set, so the
        // form stays open for another try. Other exceptions are not caught here.
        P.TskMessageBox(0, QString(), QString(), e.Message(), u"Remarque..."_s, 64);
        return;
    }
    SetModalResult(ui::mrOk);
    // The summary gets both the number inserted and the refused rows, so that the two can be
    // reported together.
    P.TskMessageBox(0, QString(), QString(), BilanImport(X.Idx_Doc, importes, X.multiArray.Refus), u"Remarque..."_s,
                    64);
}
