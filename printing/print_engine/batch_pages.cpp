// The pages of the batch runs of the request form (reminders, statements,
// bills of exchange) and of the cheque deposit slip: one job entry per
// customer or supplier (or per document of a party without a card), its rows
// from the selection table TbCalcul, the letter's head and its total line.

#include "printing/print_engine/main_form.h"

#include <stdexcept>
#include <string>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "platform/canvas/page_canvas.h"
#include "printing/print_numbers.h"

using namespace Qt::Literals::StringLiterals;
using namespace mise_en_page;

namespace {

// The runs that print from the customers' invoices; the others from the
// purchase invoices.
const QStringList kRunsClients{u"Rlc"_s, u"Rlv"_s, u"RlvC"_s, u"TrtC"_s, u"RemChq"_s};
// RecupDonneesLot tests this list too, to choose the kind under which a document's address is
// looked up.
const QStringList kRunsFournisseurs{u"RlvP"_s, u"RlvF"_s, u"TrtF"_s};

// An id handed over by the caller enters SQL only as a number.
QString Identifiant(int Id)
{
    // Zero passes, since it stands for a party without a card; a negative id stops the run before
    // any statement is built.
    if (Id < 0)
        throw std::runtime_error("Identifiant incorrect dans l'édition : " + std::to_string(Id));
    return QString::number(Id);
}

} // namespace

// Sets the document, line and party tables that later queries insert by name, so it has to succeed
// before they run. An unknown run returns false and leaves the three names as they were.
bool TMainForm::TablesDuLot()
{
    if (kRunsClients.contains(Travail.EditionSpeciale)) {
        IdPTableDoc = u"TbFre"_s, IdPTableLigne = u"TbLgFr"_s, IdPTableTiers = u"TbCLT"_s;
    } else if (kRunsFournisseurs.contains(Travail.EditionSpeciale)) {
        IdPTableDoc = u"TbAchat"_s, IdPTableLigne = u"TbLgAchat"_s, IdPTableTiers = u"TbFR"_s;
    } else {
        return false;
    }
    return true;
}

TLignesTexte TMainForm::LignesDuLot(int Entree)
{
    // Whole rows: the layouts' body columns address them by position.
    const QString lignes = u"SELECT "_s + ColonnesSql(calcul::kColonnes, u"c"_s) + u" FROM TbCalcul c WHERE c."_s;
    // Entree is the party's id. Entry 0 has no id to select by, so its rows are found by document
    // instead; the deposit slip is the exception and selects by party id even when that is 0.
    if (Entree != 0 || Travail.EditionSpeciale == u"RemChq"_s)
        return Lignes("db", lignes + u"TbCalc_RefInt_IdTiers = "_s + Identifiant(Entree));
    return Lignes("db", lignes + u"TbCalc_RefInt_IdDoc = "_s + QuotedStr(Identifiant(LigneDuLot().IdDoc)));
}

