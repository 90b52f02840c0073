/*
 * Writes a line model as one TbListModDoc row plus its lines in TbModelComFr, tied together by the
 * model id. SauverModele opens its own transaction around EcrireModele, while a document save
 * calls EcrireModele inside the transaction it already holds. EcrireModele renumbers a copy of the
 * lines, inserts or updates the model row, then inserts the lines under the model's id. One column
 * list, Colonnes, feeds both the insert and the update so the two stay in step.
 */
#include "documents/save/model_save.h"

#include "app/core/services/query_close_guard.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "documents/save/document_save.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Position of the line key (TbLg_NmIdLgDoc) in a grid row; ReindexNgEtSuppLngPrModele overwrites
// this cell before the lines are inserted.
constexpr int kColNmIdLgDoc = 0;

// The values of the model row, by column, in table order after IdRef.
struct TColonne {
    // Used by UpdateModele alone; InsertModele relies on position and ignores the name.
    const char16_t *Nom;
    QString Valeur;
};

// The order must match the column list written out in InsertModele: 23 values here on insertion,
// plus IdRef in front, fill its 24 columns. A column added here must be added there at the same
// place, or values shift into their neighbours.
std::vector<TColonne> Colonnes(const TModeleSaisi &M, bool Insertion)
{
    const QString id = Insertion ? M.IdCreaModele : QString();
    std::vector<TColonne> c = {
        {u"Designation", M.Nom}, {u"ValeurC", {}},  {u"Visible", M.ModEstVisibleYN}, {u"Bloque", {}},
        {u"ValeurB", id},        {u"Supress", {}},  {u"ValInt", id},                  {u"VsblTous", M.ModInfoTypeDocs},
    };
    static const char16_t *const kVsbl[] = {u"VsblDoc1", u"VsblDoc2", u"VsblDoc3", u"VsblDoc4", u"VsblDoc5",
                                            u"VsblDoc6", u"VsblDoc7", u"VsblDoc8", u"VsblDoc9"};
    for (int i = 0; i < 9; ++i)
        c.push_back({kVsbl[i], M.ModVsblDoc[i]});
    // Left out of an update, so the price basis stored when the model was created stays as it is.
    if (Insertion)
        c.push_back({u"InfosPrixLgnHtTtc", M.ModPosHtTtc});
    c.push_back({u"MajPrixAutom", {}});
    c.push_back({u"MdlLanctYNDesc", M.ModDescriptifLanctYN});
    c.push_back({u"MdlDescription", M.ModDescriptif});
    c.push_back({u"MdlCodeDiv", {}});
    c.push_back({u"MajDivAutom", {}});
    return c;
}

void Executer(TPrincipal &P, const QString &Sql)
{
    ExecuterEtFermer(*P.qQuery, TrimSql(Sql).toStdString());
}

} // namespace

// Kind k sits at index k - 1, so kind 3 sets ModVsblDoc[2]. Entries 6, 7 and 9 are not cleared and
// keep what the caller put there; a kind outside the test below gets no "Y".
void RensTypeDocPourModele(TModeleSaisi &M, TSorteDoc Sorte, const QString &IdSelectTva)
{
    M.ModNomModele = M.Nom.trimmed();
    M.ModPosHtTtc = IdSelectTva;
    for (int k : {1, 2, 3, 4, 5, 8})
        M.ModVsblDoc[k - 1].clear();
    if ((Sorte >= sortes::Facture && Sorte <= sortes::BonCommande) || Sorte == sortes::Reappro)
        M.ModVsblDoc[Sorte - 1] = u"Y"_s;
}

void CalculIncrtSiNvMOD(TPrincipal &P, TModeleSaisi &M)
{
    // Max over an empty table yields NULL, not a number, so the empty case is settled by the count
    // first. With 12 as the highest id, the code below gives "13".
    if (P.InterroX(u"Select Count(*) From TbListModDoc"_s).trimmed() == u"0"_s) {
        M.IdCreaModele = u"1"_s;
        return;
    }
    const QString max = P.InterroX(u"select Max(IdRef) As \"NmInt\" From TbListModDoc"_s).trimmed();
    M.IdCreaModele = QString::number(EntierStrict(max) + 1);
}

void InsertModele(TPrincipal &P, const TModeleSaisi &M)
{
    // The id passes through an integer and back, so only digits reach the statement; it comes
    // first because IdRef heads the column list.
    QStringList v{QuotedStr(QString::number(EntierStrict(M.IdCreaModele.trimmed())))};
    for (const TColonne &c : Colonnes(M, true))
        v << QuotedStr(c.Valeur.trimmed());
    P.ExeSqlX(u"TbListModDoc"_s,
              u"INSERT INTO TbListModDoc ( IdRef , Designation , ValeurC ,  Visible , Bloque ,  ValeurB , Supress ,  "
              u"ValInt , VsblTous , VsblDoc1 , VsblDoc2 ,  VsblDoc3 , VsblDoc4 ,  VsblDoc5 , VsblDoc6 ,  VsblDoc7 , "
              u"VsblDoc8 , VsblDoc9 , InfosPrixLgnHtTtc ,  MajPrixAutom , MdlLanctYNDesc ,  MdlDescription , "
              u"MdlCodeDiv ,  MajDivAutom  ) VALUES ( "_s +
                  v.join(u","_s) + u")"_s);
}

