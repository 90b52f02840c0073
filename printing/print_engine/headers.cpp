// The header of the pages of a job entry: the first page's, and the one of
// the following pages that repeats it without compacting the issuer zone
// again nor printing the document's own delivery address.

#include "app/core/values/document_kind.h"
#include "printing/print_engine/main_form.h"

#include "app/core/services/example_company.h"
#include "app/principal/principal.h"
#include "platform/canvas/page_canvas.h"
#include "printing/print_numbers.h"

using namespace Qt::Literals::StringLiterals;
using namespace mise_en_page;

namespace {

// Amount that the zones of the issuer move up, and the zone from which they
// do, by which of the two address values are empty and by the style.
void Compaction(int style, bool vide1, bool vide2, int &RAremt, int &RDep)
{
    // Any other style returns with both outputs untouched, so the caller's RAremt and RDep keep
    // the values they already had.
    if (style < 1 || style > 6)
        return;
    // Styles 1 and 2 have a column each, and 3 to 6 share the third.
    const int col = style == 1 ? 0 : style == 2 ? 1 : 2;
    // The row tells which value is empty (the first, the second, both) and the column comes from
    // the style. With style 4 and both values empty, the third row and third column give a move of
    // 400, from zone 200.
    static constexpr int kRemonte[3][3] = {{200, 50, 150}, {500, 250, 150}, {1000, 300, 400}};
    if (!vide1 && !vide2) {
        RAremt = 0, RDep = 0;
    } else if (vide1 && !vide2) {
        // This is the one case that starts at zone 100. With style 2 the result is RAremt 50 and
        // RDep 100.
        RAremt = kRemonte[0][col], RDep = 100;
    } else if (!vide1) {
        RAremt = kRemonte[1][col], RDep = 200;
    } else {
        RAremt = kRemonte[2][col], RDep = 200;
    }
}

} // namespace

TMontant TMainForm::TotalStocke(const QStringList &Entete)
{
    // A row too short to hold the total reads as an empty string, so it ends as a zero amount like
    // a blank field.
    QString total = Entete.value(doc::TbDoc_Total_ttc);
    // Spaces that group digits go before either reading: "1 234.50" becomes "1234.50".
    total.remove(u' ');
    if (total.trimmed().isEmpty())
        return {};
    // The direct reading as an amount comes first; the passage through a double serves only the
    // texts it refuses.
    if (const auto m = TMontant::LireValeur(total))
        return *m;
    return TMontant::DepuisDouble(LireNombre(total)).value_or(TMontant());
}

void TMainForm::ExtEntetePal() { EntetePage(true); }
void TMainForm::ExtEnteteSnd() { EntetePage(false); }

// Chooses the header by kind. The range test relies on the numeric order of the kinds, so a kind
// inserted between Aucune and FactureAchat gets the document header. ListeProduitsC and
// ListeTiersC get the list header on following pages only, and a kind that no branch names gets
// none here.
void TMainForm::EntetePage(bool Premiere)
{
    if (Id_Doc >= sortes::Aucune && Id_Doc <= sortes::FactureAchat)
        EnteteDocument(Premiere);
    else if (Id_Doc == sortes::Lot)
        EnteteLot();
    else if (Id_Doc == sortes::ListeProduits || Id_Doc == sortes::ListeProduitsB || Id_Doc == sortes::ListeTiers ||
             Id_Doc == sortes::Livres ||
             (!Premiere && (Id_Doc == sortes::ListeProduitsC || Id_Doc == sortes::ListeTiersC)))
        EnteteListe();
}