// Fills DataTsl with the 25 issuer values and 39 card values, and the separate Tiers fields that
// Traite prints. RecupDonneesFixe must have run, as the issuer part is cut from DataTslFixe.
// Unlike RecupDonnees, it appends no document or legal identity values.
void TMainForm::RecupDonneesLot(int Entree)
{
    DataTsl = DataTslFixe.mid(donnee::Emetteur, donnee::NbEmetteur);
    // The letter's address is the card's, or for a party without a card its
    // document's own billing address.
    BloqCarListeA = true;
    BloqCarListeB = false;
    // These fields outlive an entry. The bank details are filled from a card alone, so without
    // this a party without a card would print those of the party before it.
    TiersCodeBque.clear(), TiersCodeGuichet.clear(), TiersCodeCompte.clear(), TiersCleRib.clear(),
        TiersDomicilation.clear();
    CivTiersTr.clear(), NomTiersTr.clear(), AdrATiersTr.clear(), AdrBTiersTr.clear(), AdrCTiersTr.clear(),
        CpTiersTr.clear(), VilleTiersTr.clear(), PaysTiersTr.clear();
    // The slots must exist before the assignments by index further down, because operator[] does
    // not extend a list.
    for (int i = 0; i < donnee::NbFiche; ++i)
        DataTsl << QString();
    if (Entree != 0) {
        const TLignesTexte fiche =
            Lignes("db", u"SELECT "_s + ColonnesSql(fiche_lot::kColonnes, u"t"_s) + u" FROM "_s + IdPTableTiers +
                             u" t WHERE t.TbDCF_NmIdCltFr = "_s + QuotedStr(Identifiant(Entree)));
        // A card that is not found gives an empty list, and value() then yields empty texts, so
        // the address prints blank.
        const QStringList f = fiche.empty() ? QStringList() : fiche.front();
        using namespace fiche_lot;
        // The bare TbDCF names are positions in the short row read with fiche_lot::kColonnes.
        // Those written with donnee:: are positions in DataTsl; the two must not be mixed.
        TVA_INTRA_SRC = f.value(TbDCF_Tva_Int);
        TiersCodeBque = f.value(TbDCF_Rib_Bque), TiersCodeGuichet = f.value(TbDCF_Rib_Guichet),
        TiersCodeCompte = f.value(TbDCF_Rib_Compte), TiersCleRib = f.value(TbDCF_Rib_Cle),
        TiersDomicilation = f.value(TbDCF_Rib_NmTire);
        CivTiersTr = RecupTxtCiviliteTbCivil(f.value(TbDCF_Civilite));
        NomTiersTr = f.value(TbDCF_Nom), AdrATiersTr = f.value(TbDCF_Adr1), AdrBTiersTr = f.value(TbDCF_Adr2),
        AdrCTiersTr = f.value(TbDCF_Adr3), CpTiersTr = f.value(TbDCF_CP), VilleTiersTr = f.value(TbDCF_Ville),
        PaysTiersTr = f.value(TbDCF_Pays);
    } else {
        TVA_INTRA_SRC.clear();
        // TbAdr files addresses by document kind as well as by number, so the same number can
        // exist on both sides: supplier runs look under 9, the others under 1.
        const QString genre = kRunsFournisseurs.contains(Travail.EditionSpeciale) ? u"9"_s : u"1"_s;
        const QStringList a = AdresseDoc(QuotedStr(Identifiant(LigneDuLot().IdDoc)), u"LA"_s, genre);
        if (!a.isEmpty()) {
            DataTsl[donnee::TbDCF_Tva_Int] = a.value(adresse::TbAdr_TxtC);
            DataTsl[donnee::TbDCF_Civilite] = RecupTxtCiviliteTbCivil(a.value(adresse::TbAdr_Civilite));
            CivTiersTr = DataTsl[donnee::TbDCF_Civilite];
            NomTiersTr = a.value(adresse::TbAdr_Nom), AdrATiersTr = a.value(adresse::TbAdr_Adr1),
            AdrBTiersTr = a.value(adresse::TbAdr_Adr2), CpTiersTr = a.value(adresse::TbAdr_CP),
            VilleTiersTr = a.value(adresse::TbAdr_Ville), PaysTiersTr = a.value(adresse::TbAdr_Pays);
        }
    }
    // Done after both branches, so that the layout finds the address at the same positions whether
    // it came from the card or from the document.
    DataTsl[donnee::TbDCF_Nom] = NomTiersTr;
    DataTsl[donnee::TbDCF_Adr1] = AdrATiersTr;
    DataTsl[donnee::TbDCF_Adr2] = AdrBTiersTr;
    DataTsl[donnee::TbDCF_CP] = CpTiersTr;
    DataTsl[donnee::TbDCF_Ville] = VilleTiersTr;
    DataTsl[donnee::TbDCF_Pays] = PaysTiersTr;
}

