// Preparation of a print job: the settings row of the kind, its tables, the
// layout model and its rows, the texts of TbIntitule.

#include "app/core/values/document_kind.h"
#include "printing/print_engine/main_form.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "printing/print_numbers.h"
#include "db/query/query.h"
#include "platform/canvas/page_canvas.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct TablesDuType {
    int Kind;
    const char *Doc, *Ligne, *Tiers;
};

// Kinds the engine has tables for. The others (2, 6 to 8) stop at
// preparation; the batch runs (100) take theirs from the run. Kind 9 is the
// purchase invoice, the company's record of a supplier's invoice.
constexpr TablesDuType kTables[] = {
    {1, "TbFre", "TbLgFr", "TbCLT"}, {3, "TbDev", "TbLgDev", "TbCLT"},
    {4, "TbBdl", "TbLgBdl", "TbCLT"}, {5, "TbBdC", "TbLgBdC", "TbFR"},
    {9, "TbAchat", "TbLgAchat", "TbFR"},
    {200, "TbFre", "TbLgFr", "TbCLT"}, {300, "TbFre", "TbLgFr", "TbCLT"},
    {301, "TbFre", "TbLgFr", "TbCLT"},
};

[[noreturn]] void Arret(const QString &Message)
{
    ui::ShowMessage(Message, ui::DialogIcon::Warning);
    ui::Abort();
}

} // namespace

TLignesTexte TMainForm::Lignes(const char *Base, const QString &Sql)
{
    const QString texte = TrimSql(Sql);
    if (JournalSql)
        *JournalSql << texte;
    TKLDQuery q;
    q.SetDatabaseName(Base);
    q.SetSQLText(texte.toStdString());
    q.Open();
    TLignesTexte rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList row;
        row.reserve(q.FieldCount());
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField &f = q.Fields(i);
            row << (f.IsNull() ? QString() : QString::fromStdString(f.AsString()));
        }
        rows.push_back(std::move(row));
    }
    q.Close();
    return rows;
}

QString TMainForm::Valeur(const QString &Sql)
{
    const TLignesTexte rows = Lignes("db", Sql);
    return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
}

void TMainForm::Executer(const QString &Sql)
{
    const QString texte = TrimSql(Sql);
    if (JournalSql)
        *JournalSql << texte;
    TKLDQuery q;
    q.SetDatabaseName("db");
    q.SetSQLText(texte.toStdString());
    q.ExecSQL();
    q.Close();
}

void TMainForm::RecupInfImpress(int DocDecl)
{
    // The batch runs and the purchase invoices have no settings row of their
    // own: they print with the logo and style of the orders'.
    if ((DocDecl >= 100 && DocDecl <= 102) || DocDecl == 9)
        DocDecl = 5;
    try {
        for (const QStringList &row :
             Lignes("dbImp", u"SELECT * FROM TbModLogDoc WHERE IdDoc = "_s + QuotedStr(QString::number(DocDecl))))
            MFrImp << row;
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur Chargement infos impress"_s);
    }
}

void TMainForm::RecupIntitule()
{
    MFrInt = QStringList{u"premier pr réindex"_s};
    try {
        for (const QStringList &row : Lignes("db", u"SELECT IdRef, Designation FROM TbIntitule"_s))
            MFrInt << row.value(1);
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur Chargement Cbx TbIntitule"_s);
    }
}

void TMainForm::ChargerModele(QStringList &Liste, const QString &Table, const QString &Cle, int Modele,
                              const QString &Filtre, const QString &Fin, int ParLigne)
{
    const QString sql = u"SELECT * FROM "_s + Table + u" where "_s + Cle + u" = '"_s + QString::number(Modele) +
                        u"' AND "_s + Filtre + u" = '1"_s + Fin;
    // The page code addresses each element by its start index, the row's
    // first column. Rows come back in storage order, which after a deletion
    // is not theirs (new rows take the freed slots): they are put back in
    // start-index order first.
    TLignesTexte rows = Lignes("dbImp", sql);
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
        return EntierOu(a.value(0), -1) < EntierOu(b.value(0), -1);
    });
    for (const QStringList &row : rows) {
        // A row missing or twice would shift every element after it.
        const int debut = static_cast<int>(Liste.size());
        if (row.size() != ParLigne || row.value(0).trimmed() != QString::number(debut))
            Arret(u"Modèle d'impression incorrect : la ligne "_s + row.value(0) + u" de la table "_s + Table +
                  u" (modèle "_s + QString::number(Modele) + u") devrait commencer à l'indice "_s +
                  QString::number(debut) + u"."_s);
        Liste << row;
    }
}

