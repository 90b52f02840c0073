#pragma once
// The positions by which the print engine addresses the rows of the print
// database, and which the layout sources must keep: the values inside an
// element's row, the start indices of the elements the page code gives a
// text or a role, and the data values an element may print. The page code
// (printing/print_engine/) and the reader of the layout sources
// (layout_source.h) both take them from here.

namespace mise_en_page {

// How many values a row holds: a rectangle, zone or column element; a line.
// The start indices of a table's elements go by the same step.
inline constexpr int ValeursElement = 50, ValeursTrait = 21;

// The values of a rectangle, zone or column element, from its start index.
namespace valeur {
inline constexpr int
    ShowYN = 2,
    Top = 4, Bottom = 5, Left = 6, Right = 7,
    // 1 left or top, 2 centred, 3 right or bottom, 4 wrapped (rectangles).
    AlignH = 8, AlignV = 9,
    TextYN = 10, Caption = 11,
    FontName = 13, FontSize = 14, FontColor = 15, FontStyle = 16,
    RoundX = 17, RoundY = 18,
    PenColor = 20, FrameYN = 21, PenStyle = 22, PenWidth = 23,
    BrushColor = 24, BrushStyle = 25,
    // Rectangles and zones: "Y" the text is DataTsl value DataIndex; body
    // columns: the row's source (1, 2 or 3) and its field.
    DataYN = 26, DataIndex = 27,
    FloatYN = 28,
    // "APAYER": the element prints only on an invoice with a sum due.
    Condition = 29,
    InsetTop = 35, InsetBottom = 36, InsetLeft = 37, InsetRight = 38,
    // Body columns: the height of one row.
    RowPitch = 40;
} // namespace valeur

// The values of a line element, from its start index.
namespace valeur_trait {
inline constexpr int X1 = 1, Y1 = 2, X2 = 3, Y2 = 4, PenWidth = 5, PenColor = 6, PenStyle = 7, ShowYN = 8;
} // namespace valeur_trait

// The data values of a job entry (DataTsl), in the order they are gathered:
// the issuer, the customer's or supplier's card, the document, the issuer's
// legal identity. A batch run's entries stop after the card, a product
// list's after the issuer.
namespace donnee {
inline constexpr int
    // The 25 columns of the company row, TbDoss_Civ to TbDoss_DossPers.
    Emetteur = 0, NbEmetteur = 25,
    // The 39 columns of the card, TbDCF_NmIdCltFr to TbDCF_Rib_NmTire; those
    // that an address of the document's own replaces.
    Fiche = 25, NbFiche = 39,
    TbDCF_Civilite = 29, TbDCF_Nom = 30, TbDCF_Adr1 = 31, TbDCF_Adr2 = 32, TbDCF_CP = 34, TbDCF_Ville = 35,
    TbDCF_Pays = 36, TbDCF_Tva_Int = 42,
    TbDCF_Nom_liv = 43, TbDCF_Adr1_liv = 44, TbDCF_Adr2_liv = 45, TbDCF_CP_liv = 47, TbDCF_Ville_liv = 48,
    TbDCF_Pays_liv = 49,
    // The document: the due date and the payment mode as texts, the number
    // padded to six digits, the date "DD/MM/YYYY".
    Echeance = 64, ModePaiement = 65, Numero = 66, Date = 67,
    // The issuer's SIRET, APE code, RCS and share capital.
    Siret = 68, Ape = 69, Rcs = 70, Capital = 71,
    // The last value of each kind of entry.
    DerniereEmetteur = Fiche - 1, DerniereFiche = Echeance - 1, DerniereDocument = Capital;
} // namespace donnee

// The start indices of the rectangles the page code gives a text or a role.
// Those of the documents' pages first; those the batch letters, the lists
// and the bill of exchange give another role, in their own namespaces.
namespace rect {
inline constexpr int
    // The header: the following pages' "(suite)", the party's VAT number,
    // the title, the page number.
    Suite = 150, NumTvaTiers = 400, Titre = 550, Page = 650,
    // The labels of the address block, the document's own delivery address.
    LibelleLivraisonA = 700, LibelleLivraisonB = 750,
    NomLivraison = 800, Adr1Livraison = 850, Adr2Livraison = 900, CpLivraison = 950, VilleLivraison = 1000,
    // The addressee's block, seven rectangles from the name (the deposit
    // bank's on a cheque deposit slip).
    Destinataire = 1400, NbDestinataire = 7,
    // The reference's label, the date, the number (or the external
    // reference), the reference.
    LibelleReference = 1200, Date = 1250, Numero = 1300, ReferenceTiers = 1350,
    // The body: the first column heading (the others follow by the step),
    // the unit price's and the line total's.
    EnteteColonne = 2000, EntetePrixUnitaire = 2200, EnteteTotal = 2300,
    // The footer: the totals, the VAT mention, the payment block, the VAT
    // table's title and headings, the total's label and its VAT heading.
    TotalHt = 200, TotalTva = 250, TotalTtc = 300, MentionTva = 450,
    LibelleMode = 2500, ModeReglement = 2550, LibelleDate = 2600, Echeance = 2650,
    TitreTvaRemarques = 2750, EnteteMontantTva = 2900, LibelleTotal = 3100, LibelleTotalTva = 3200,
    // The bottom text lines, and the frame above them (the short one when
    // the fourth line is empty); the carried-forward elements of the pages
    // before the last.
    LigneBas1 = 3500, LigneBas2 = 3550, LigneBas3 = 3600, LigneBas4 = 3750, CadreBas = 3800, CadreBasCourt = 2950,
    ReportA = 3400, ReportB = 3450;

// The batch letters and the cheque deposit slip.
namespace lot {
inline constexpr int
    Date = 1750, Objet = 1850, Introduction = 1900, Appel = 1950,
    // The deposit slip's headings of the cheque's drawer and of the bank.
    EnteteEmetteur = 2300, EnteteRib = 2350,
    // The heading of the amounts, whose face the total line takes.
    EnteteMontant = 2150,
    // The five paragraphs of each reminder level.
    Relance1 = 3750, Relance2 = 3400, Relance3 = 3050, NbRelance = 5;
} // namespace lot

// The lists' header, and the foot of the lists' pages.
namespace liste {
inline constexpr int DateEdition = 1750, Societe = 1800, Criteres = 1950;
// The five rectangles of the foot of the lists' and the batch letters' pages.
inline constexpr int Pied = 2500, NbPied = 5;
} // namespace liste

// The bill of exchange, after the rows of the model being printed.
namespace traite {
inline constexpr int
    DateLettre = 5550, MontantControle = 5600, DateCreation = 5650, Echeance = 5700, ReferenceTire = 5750,
    Montant = 5800,
    // Bank, branch, account, key, domiciliation.
    Banque = 5850, NbBanque = 5;
} // namespace traite
} // namespace rect

// The start indices of the zones the page code gives a text or a role.
namespace zone {
inline constexpr int
    // The issuer's name, then the two address lines whose emptiness compacts
    // the issuer zone.
    Emetteur = 0, AdresseA = 50, AdresseB = 100,
    // The issuer's identity lines chosen for the document's kind.
    LigneApe = 400, LigneSiret = 450, LigneTelephone = 500, LigneFax = 550;

// The bill of exchange: the drawer's seven zones (name, three address
// lines, postcode, town, country); the drawee's six from the civility, or
// five from the name.
namespace traite {
inline constexpr int Tireur = 1000, NbTireur = 7, Tire = 2000, NomTire = 2050;
} // namespace traite
} // namespace zone

// The start indices of the body columns (TbImpCols): the body's from the
// first, the VAT table's after them.
namespace colonne {
inline constexpr int Corps = 0, TableauTva = 400;
} // namespace colonne

} // namespace mise_en_page