// Draws the letter's head for one entry. It reads DataTsl and the current batch line, so
// RecupDonneesLot has to come first. The three flags exclude one another, and a run that sets none
// of them is printed as a plain statement.
void TMainForm::EnteteLot()
{
    // In the calls below, F goes with a text supplied here and NF with an empty one.
    const QString NF = u"NF"_s, F = u"F"_s;
    const QString &run = Travail.EditionSpeciale;
    const bool relance = run == u"Rlc"_s, remise = run == u"RemChq"_s;
    const bool traite = run == u"TrtC"_s || run == u"TrtF"_s;
    Logos();
    // The layout says which value the issuer zone shows. An index that is no number falls back to
    // 0, the first value of DataTsl, and one past the end gives an empty text.
    DessARect(zone::Emetteur, F, DataTsl.value(EntierOu(TslA.value(zone::Emetteur + valeur::DataIndex), 0)), 0);
    for (int z : {zone::AdresseA, zone::AdresseB, 150, 200, 250})
        DessARect(z, NF, QString(), 0);
    DessRect(500, NF, QString(), DdeDcVrt);
    DessRect(rect::Titre, F, relance ? u"RELANCE"_s : remise ? u"Remise de chèques"_s : traite ? u"RELEVE TRAITE"_s : u"RELEVE"_s,
             0);
    DessRect(600, NF, QString(), 0);
    if (remise) {
        // One entry per line of the address block, the first and last left blank. The array must
        // hold at least rect::NbDestinataire entries, as the loop does not check.
        const QString remiseBanque[] = {QString(),
                                        Banque().NomBanqueRemise,
                                        Banque().Adr1BanqueRemise,
                                        Banque().Adr2BanqueRemise,
                                        Banque().CpBanqueRemise,
                                        Banque().VilleBanqueRemise,
                                        QString()};
        for (int i = 0; i < rect::NbDestinataire; ++i)
            DessRect(rect::Destinataire + ValeursElement * i, F, remiseBanque[i], 0);
    } else {
        for (int i = 0; i < rect::NbDestinataire; ++i)
            DessRect(rect::Destinataire + ValeursElement * i, NF, QString(), 0);
    }
    DessRect(rect::lot::Date, F, u"Le "_s + Lot().DateTraiteReleve, 0);
    DessRect(1800, NF, QString(), 0);
    DessRect(rect::lot::Objet, F,
             relance  ? u"Objet > Relance factures."_s
             : traite ? u"Objet > Relevé Traite."_s
             : remise ? Banque().InfoEltsRemise
                      : u"Objet > Relevé."_s,
             0);
    DessRect(rect::lot::Introduction, F,
             remise ? u"Veuillez trouver ci-dessous le détail de la remise :"_s
                    : u"Veuillez trouver ci-dessous le détail des factures :"_s,
             relance ? 3220 : 0);
    if (relance)
        DessRect(rect::lot::Appel, NF, QString(), 0);
    DessRect(2400, NF, QString(), 0);
    DessRect(2450, NF, QString(), 0);
    if (relance) {
        const int niveau = LigneDuLot().Niveau;
        // Each reminder level has its own block of texts, drawn from its first element in steps of
        // ValeursElement. A level outside 1 to 3 gives -1 and no block is drawn.
        const int premier = niveau == 1   ? rect::lot::Relance1
                            : niveau == 2 ? rect::lot::Relance2
                            : niveau == 3 ? rect::lot::Relance3
                                          : -1;
        if (premier > 0)
            for (int i = 0; i < rect::lot::NbRelance; ++i)
                DessRect(premier + ValeursElement * i, NF, QString(), 0);
    }
    for (int t : {0, 21, 357})
        DessTrait(t, DdeDcVrt);
    // The deposit slip goes without these two lines; the other runs draw them.
    if (!remise) {
        DessTrait(378, DdeDcVrt);
        DessTrait(399, DdeDcVrt);
    }
    DessTrait(420, DdeDcVrt);
}