void UpdateModele(TPrincipal &P, const TModeleSaisi &M)
{
    P.tCurTable->Close();
    P.tCurTable->SetTableName("TbListModDoc");
    QStringList a;
    for (const TColonne &c : Colonnes(M, false))
        a << u" "_s + QString::fromUtf16(c.Nom) + u" ="_s + QuotedStr(c.Valeur.trimmed());
    // Each assignment starts with a space and "SET " already ends with one, so the first loses its
    // own. Colonnes never returns an empty list, so first() is valid.
    a.first() = a.first().mid(1);
    Executer(P, u"UPDATE TbListModDoc SET "_s + a.join(u","_s) + u" WHERE IdRef = '"_s +
                    QString::number(EntierStrict(M.ModIdRefModeleUpdt.trimmed())) + u"'"_s);
}

void ReindexNgEtSuppLngPrModele(TPrincipal &P, const TModeleSaisi &M, std::vector<QStringList> &Lignes)
{
    try {
        // The highest id is read before the deletions, so the new ids lie above those of the old
        // lines too. With 40 as the highest, three lines become 41, 42 and 43.
        const QString max = P.InterroX(u"select Max(TbLg_NmIdLgDoc) From TbModelComFr"_s).trimmed();
        // On an empty table m is 1, so the first line gets id 2.
        const int m = max.isEmpty() ? 1 : EntierStrict(max);
        for (size_t i = 0; i < Lignes.size(); ++i) {
            QStringList &ligne = Lignes[i];
            // A row may arrive with no cells at all; it is padded until the key cell exists.
            while (ligne.size() <= kColNmIdLgDoc)
                ligne << QString();
            ligne[kColNmIdLgDoc] = QString::number(m + 1 + static_cast<int>(i));
        }
        // Deletes by line key, not by model id: a stored line missing from FresModif stays in the
        // table.
        for (const QString &id : M.FresModif)
            Executer(P, u"DELETE FROM TbModelComFr WHERE TbLg_NmIdLgDoc =  "_s +
                            QString::number(EntierStrict(id.trimmed())));
    } catch (const std::exception &) {
        ui::ShowMessage(u"Bloque ReindexNgEtSuppLng Modele 4045"_s);
        ui::Abort();
    }
}

void EcrireModele(TPrincipal &P, TModeleSaisi &M, const TDocumentSaisi &D)
{
    // In model mode the editor has already set the name and visibility fields; otherwise they are
    // derived here from the document's kind.
    if (M.ModG != u"Y"_s)
        RensTypeDocPourModele(M, D.Remise.Sorte, D.Remise.IdSelectTva);
    // The model's lines take ids of their own in TbModelComFr, a new
    // model's too: a line key is what a later modification deletes by.
    TDocumentSaisi lignes;
    // A copy, since the renumbering writes into the rows and the document's lines must keep their
    // own ids. The rest of this temporary document keeps its defaults.
    lignes.Lignes = D.Lignes;
    lignes.Remise.IdTypeAction = D.Remise.IdTypeAction;
    if (M.IdTypeCreaModele == u"M"_s) {
        M.IdCreaModele = M.ModIdRefModeleUpdt;
        ReindexNgEtSuppLngPrModele(P, M, lignes.Lignes);
        UpdateModele(P, M);
    } else if (M.IdTypeCreaModele == u"C"_s) {
        // A new model has no old lines to replace, so the deletion list is emptied on a copy and M
        // keeps its own.
        TModeleSaisi sansAnciennes = M;
        sansAnciennes.FresModif.clear();
        ReindexNgEtSuppLngPrModele(P, sansAnciennes, lignes.Lignes);
        // Must come before InsertModele and the line insert, which both read IdCreaModele.
        CalculIncrtSiNvMOD(P, M);
        InsertModele(P, M);
    } else {
        return;
    }
    ValidFinSaisieInsertLng(P, lignes, 1, EntierStrict(M.IdCreaModele.trimmed()));
}

bool SauverModele(TPrincipal &P, TModeleSaisi &M, const TDocumentSaisi &D)
{
    if (D.Lignes.empty()) {
        P.TskMessageBox(64, QString(), QString(),
                        u"Un document doit obligatoirement contenir une ligne (même vide).\rInsérer seulement un "
                        u"saut de ligne (soit une ligne vide) si nécessaire. Merci."_s,
                        u"Remarque..."_s, 64);
        return false;
    }
    // The save works on a copy, and M receives the result after the commit: if a step throws, M
    // still holds the values it had and a second try starts from them.
    TModeleSaisi travail = M;
    {
        // The guard rolls back if the block is left before Commit.
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        EcrireModele(P, travail, D);
        transaction.Commit();
    }
    M = std::move(travail);
    return true;
}