void TMainForm::FormCreation(const TTravailImpression &Job)
{
    Travail = Job;
    const int IdDec = Travail.IdDec;
    const TSorteDoc TypIdDoc = Travail.TypIdDoc;
    if (Travail.ExportTva)
        ViderRecapExport();
    MFrImp.clear();
    RecupInfImpress(TypIdDoc);
    const TablesDuType *tables = nullptr;
    for (const TablesDuType &t : kTables)
        if (t.Kind == TypIdDoc)
            tables = &t;
    if (TypIdDoc == sortes::Lot) {
        if (!TablesDuLot())
            Arret(u"Cette édition en série n'est pas disponible (\""_s + Travail.EditionSpeciale + u"\")."_s);
    } else if (!tables) {
        Arret(u"Ce type d'impression n'est pas disponible ("_s + QString::number(TypIdDoc) + u")."_s);
    }
    if (MFrImp.size() <= reglage::CadreBasMentAff)
        Arret(u"Paramètres d'impression introuvables pour ce type de document ("_s + QString::number(TypIdDoc) +
              u")."_s);
    if (tables) {
        IdPTableDoc = QString::fromLatin1(tables->Doc);
        IdPTableLigne = QString::fromLatin1(tables->Ligne);
        IdPTableTiers = QString::fromLatin1(tables->Tiers);
    }
    Id_Doc = TypIdDoc;

    const int style = EntierOu(MFrImp.value(reglage::TypeStyleApp), -1);
    if (style < 0)
        Arret(u"Style d'impression incorrect pour ce type de document ("_s + QString::number(TypIdDoc) + u")."_s);
    Id_Decl = style;
    const int modele = (IdDec >= 100 && IdDec <= 102) ? IdDec : style;
    const QString filtre = modele < 100 ? u"Tb_Dc01"_s : u"Tb_Dc02"_s;

    TslR.clear();
    TslT.clear();
    TslC.clear();
    TslA.clear();
    ChargerModele(TslR, u"TbImpARect"_s, u"TbRect_ID_Doc"_s, modele, filtre, u"'"_s, mise_en_page::ValeursElement);
    ChargerModele(TslT, u"TbImpTrait"_s, u"TbTrait_ID_Doc"_s, modele, filtre, u"'"_s, mise_en_page::ValeursTrait);
    ChargerModele(TslC, u"TbImpCols"_s, u"TbCols_ID_Doc"_s, modele, filtre, u"' order by TbCols_RequeteID"_s,
                  mise_en_page::ValeursElement);
    const QString zones =
        modele < 100
            ? u"TbImpZAdr"_s + QString::number(TypIdDoc == sortes::FactureAchat ? sortes::BonCommande : TypIdDoc)
            : u"TbImpZAdr5"_s;
    ChargerModele(TslA, zones, u"TbAdr_ID_Doc"_s, modele, filtre, u"'"_s, mise_en_page::ValeursElement);
    ChargerModele(TslR, u"TbImpTrARect"_s, u"TbRect_ID_Doc"_s, 1, u"Tb_Dc01"_s, u"'"_s, mise_en_page::ValeursElement);
    ChargerModele(TslA, u"TbImpTrZAdr"_s, u"TbAdr_ID_Doc"_s, 1, u"Tb_Dc01"_s, u"'"_s, mise_en_page::ValeursElement);
    ChargerModele(TslT, u"TbImpTrTrait"_s, u"TbTrait_ID_Doc"_s, 1, u"Tb_Dc01"_s, u"'"_s, mise_en_page::ValeursTrait);
    if (TslR.isEmpty())
        Arret(u"Aucun modèle d'impression "_s + QString::number(modele) + u" dans la base d'impression."_s);
    if (TypIdDoc >= sortes::Lot && TypIdDoc <= sortes::LotC) {
        // Statements, bills and the deposit slip print their table higher
        // than the reminder letters, with no paragraphs above it: the foot of
        // the page is left to the bill.
        static const QStringList decales{u"Rlv"_s, u"RlvP"_s, u"RlvF"_s, u"RlvC"_s, u"TrtC"_s, u"TrtF"_s, u"RemChq"_s};
        const bool decale = decales.contains(Travail.EditionSpeciale);
        DdeDcVrt = decale ? -6500 : 0;
        DdeDcVrtEntt = decale ? -3250 : 0;
    }
}