// Closes the page with either the bill of exchange or a total line, never both: the bill prints
// the amount itself, so that branch returns early.
void TMainForm::PiedLot()
{
    DessRect(2700, u"NF"_s, QString(), 0);
    const QString &run = Travail.EditionSpeciale;
    const bool traite = run == u"TrtC"_s || run == u"TrtF"_s;
    const QString montant = LigneDuLot().Ttc.Affiche();
    if (traite) {
        Traite(montant);
        return;
    }
    const QString devise = RecupSigleDeviseCourt();
    canvas::TPageCanvas &c = FPages->Canvas();
    // Starts from a copy of the current font, so what is not set here, beyond face and size, stays
    // as it was.
    canvas::Font f = c.CurrentFont();
    // The face of the table the total closes (its amount heading): a face
    // the system lacks would be replaced by another one than the page's.
    const QString face = TslR.value(rect::lot::EnteteMontant + valeur::FontName).trimmed();
    f.Face = face.isEmpty() ? u"Verdana"_s : face;
    f.Size = 8;
    c.SetFont(f);
    canvas::TextFlags centre;
    centre.H = canvas::HAlign::Center;
    centre.V = canvas::VAlign::Center;
    centre.Wrap = false;
    const QString libelle = run == u"RemChq"_s ? u"Total Remise: "_s : u"Total Document: "_s;
    // QRect takes a width, so 20150 - 850 puts the right edge at 20150. DdeDcVrt moves the total
    // down by the same offset EnteteLot hands to the table's lines.
    c.TextRect(QRect(850, 25800 + DdeDcVrt, 20150 - 850, 400), libelle + montant + u" "_s + devise + u" "_s, centre);
}

void TMainForm::Traite(const QString &Montant)
{
    const QString F = u"F"_s;
    // The drawer's zones (1000-1300) and the drawee's (2000-2250): the
    // company draws on its customer, a supplier on the company.
    const bool client = Travail.EditionSpeciale == u"TrtC"_s;
    const QString dossier[] = {NomDossTr, AdrADossTr, AdrBDossTr, AdrCDossTr, CpDossTr, VilleDossTr, PaysDossTr};
    const QString tiers[] = {NomTiersTr, AdrATiersTr, AdrBTiersTr, AdrCTiersTr, CpTiersTr, VilleTiersTr, PaysTiersTr};
    // Both arrays list name, three address lines, postcode, town and country in the same order, so
    // one loop serves either drawer. NbTireur must not exceed their seven entries.
    const QString *tireur = client ? dossier : tiers;
    for (int i = 0; i < zone::traite::NbTireur; ++i)
        DessARect(zone::traite::Tireur + ValeursElement * i, F, tireur[i], 0);
    if (client) {
        const QString tire[] = {CivTiersTr, NomTiersTr, AdrATiersTr, AdrBTiersTr, CpTiersTr, VilleTiersTr};
        for (int i = 0; i < 6; ++i)
            DessARect(zone::traite::Tire + ValeursElement * i, F, tire[i], 0);
    } else {
        // The company is printed without a civility, so this side has five texts and starts at
        // NomTire rather than at Tire.
        const QString tire[] = {NomDossTr, AdrADossTr, AdrBDossTr, CpDossTr, VilleDossTr};
        for (int i = 0; i < 5; ++i)
            DessARect(zone::traite::NomTire + ValeursElement * i, F, tire[i], 0);
    }
    for (int r = 4000; r <= 5500; r += ValeursElement)
        DessRect(r, u"NF"_s, QString(), 0);
    DessRect(rect::traite::DateLettre, F, u"Le "_s + Lot().DateTraiteReleve, 0);
    // The amount appears twice on the bill, here and at rect::traite::Montant; both take the same
    // text and so cannot differ.
    DessRect(rect::traite::MontantControle, F, Montant, 0);
    DessRect(rect::traite::DateCreation, F, Lot().DateTraiteReleve, 0);
    DessRect(rect::traite::Echeance, F, Lot().DateTraiteEcheance, 0);
    DessRect(rect::traite::ReferenceTire, F, Lot().RefTireTraite, 0);
    DessRect(rect::traite::Montant, F, Montant, 0);
    // The bank details are the drawee's, since the drawee pays. The customer's come from its card
    // and are blank without one; the company's are loaded by RecupDonneesFixe.
    const QString banque[] = {
        client ? TiersCodeBque : RefTrCdeBanqueDoss, client ? TiersCodeGuichet : RefTrCdeGuichetDoss,
        client ? TiersCodeCompte : RefTrCdeCompteDoss, client ? TiersCleRib : RefTrCdeCleRibDoss,
        client ? TiersDomicilation : RefTrCdeDomiciliationDoss};
    for (int i = 0; i < rect::traite::NbBanque; ++i)
        DessRect(rect::traite::Banque + ValeursElement * i, F, banque[i], 0);
    for (int t = 945; t <= 2226; t += ValeursTrait)
        DessTrait(t, 0);
}
