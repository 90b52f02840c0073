// The values the layout elements print, in the positional order they are
// addressed by (mise_en_page::donnee): 0-24 the issuer, 25-63 the
// customer's or supplier's card, 64-67 the document (due date, payment mode,
// number, date), 68-71 the issuer's legal identity (SIRET, APE, RCS, the
// capital as an amount).

#include "app/core/values/document_kind.h"
#include "printing/print_engine/main_form.h"

#include <QDate>
#include <cmath>
#include <stdexcept>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "printing/print_numbers.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;
using namespace mise_en_page;

namespace {

// The order is the contract: entry n lands at position n of DataTsl, where the layouts look for
// it. One entry too many does not compile, but one too few leaves a null pointer at the end
// without a warning.
const char *const kColonnesDoss[donnee::NbEmetteur] = {
    "TbDoss_Civ", "TbDoss_Nom", "TbDoss_Adr1", "TbDoss_Adr2", "TbDoss_Adr3", "TbDoss_Cp", "TbDoss_Ville",
    "TbDoss_Pays", "TbDoss_Tel", "TbDoss_Fax", "TbDoss_Email", "TbDoss_Site_web", "TbDoss_Siren",
    "TbDoss_Intracom", "TbDoss_K_Forme", "TbDoss_K_Montant", "TbDoss_IdTvaParDefaut",
    "TbDoss_InfosDerSaiOuDoss", "TbDoss_UtilsDateJour", "TbDoss_AffTiersIdentifTvaYN", "TbDoss_BPAcc",
    "TbDoss_IdTvaDebExoEnc", "TbDoss_BaseCalcTvaHtTtc", "TbDoss_Logo_YN", "TbDoss_DossPers"};

// Entry n lands at position 25 + n of DataTsl. The delivery block must keep the order of the
// billing block, from name to country, because Adresse fills both with the same offsets.
const char *const kColonnesFiche[donnee::NbFiche] = {
    "TbDCF_NmIdCltFr", "TbDCF_Mode_Rglt", "TbDCF_Ech_Rglt", "TbDCF_Ccial", "TbDCF_Civilite", "TbDCF_Nom",
    "TbDCF_Adr1", "TbDCF_Adr2", "TbDCF_Adr3", "TbDCF_CP", "TbDCF_Ville", "TbDCF_Pays", "TbDCF_Tel",
    "TbDCF_Fax", "TbDCF_Mail", "TbDCF_Tx_Escp", "TbDCF_Contact", "TbDCF_Tva_Int", "TbDCF_Nom_liv",
    "TbDCF_Adr1_liv", "TbDCF_Adr2_liv", "TbDCF_Adr3_liv", "TbDCF_CP_liv", "TbDCF_Ville_liv",
    "TbDCF_Pays_liv", "TbDCF_Nom_trp", "TbDCF_Adr1_trp", "TbDCF_Adr2_trp", "TbDCF_Adr3_trp",
    "TbDCF_CP_trp", "TbDCF_Ville_trp", "TbDCF_Pays_trp", "TbDCF_Devise", "TbDCF_Incoterm",
    "TbDCF_Rib_Bque", "TbDCF_Rib_Guichet", "TbDCF_Rib_Compte", "TbDCF_Rib_Cle", "TbDCF_Rib_NmTire"};

// The share capital as printed: an amount in euros ("8 000 €", "7 500,50 €"),
// or the text as typed when it is no number.
QString CapitalImprime(const QString &Texte)
{
    const QString t = Texte.trimmed();
    if (t.isEmpty())
        return QString();
    try {
        // LireNombre reports a text that is no number by throwing, which leads to the typed text
        // below. A whole amount has remainder 0 and loses its decimals; 7500.5 leaves 0.5 and gets
        // two.
        const double v = LireNombre(t);
        return FormatMontant(v, std::fmod(v, 1.0) == 0 ? 0 : 2) + u" €"_s;
    } catch (const std::exception &) {
        return t;
    }
}

// The name, two address lines, postcode, town and country of a TbAdr row
// into the card's values from Nom: the billing address's (TbDCF_Nom) or
// the delivery address's (TbDCF_Nom_liv), which lie alike.
void Adresse(QStringList &Donnees, int Nom, const QStringList &Ligne)
{
    // Checks that both blocks have the same length, from name to country; the order inside them is
    // not checked.
    static_assert(donnee::TbDCF_Pays_liv - donnee::TbDCF_Nom_liv == donnee::TbDCF_Pays - donnee::TbDCF_Nom);
    static constexpr int kChamps[][2] = {
        {adresse::TbAdr_Nom, donnee::TbDCF_Nom},     {adresse::TbAdr_Adr1, donnee::TbDCF_Adr1},
        {adresse::TbAdr_Adr2, donnee::TbDCF_Adr2},   {adresse::TbAdr_CP, donnee::TbDCF_CP},
        {adresse::TbAdr_Ville, donnee::TbDCF_Ville}, {adresse::TbAdr_Pays, donnee::TbDCF_Pays}};
    for (const auto &[colonne, position] : kChamps)
        Donnees[Nom + position - donnee::TbDCF_Nom] = Ligne.value(colonne);
}

// A lookup code enters SQL only as an integer.
QString Code(const QString &Texte)
{
    // Text that is no integer and negative numbers both give an empty result, which callers take
    // as a sign to skip the query. Zero is kept.
    const int code = EntierOu(Texte, -1);
    return code < 0 ? QString() : QString::number(code);
}

} // namespace

