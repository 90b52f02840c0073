// The spreadsheet export recap of a reprint run of invoices (a job with
// ExportTva): one entry per printed document in every recap list of the main
// window, its VAT rows in TbStTvaGlob, and at the end of the run the sums by
// rate, which the request form's export sheet shows.

#include "printing/print_engine/main_form.h"

#include <algorithm>

#include "app/core/values/money.h"
#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "printing/print_numbers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Text that cannot be read as an amount counts as zero, so one bad value does not stop the sums.
TMontant Montant(const QString &Texte) { return TMontant::Lire(Texte).value_or(TMontant()); }

} // namespace

// Must run before the first document of a run: the lists and the table only ever grow afterwards,
// and RecapExportGlobal sums every row it finds in the table.
void TMainForm::ViderRecapExport()
{
    TPrincipal &p = FPrincipal;
    for (ui::StringList *l : {&p.Xp_Quoi, &p.Xp_NDoc, &p.Xp_Date_Id, &p.Xp_Ttc_Tx, &p.Xp_Ht, &p.Xp_Tva, &p.Xp_Qui,
                              &p.Xp_QuiId, &p.Xp_Tx1, &p.Xp_Tx2, &p.Xp_Tx3, &p.Xp_Tx4, &p.Xp_Tx5, &p.Xp_Vx1,
                              &p.Xp_Vx2, &p.Xp_Vx3, &p.Xp_Vx4, &p.Xp_Vx5, &p.Xp_Ht1, &p.Xp_Ht2, &p.Xp_Ht3, &p.Xp_Ht4,
                              &p.Xp_Ht5})
        l->Clear();
    Executer(u"TRUNCATE TABLE \"TbStTvaGlob\""_s);
    for (ui::StringList *l : {&p.Xp_Glb_Tx, &p.Xp_Glb_Ht, &p.Xp_Glb_Tva, &p.Xp_Glb_Ttc})
        l->Clear();
}

// Adds exactly one entry to each per-document list, an empty one where there is no value, so that
// the same index means the same document in all of them. A skipped Add would shift the later
// documents.
void TMainForm::RecapExportDocument(int IdDoc)
{
    TPrincipal &p = FPrincipal;
    const QString separateur = p.OK_DECIMAL_THOUSND_YN;
    p.Xp_Date_Id.Add(GLOB_DATE);
    p.Xp_Quoi.Add(u"FACTURE "_s + DataTsl.value(mise_en_page::donnee::TbDCF_Nom));
    p.Xp_NDoc.Add(TPrincipal::AddLeadingZeros(QString::number(IdDoc), 6));
    p.Xp_Qui.Add(GLOB_REF_TT);
    p.Xp_QuiId.Add(GLOB_REF_B);

    ui::StringList *taux[] = {&p.Xp_Tx1, &p.Xp_Tx2, &p.Xp_Tx3, &p.Xp_Tx4, &p.Xp_Tx5};
    ui::StringList *tva[] = {&p.Xp_Vx1, &p.Xp_Vx2, &p.Xp_Vx3, &p.Xp_Vx4, &p.Xp_Vx5};
    ui::StringList *base[] = {&p.Xp_Ht1, &p.Xp_Ht2, &p.Xp_Ht3, &p.Xp_Ht4, &p.Xp_Ht5};
    TMontant ht, vat;
    // In a VAT row, field 0 is the rate's id, 1 its text, 2 the net amount and 3 the tax. Every
    // row goes to the table, even past the five the lists have room for. The gross is computed:
    // 100.00 and 20.00 store 120.00.
    for (size_t k = 0; k < LignesTva.size(); ++k) {
        const QStringList &l = LignesTva[k];
        const TMontant h = Montant(l.value(2)), v = Montant(l.value(3));
        ht += h;
        vat += v;
        Executer(u"INSERT INTO TbStTvaGlob ( TbStTva_IdTaux,  TbStTva_TxtTaux,  TbStTva_TotHT ,  TbStTva_TotTVA , "
                 u"TbStTva_TotTTC  ) VALUES ( "_s +
                 QuotedStr(QString::number(EntierOu(l.value(0), 0))) + u","_s + QuotedStr(l.value(1).trimmed()) +
                 u","_s + QuotedStr(h.Sql()) + u","_s + QuotedStr(v.Sql()) + u","_s + QuotedStr((h + v).Sql()) +
                 u")"_s);
    }
    // Always five turns: a document with two rates gets empty entries in the lists for the third
    // to fifth. A row lacking its rate text or its tax is left blank as a whole.
    for (size_t k = 0; k < 5; ++k) {
        const QStringList l = k < LignesTva.size() ? LignesTva[k] : QStringList();
        const bool renseigne = !l.value(1).trimmed().isEmpty() && !l.value(3).trimmed().isEmpty();
        taux[k]->Add(renseigne ? StringRe(l.value(1), separateur) : QString());
        tva[k]->Add(renseigne ? StringRe(l.value(3), separateur) : QString());
        base[k]->Add(renseigne ? StringRe(l.value(2), separateur) : QString());
    }
    // Only bottom block 10 with VAT rows gives totals; they cover all the rows, a sixth included.
    const bool totaux = IntTypeImpressBasDoc == 10 && !LignesTva.empty();
    p.Xp_Ht.Add(totaux ? ht.Affiche() : QString());
    p.Xp_Tva.Add(totaux ? vat.Affiche() : QString());
    p.Xp_Ttc_Tx.Add(totaux ? (ht + vat).Affiche() : QString());
}

void TMainForm::RecapExportGlobal()
{
    TPrincipal &p = FPrincipal;
    const QString separateur = p.OK_DECIMAL_THOUSND_YN;
    // Summed in cents: the rows hold amounts of two decimals.
    struct Somme {
        TMontant Ht, Tva, Ttc;
    };
    // A vector rather than a map keeps the rates in the order they first appear in the table. They
    // are matched by exact text, so "20" and "20.00" would be two rates.
    std::vector<std::pair<QString, Somme>> taux;
    for (const QStringList &l : Lignes("db", u"SELECT TbStTva_TxtTaux, TbStTva_TotHT, TbStTva_TotTVA, TbStTva_TotTTC "
                                              u"FROM TbStTvaGlob ORDER BY TbStTva_IdCol"_s)) {
        auto it = std::find_if(taux.begin(), taux.end(), [&](const auto &t) { return t.first == l.value(0); });
        if (it == taux.end()) {
            taux.push_back({l.value(0), {}});
            // push_back may move the elements, so the iterator is taken afresh.
            it = taux.end() - 1;
        }
        it->second.Ht += Montant(l.value(1));
        it->second.Tva += Montant(l.value(2));
        it->second.Ttc += Montant(l.value(3));
    }
    for (const auto &[texte, s] : taux) {
        p.Xp_Glb_Tx.Add(StringRe(texte, separateur));
        p.Xp_Glb_Ht.Add(StringRe(s.Ht.Affiche(), separateur));
        p.Xp_Glb_Tva.Add(StringRe(s.Tva.Affiche(), separateur));
        p.Xp_Glb_Ttc.Add(StringRe(s.Ttc.Affiche(), separateur));
    }
}