void TMainForm::Logos()
{
    canvas::TPageCanvas &c = FPages->Canvas();
    // A picture keeps 5 mm inside the sheet, where every printer prints: a
    // box placed over that edge holds it smaller.
    const QRect imprimable = QRect(QPoint(0, 0), FPages->Landscape() ? QSize(canvas::kA4Height, canvas::kA4Width)
                                                                       : QSize(canvas::kA4Width, canvas::kA4Height))
                                 .adjusted(500, 500, -500, -500);
    // The box is cut to the printable area before drawing: one running from 200 to 3000 across
    // starts at 500 and is 2500 wide. If nothing remains inside, the picture is skipped.
    const auto logo = [&](int left, int top, int right, int bottom, const QImage &image) {
        const QRect boite = QRect(left, top, right - left, bottom - top).intersected(imprimable);
        if (!boite.isEmpty())
            c.Picture(boite, image);
    };
    if (LogoPresenceYN == u"Y"_s)
        logo(LogoRdmLeft, LogoRdmTop, LogoRdmRight, LogoRdmBtm, Image1);
    if (LogoPresenceYN2 == u"Y"_s)
        logo(LogoRdmLeft2, LogoRdmTop2, LogoRdmRight2, LogoRdmBtm2, Image2);
}

void TMainForm::EnteteDocument(bool Premiere)
{
    // In the calls below, NF goes with an empty text, while F goes with the text worked out here,
    // which may itself be empty.
    const QString NF = u"NF"_s, F = u"F"_s;
    Logos();
    DessRect(100, NF, QString(), 0);
    if (!Premiere)
        DessRect(rect::Suite, NF, QString(), 0);
    // Worked out on the first page only and kept in members, so the following pages of the entry
    // reuse the same values. The first page must therefore be drawn before them.
    if (Premiere) {
        // A double lookup: the zone's row in TslA gives a position, and DataTsl gives the text at
        // that position. Moving values within DataTsl means changing the layout rows too.
        Adr1 = DataTsl.value(EntierOu(TslA.value(zone::AdresseA + valeur::DataIndex), 0));
        Adr2 = DataTsl.value(EntierOu(TslA.value(zone::AdresseB + valeur::DataIndex), 0));
        Compaction(Id_Decl, Adr1.isEmpty(), Adr2.isEmpty(), RAremt, RDep);
    }
    for (int z : {zone::Emetteur, zone::AdresseA, zone::AdresseB, 150, 200, 250})
        DessARect(z, NF, QString(), 0);
    if (Id_Doc >= sortes::Facture && Id_Doc <= sortes::BonCommande) {
        const TPrincipal &p = FPrincipal;
        const QString tel[] = {p.AffDoc_EdtTelDoc1, p.AffDoc_EdtTelDoc2, p.AffDoc_EdtTelDoc3, p.AffDoc_EdtTelDoc4,
                               p.AffDoc_EdtTelDoc5};
        const QString fax[] = {p.AffDoc_EdtFaxDoc1, p.AffDoc_EdtFaxDoc2, p.AffDoc_EdtFaxDoc3, p.AffDoc_EdtFaxDoc4,
                               p.AffDoc_EdtFaxDoc5};
        const QString ape[] = {p.AffDoc_EdtApeDoc1, p.AffDoc_EdtApeDoc2, p.AffDoc_EdtApeDoc3, p.AffDoc_EdtApeDoc4,
                               p.AffDoc_EdtApeDoc5};
        const QString srt[] = {p.AffDoc_EdtSrtDoc1, p.AffDoc_EdtSrtDoc2, p.AffDoc_EdtSrtDoc3, p.AffDoc_EdtSrtDoc4,
                               p.AffDoc_EdtSrtDoc5};
        // The kind less one is the index into the five-entry arrays, so the range test above must
        // let through only kinds 1 to 5. Widening it calls for another entry in each array.
        const int k = Id_Doc - 1;
        const auto ligne = [&](const QString &texte) { return LigneIdentiteImprimee(texte, p.NomBaseDt); };
        DessARect(zone::LigneTelephone, F, ligne(tel[k]), 0);
        DessARect(zone::LigneFax, F, ligne(fax[k]), 0);
        DessARect(zone::LigneApe, F, ligne(ape[k]), 0);
        DessARect(zone::LigneSiret, F, ligne(srt[k]), 0);
    }
    DessRect(rect::NumTvaTiers, F, GlobAffNumTvaIntraTiers ? TVA_INTRA_SRC : QString(), 0);
    DessRect(500, NF, QString(), 0);
    // Must precede the choice of title, since EstAvoir reads TotTtcDoc; otherwise the previous
    // document's sign would decide between invoice and credit note.
    TotTtcDoc = TotalStocke(EnteteDoc);
    const QString propre = EnteteDoc.value(doc::TbDoc_IdNomDoc).trimmed();
    // The document's own title wins over the general text of its kind.
    const auto titre = [&](int entree) { return propre.isEmpty() ? MFrInt.value(entree) : propre; };
    QString texteTitre;
    bool avecTitre = true;
    switch (Id_Doc) {
    case sortes::Facture:
        if (EstAvoir()) {
            // A credit note passes over the document's own title: an invoice stored at -120 takes
            // the Avoir text, or the built-in name when that text is empty.
            const QString propreAvoir = MFrInt.value(intitule::Avoir);
            texteTitre = propreAvoir.isEmpty() ? avoir::NomDocument : propreAvoir;
        } else {
            texteTitre = titre(intitule::Facture);
        }
        break;
    case sortes::Devis: texteTitre = titre(intitule::Devis); break;
    case sortes::BonLivraison: texteTitre = titre(intitule::BonLivraison); break;
    case sortes::BonCommande: texteTitre = titre(intitule::BonCommande); break;
    // A supplier's invoice as the company records it: never titled as one
    // the company issued.
    case sortes::FactureAchat:
        texteTitre = EstAvoir() ? u"AVOIR FOURNISSEUR"_s : u"FACTURE FOURNISSEUR"_s;
        break;
    // No title is drawn, and TitreImprime and the two reference labels keep their earlier values.
    default: avecTitre = false;
    }
    if (avecTitre) {
        TitreImprime = texteTitre;
        DessRect(rect::Titre, F, texteTitre, 0);
        const bool frn = Id_Doc == sortes::BonCommande || Id_Doc == sortes::FactureAchat;
        StrTxtRefTiers = frn ? u"Réf Frn"_s : u"Réf Clt"_s;
        StrTxtRefTiersCcial = frn ? u"Réf Frn/Ccial"_s : u"Réf Clt/Ccial"_s;
    }
    DessRect(600, NF, QString(), 0);
    DessRect(rect::Page, F, u"Page: "_s + QString::number(PaginActive) + u" sur "_s + QString::number(PaginTotal), 0);
    if (IntTypeImpressBasDoc == 10 || IntTypeImpressBasDoc == 40 || IntTypeImpressBasDoc == 50) {
        // The document's own delivery address reads under one heading; the
        // top block's two free texts keep a rectangle each.
        DessRect(rect::LibelleLivraisonA, F,
                 BloqCarListeB ? u"Adresse Livraison:"_s : EnteteDoc.value(doc::TbDoc_TypeBlocHtVarA), 0);
        DessRect(rect::LibelleLivraisonB, F, BloqCarListeB ? QString() : EnteteDoc.value(doc::TbDoc_TypeBlocHtVarB),
                 0);
    }
    // A first page without a delivery address of its own takes neither branch, so these five
    // rectangles are not drawn here.
    if (!Premiere) {
        for (int r : {rect::NomLivraison, rect::Adr1Livraison, rect::Adr2Livraison, rect::CpLivraison,
                      rect::VilleLivraison})
            DessRect(r, NF, QString(), 0);
    } else if (BloqCarListeB) {
        const QStringList &a = AdresseLivraison;
        DessRect(rect::NomLivraison, F, a.value(adresse::TbAdr_Nom), 0);
        DessRect(rect::Adr1Livraison, F, a.value(adresse::TbAdr_Adr1), 0);
        DessRect(rect::Adr2Livraison, F, a.value(adresse::TbAdr_Adr2), 0);
        DessRect(rect::CpLivraison, F, a.value(adresse::TbAdr_CP), 0);
        DessRect(rect::VilleLivraison, F, a.value(adresse::TbAdr_Ville) + u"   "_s + a.value(adresse::TbAdr_Pays), 0);
    }
    for (int r : {1050, 1100, 1150})
        DessRect(r, NF, QString(), 0);
    // A blank GLOB_DATE gives way to PourMemoDate. AppelMail makes the same choice for the date it
    // hands over, so the two must change together.
    DessRect(rect::Date, F, GLOB_DATE.trimmed().isEmpty() ? PourMemoDate : GLOB_DATE, 0);
    // The cut comes before the trim, so the prefix can be shorter than three characters: "LE BON"
    // gives "LE".
    const QString A = DataTsl.value(donnee::TbDCF_Nom).left(3).trimmed();
    const QString B = TPrincipal::AddLeadingZeros(StrRefTiersAff, 2);
    const QString C = TPrincipal::AddLeadingZeros(CodeCcialRpt, 2);
    // An empty code and "0" both mean no code. Otherwise it follows a slash: with A "DUP", B "07"
    // and C "03" the page shows "DUP-07/03".
    if (!CodeCcialRpt.isEmpty() && CodeCcialRpt != u"0"_s) {
        DessRect(rect::LibelleReference, F, StrTxtRefTiersCcial, 0);
        DessRect(rect::ReferenceTiers, F, A + u"-"_s + B + u"/"_s + C, 0);
    } else {
        DessRect(rect::LibelleReference, F, StrTxtRefTiers, 0);
        DessRect(rect::ReferenceTiers, F, A + u"-"_s + B, 0);
    }
    // The kept reference leaves out C, even where the page prints it.
    if (Premiere) {
        GLOB_REF_A = A;
        GLOB_REF_B = B;
        GLOB_REF_TT = A + u"-"_s + B;
    }
    if (sortes::EstDocument(Id_Doc)) {
        const QString ref = EnteteDoc.value(doc::TbDoc_RefExt);
        if (ref.isEmpty())
            DessRect(rect::Numero, NF, QString(), 0);
        else
            DessRect(rect::Numero, F, ref, 0);
    }
    for (int i = 0; i < rect::NbDestinataire; ++i)
        DessRect(rect::Destinataire + ValeursElement * i, NF, QString(), 0);
    // Each number is the index of a line's first value in the flattened TslT, so a change in the
    // width or order of the layout rows shifts them all.
    for (int t : {21, 357, 378, 399, 420, 441, 462, 483, 504, 168, 189, 210})
        DessTrait(t, 0);
    for (int z : {600, 650, 700, 750, 800, 850, 900, 950})
        DessARect(z, NF, QString(), 0);
    for (int r : {0, 50, 350, 1750, 1800, 1850, 1900, 1950, 2400, 2450, rect::LigneBas4, 3850, 3900, 3950})
        DessRect(r, NF, QString(), 0);
    for (int t : {231, 252, 273, 294, 315, 336, 525, 546, 567, 588, 609, 630})
        DessTrait(t, 0);
    for (int t = 756; t <= 924; t += ValeursTrait)
        DessTrait(t, 0);
}