// Loads what stays the same for the whole run, so that RecupDonnees and RecupDonneesLot can copy
// it for each document. It must run before either.
void TMainForm::RecupDonneesFixe()
{
    DataTslFixe.clear();
    const TLignesTexte rows = Lignes("db", u"SELECT "_s + ColonnesSql(kColonnesDoss, u"T1"_s) + u" FROM TbDoss T1"_s);
    for (const QStringList &row : rows)
        DataTslFixe << row;
    // Missing values are filled up, so that the issuer part is 25 long even when TbDoss has no row
    // and the positions after it do not shift.
    while (DataTslFixe.size() < donnee::NbEmetteur)
        DataTslFixe << QString();
    // The settings form keeps the SIRET in TbDoss_Siret; older files may
    // hold it in TbDoss_Siren only.
    const TLignesTexte ligne = Lignes("db", u"SELECT TbDoss_Siret, TbDoss_Siren, TbDoss_Code_Ape, TbDoss_Rcs, "
                                            u"TbDoss_K_Montant FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s);
    const QStringList id = ligne.empty() ? QStringList() : ligne.front();
    const QString siret = id.value(0).trimmed().isEmpty() ? id.value(1) : id.value(0);
    // The order is that of positions 68 to 71, as RecupDonnees appends this list unchanged.
    DataTslIdentite = {siret.trimmed(), id.value(2).trimmed(), id.value(3).trimmed(), CapitalImprime(id.value(4))};
    // Everything below serves the bills of exchange, so single documents stop here.
    if (Id_Doc < sortes::Lot)
        return;
    const TLignesTexte dossier =
        Lignes("db", u"SELECT TbDoss_Rib_Bque, TbDoss_Rib_Guichet, TbDoss_Rib_Compte, TbDoss_Rib_Cle, "
                     u"TbDoss_Rib_Domiciliation, TbDoss_Civ, TbDoss_Nom, TbDoss_Adr1, TbDoss_Adr2, TbDoss_Adr3, "
                     u"TbDoss_Cp, TbDoss_Ville, TbDoss_Pays FROM TbDoss"_s);
    const QStringList d = dossier.empty() ? QStringList() : dossier.front();
    // The targets stand in the order of the SELECT's thirteen columns; a change to one needs the
    // same change to the other. Without a row, all of them are emptied.
    QString *champs[] = {&RefTrCdeBanqueDoss, &RefTrCdeGuichetDoss, &RefTrCdeCompteDoss, &RefTrCdeCleRibDoss,
                         &RefTrCdeDomiciliationDoss, &CivDossTr, &NomDossTr, &AdrADossTr, &AdrBDossTr,
                         &AdrCDossTr, &CpDossTr, &VilleDossTr, &PaysDossTr};
    for (int i = 0; i < 13; ++i)
        *champs[i] = d.value(i);
}

// Builds DataTsl strictly from front to back: issuer, card, due date, payment mode, number, date,
// legal identity. The layouts address values by position, so each part must add its full count
// even when its data is missing. EnteteDoc has to be loaded beforehand.
void TMainForm::RecupDonnees(int RefDoc, TSorteDoc IdDoc)
{
    DataTsl = DataTslFixe.mid(donnee::Emetteur, donnee::NbEmetteur);
    const QString id = QuotedStr(QString::number(RefDoc));
    BloqCarListeA = EnteteDoc.value(doc::TbDoc_IdNonListeY_N) == u"1"_s;
    BloqCarListeB = EnteteDoc.value(doc::TbDoc_IdNonListeBBY_N) == u"1"_s;

    QStringList fiche;
    // The party is found through the document's lines, not its header. A document without lines
    // therefore has no party and gets an empty card.
    const QString tiers = Code(Valeur(u"SELECT DISTINCT TbLg_NmIdCltFeur FROM "_s + IdPTableLigne +
                                      u" WHERE TbLg_NmIdDoc = "_s + id));
    if (!tiers.isEmpty()) {
        const TLignesTexte rows =
            Lignes("db", u"SELECT "_s + ColonnesSql(kColonnesFiche, u"t"_s) + u" FROM "_s + IdPTableTiers +
                             u" t WHERE t.TbDCF_NmIdCltFr = "_s + QuotedStr(tiers));
        if (!rows.empty())
            fiche = rows.front();
    }
    // fiche counts from zero while donnee:: positions count from the start of DataTsl, hence the
    // subtraction. The number is taken from the card even when the address comes from the
    // document.
    TVA_INTRA_SRC = fiche.value(donnee::TbDCF_Tva_Int - donnee::Fiche);
    // A row of unexpected length would shift the later values, so it is replaced by blanks, like a
    // missing card.
    if (!BloqCarListeA && fiche.size() == donnee::NbFiche)
        DataTsl << fiche;
    else
        for (int i = 0; i < donnee::NbFiche; ++i)
            DataTsl << QString();

    const QString cle = QString::number(RefDoc), genre = QString::number(IdDoc);
    if (BloqCarListeA) {
        // The card's slots are blank at this point, so a document marked as having its own
        // address, but without a row in TbAdr, prints none rather than the card's.
        const QStringList a = AdresseDoc(cle, u"LA"_s, genre);
        if (!a.isEmpty()) {
            DataTsl[donnee::TbDCF_Tva_Int] = a.value(adresse::TbAdr_TxtC);
            DataTsl[donnee::TbDCF_Civilite] = RecupTxtCiviliteTbCivil(a.value(adresse::TbAdr_Civilite));
            Adresse(DataTsl, donnee::TbDCF_Nom, a);
        }
    }
    // Emptied first, so that a delivery address from the document before does not stay.
    AdresseLivraison.clear();
    if (BloqCarListeB) {
        AdresseLivraison = AdresseDoc(cle, u"LB"_s, genre);
        if (!AdresseLivraison.isEmpty())
            Adresse(DataTsl, donnee::TbDCF_Nom_liv, AdresseLivraison);
    }

    MentionTvaExo = EnteteDoc.value(doc::TbDoc_CodeMentionTva);
    CodeCcialRpt = EnteteDoc.value(doc::TbDoc_Ccial);
    const QString dateEch = EnteteDoc.value(doc::TbDoc_Date_EchIso);
    const QString codeEch = Code(EnteteDoc.value(doc::TbDoc_Code_ech));
    const QString ech = codeEch.isEmpty() ? QString()
                                          : Valeur(u"select Designation FROM TbEch WHERE IdRef = "_s + codeEch);
    // With the designation "30 jours" the date follows it, as in "30 jours - Le: " and the date;
    // without one the date stands alone.
    INF_DT_ECH = ech.isEmpty() ? dateEch : ech + u" - Le: "_s + dateEch;
    // 25 issuer and 39 card values make 64, the position the due date must take. Q_ASSERT checks
    // this in debug builds and does nothing in release builds.
    Q_ASSERT(DataTsl.size() == donnee::Echeance);
    DataTsl << INF_DT_ECH;
    const QString codePmt = Code(EnteteDoc.value(doc::TbDoc_Mode_Pmt));
    const QString pmt = codePmt.isEmpty() ? QString()
                                          : Valeur(u"select Designation FROM TbModPmt WHERE IdRef = "_s + codePmt);
    INF_MD_PMT = pmt.isEmpty() ? u"- Non déterminé -"_s : pmt;
    DataTsl << INF_MD_PMT;
    DataTsl << TPrincipal::AddLeadingZeros(QString::number(RefDoc), 6);
    const QString texte = EnteteDoc.value(doc::TbDoc_Date_Doc_Str).trimmed();
    const QDate date = QDate::fromString(texte, u"yyyyMMdd"_s);
    // "20240315" prints as 15/03/2024, while "20240230" has the right length but is no date.
    // Either failure stops the document with an error that names it, instead of printing a wrong
    // date.
    if (texte.size() != 8 || !date.isValid())
        throw std::runtime_error(("La date du document " + QString::number(RefDoc) + " (" + texte +
                                  ") n'est pas une date valide.")
                                     .toStdString());
    GLOB_DATE = date.toString(u"dd/MM/yyyy"_s);
    DataTsl << GLOB_DATE;
    Q_ASSERT(DataTsl.size() == donnee::Siret);
    DataTsl << DataTslIdentite;
    MentionTvaSiExoTxt.clear();
    // The mention is looked up under this regime alone. "--" then shows that none was found, while
    // an empty text means that none applies.
    if (SelRegimeTva == u"51"_s) {
        const QString code = Code(MentionTvaExo);
        const QString texteMention =
            code.isEmpty() ? QString() : Valeur(u"select Designation FROM TbMentionTva WHERE IdRef = "_s + code);
        MentionTvaSiExoTxt = texteMention.isEmpty() ? u"--"_s : texteMention;
    }
}

// Gives the first matching row, or an empty list. The three arguments enter the SQL as they stand,
// so callers pass numbers, already quoted or bare, and fixed list names.
QStringList TMainForm::AdresseDoc(const QString &Cle, const QString &Liste, const QString &Genre)
{
    const TLignesTexte rows = Lignes("db", u"Select "_s + ColonnesSql(adresse::kColonnes, u"a"_s) +
                                               u" From TbAdr a Where a.TbAdr_TypeIdDocX = "_s + Cle +
                                               u" AND a.TbAdr_TypeListeAB = '"_s + Liste +
                                               u"' AND a.TbAdr_TypeDocId = '"_s + Genre + u"'"_s);
    return rows.empty() ? QStringList() : rows.front();
}

void TMainForm::RecupDonneesDuplDoss(TSorteDoc IdDoc)
{
    QteDuplDoss = 0;
    // The kind becomes part of the column name, so a kind outside the range would ask for a column
    // such as TbDoss_DuplDoc0T.
    if (IdDoc < sortes::Facture || IdDoc > sortes::BonCommande)
        return;
    try {
        const QString n = Valeur(u"SELECT TbDoss_DuplDoc%1T FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s.arg(IdDoc));
        // A missing or unreadable count gives -1 and is raised to 0. A failed query also ends at
        // 0, so the setting cannot stop the printing.
        QteDuplDoss = qMax(0, EntierOu(n, -1));
    } catch (const std::exception &) {
        QteDuplDoss = 0;
    }
}

// Works like RecupDonneesDuplDoss, but with the count kept on the party's card, which is found
// through the document's lines. A failure is shown to the user, and the count stays 0.
void TMainForm::RecupDonneesDuplTiers(int RefDoc, TSorteDoc IdDoc)
{
    QteDuplTiers = 0;
    if (IdDoc < sortes::Facture || IdDoc > sortes::BonCommande)
        return;
    try {
        const QString tiers = Code(Valeur(u"SELECT DISTINCT TbLg_NmIdCltFeur FROM "_s + IdPTableLigne +
                                          u" WHERE TbLg_NmIdDoc = "_s + QuotedStr(QString::number(RefDoc))));
        if (tiers.isEmpty())
            return;
        // The first arg fills the kind, the second the table: kind 1 for a customer reads
        // TbDCF_NbDupDoc1 from TbCLT.
        const QString n = Valeur(u"SELECT TbDCF_NbDupDoc%1 FROM %2 WHERE TbDCF_NmIdCltFr = "_s.arg(IdDoc).arg(
                                     IdPTableTiers) +
                                 QuotedStr(tiers));
        QteDuplTiers = qMax(0, EntierOu(n, -1));
    } catch (const std::exception &) {
        ui::ShowMessage(u"erreur duplic tiers"_s);
        QteDuplTiers = 0;
    }
}

QString TMainForm::RecupTxtCiviliteTbCivil(const QString &Value)
{
    const QString code = Code(Value);
    if (code.isEmpty())
        return QString();
    try {
        const QString t = Valeur(u"select Designation FROM TbCivil WHERE IdRef = "_s + code);
        // The trailing space lets a name follow directly. An unknown code gives an empty text
        // without the space, so no gap appears before the name.
        return t.isEmpty() ? QString() : t + u" "_s;
    } catch (const std::exception &) {
        return QString();
    }
}

int TMainForm::RecupNbArrondisPU()
{
    try {
        const int n = EntierOu(Valeur(u"SELECT TbDoss_ArrondisVirgulePU FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s), -1);
        // Zero is a valid setting and is kept; just a missing or unreadable one becomes 2.
        return n < 0 ? 2 : n;
    } catch (const std::exception &) {
        return 2;
    }
}

bool TMainForm::RecupAffNumTvaIntraTiers()
{
    try {
        // Anything but an exact "Y", including a failed query, counts as no.
        return Valeur(u"SELECT TbDoss_AffTiersIdentifTvaYN FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s) == u"Y"_s;
    } catch (const std::exception &) {
        return false;
    }
}

// A blank setting and a failed query both give "Tva", so callers always get a label to print.
QString TMainForm::RecupSigleTvaCourt()
{
    try {
        const QString s = Valeur(u"SELECT TbDoss_SigleTva FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s).trimmed();
        return s.isEmpty() ? u"Tva"_s : s;
    } catch (const std::exception &) {
        return u"Tva"_s;
    }
}

// Follows the same pattern with "euro"; PiedLot relies on it to put a currency after the total.
QString TMainForm::RecupSigleDeviseCourt()
{
    try {
        const QString s = Valeur(u"SELECT TbDoss_DeviseShort FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s).trimmed();
        return s.isEmpty() ? u"euro"_s : s;
    } catch (const std::exception &) {
        return u"euro"_s;
    }
}