// Takes no page flag, so each page it serves gets the same header. Its texts come from the main
// window's fields, not from a document row.
void TMainForm::EnteteListe()
{
    const QString NF = u"NF"_s, F = u"F"_s;
    const TPrincipal &p = FPrincipal;
    DessARect(zone::Emetteur, NF, QString(), 0);
    DessARect(250, NF, QString(), 0);
    DessRect(500, NF, QString(), 0);
    DessRect(rect::Titre, F, p.NomDocumentImpr, 0);
    // Without a date the whole line is dropped, the time included.
    if (!p.DateImpression.isEmpty())
        DessRect(rect::liste::DateEdition, F, u"Edité le: "_s + p.DateImpression + u" - à: "_s + p.HeureImpression,
                 0);
    DessRect(rect::liste::Societe, F, p.NomSocieteEnCoursImpr, 0);
    DessRect(1850, NF, QString(), 0);
    DessRect(1900, NF, QString(), 0);
    DessRect(rect::liste::Criteres, F, p.CriteresImpression, 0);
    DessRect(2400, NF, QString(), 0);
    DessRect(2450, NF, QString(), 0);
    for (int t : {0, 21, 42, 63, 84, 105, 126, 147})
        DessTrait(t, 0);
    // Kinds numbered from ListeTiers upwards have one more line; the test depends on the order of
    // the kinds.
    if (Id_Doc >= sortes::ListeTiers)
        DessTrait(168, 0);
}
