// The stock decision of a line: whether its product moves the stock when the
// document is saved or records a forecast for the document made from it,
// decided when the dialog opens, when a product is transferred and when the
// designation or the reference no longer names it, and fixed by the user's
// choice in the stock group when the line is written.

#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/company_settings.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNouvelleSelection = u"Procédez à une nouvelle sélection si nécessaire."_s;
const QString kPrevisionBL = u" >> En prévision de la création automatique d'un B.L"_s;
const QString kPrevisionFacture = u" >> En prévision de la création automatique d'une facture"_s;
const QString kMvtFacture = u" >> Facture entrainant une modification de stock"_s;
const QString kMvtBL = u" >> B.L entrainant une modification de stock"_s;

} // namespace

QString TFrmSaiLigne::FctLngIdGestionStkYN()
{
    const QString v = ParamDossier(*Principal, u"Doss_IntegrerStkYN"_s, u"TbDoss_IntegrerStkYN"_s, u"N"_s).trimmed();
    return v.isEmpty() ? u"N"_s : v;
}

QString TFrmSaiLigne::InfBloquGbxMvtStk()
{
    return ParamDossier(*Principal, u"Doss_StockMouvtGpBoxYN"_s, u"TbDoss_StockMouvtGpBoxYN"_s, u"N"_s).trimmed();
}

// The group is hidden, not just set to No: ValidationStkFermeture takes the radio buttons only
// while the group is not hidden, so "N" and "N" then stand when the row is written.
void TFrmSaiLigne::PasDeStock()
{
    MvtStkIciYN = u"N"_s;
    MvtStkPrevYN = u"N"_s;
    GprBoxStk->hide();
    RbtnLngStkNon->SetChecked(true);
}

void TFrmSaiLigne::GroupeSelonParam() { GprBoxStk->setVisible(IdUtilsGbxMvtYN == u"Y"_s); }

// The two memos hold the designation and reference under which the product was recognised. Emptied
// along with SelPrdtEnCours, they leave a later "Changt" no product to lose.
void TFrmSaiLigne::OublierProduit()
{
    EdtMemoDesignation->SetText(QString());
    EdtMemoRefExt->SetText(QString());
    SelPrdtEnCours = u"N"_s;
}

void TFrmSaiLigne::Panneau(const QString &Titre, const QString &Texte)
{
    InPnlStkDescription->SetCaption(Titre);
    LblInPnlStkTexte->SetCaption(Texte);
}

// The product of the line, checked when the dialog opens on it.
void TFrmSaiLigne::ControleProduitOuverture(bool Reappro, const QString &Design, const QString &Ref)
{
    // Runs last when a line is reopened and can overrule the saved flags: a product that is not
    // stockable in TbPrdt now loses its movement. When it passes, the flags the caller set are
    // kept and the memos take the saved designation and reference.
    const QString id = EdtPrdtBase->Text().trimmed();
    if (id.isEmpty()) {
        PasDeStock();
        OublierProduit();
        return;
    }
    const QString stockable =
        Principal->InterroX(u"Select TbPrdt_Stockable From TbPrdt WHERE UPPER(TbPrdt_NmIdPrdt) = "_s +
                            QuotedStr(id.toUpper()))
            .trimmed();
    if (stockable != u"Y"_s) {
        PasDeStock();
        OublierProduit();
        if (Reappro)
            ReapproPrdtIdentifieStkYN = u"N"_s;
        return;
    }
    SelPrdtEnCours = u"Y"_s;
    EdtMemoDesignation->SetText(Design);
    EdtMemoRefExt->SetText(Ref);
    GroupeSelonParam();
    if (Reappro)
        ReapproPrdtIdentifieStkYN = u"Y"_s;
}

bool TFrmSaiLigne::CommencerReportStock()
{
    // Each report starts from no movement and empty memos, so nothing of the product picked before
    // remains; the caller fills in the new decision if this returns true.
    SelPrdtEnCours = u"Y"_s;
    MvtStkIciYN = u"N"_s;
    MvtStkPrevYN = u"N"_s;
    EdtMemoDesignation->SetText(QString());
    EdtMemoRefExt->SetText(QString());
    if (FctLngIdGestionStkYN() == u"Y"_s)
        return true;
    PasDeStock();
    OublierProduit();
    return false;
}

// Ends with one of the two flags at "Y", or with both at "N" for a product not stockable, a
// company without stock management, or a quote whose own kind is the one named in IdDocStkGestion.
void TFrmSaiLigne::ReporterVente(const QString &Stockable, const QString &Design, const QString &Qte)
{
    if (!CommencerReportStock())
        return;
    const int sorte = IdTypeDocX.toInt();
    Panneau(u"Infos Produit - Stock."_s, kNouvelleSelection);
    if (Stockable.trimmed() != u"Y"_s) {
        PasDeStock();
        Panneau(u"Produit non stocké."_s, kNouvelleSelection);
        OublierProduit();
        return;
    }
    Panneau(u"Quantité Stock: "_s + Qte + u' ', u"Nom: "_s + Design);
    // When IdDocStkGestion is this document's own kind, the line moves the stock here
    // (MvtStkIciYN); otherwise it records a forecast (MvtStkPrevYN), worded as a coming delivery
    // note on an invoice and as a coming invoice on the other kinds.
    const bool mouvemente = IdDocStkGestion.trimmed() == IdTypeDocX.trimmed();
    if (mouvemente && sorte == sortes::Devis) {
        PasDeStock();
        OublierProduit();
        return;
    }
    MvtStkIciYN = mouvemente ? u"Y"_s : u"N"_s;
    MvtStkPrevYN = mouvemente ? u"N"_s : u"Y"_s;
    RbtnLngStkOui->SetChecked(true);
    if (mouvemente)
        MsgPrevStk1 = sorte == sortes::Facture ? kMvtFacture : kMvtBL;
    else
        MsgPrevStk1 = sorte == sortes::Facture ? kPrevisionBL : kPrevisionFacture;
    const bool groupe = IdUtilsGbxMvtYN == u"Y"_s;
    GprBoxStk->setVisible(groupe);
    GprBoxStk->SetCaption(mouvemente ? u"Mouvementer les stocks"_s : u"Mouvementer les stocks - 'Prévision'"_s);
    LblInfStk->SetCaption(MsgPrevStk1);
    LblInfStk->setVisible(groupe);
    // Taken from the fields, not from Design, because "Changt" compares these memos with the same
    // two fields.
    EdtMemoDesignation->SetText(EdtEcrLgDesignation->Text().trimmed());
    EdtMemoRefExt->SetText(EdtPrdtExt->Text().trimmed());
}

void TFrmSaiLigne::ReporterReappro(const QString &Stockable)
{
    if (!CommencerReportStock())
        return;
    if (Stockable.trimmed() != u"Y"_s) {
        PasDeStock();
        Panneau(u"Produit non stocké."_s, kNouvelleSelection);
        OublierProduit();
        ReapproPrdtIdentifieStkYN = u"N"_s;
        return;
    }
    // A restocking moves the stock itself and has no forecast, so IdDocStkGestion plays no part
    // here.
    MvtStkIciYN = u"Y"_s;
    MvtStkPrevYN = u"N"_s;
    RbtnLngStkOui->SetChecked(true);
    EdtMemoDesignation->SetText(EdtEcrLgDesignation->Text().trimmed());
    EdtMemoRefExt->SetText(EdtPrdtExt->Text().trimmed());
    GroupeSelonParam();
    ReapproPrdtIdentifieStkYN = u"Y"_s;
}

// The first argument names the moment: "Ouv" for the opening, "Changt" for an edited designation
// or reference, "Report" for a product just transferred. A document kind outside the four tested
// leaves the stock flags untouched.
void TFrmSaiLigne::RepereProduitMvtPrevGbxYN(const QString &OuvChangtReport, const QString &PrdtStockeEcMvtYN,
                                             const QString &PrdtStockePrevMvtYN, const QString &PrdtStockeYN,
                                             const QString &, const QString &IdExtProdt, const QString &ProdtDesign,
                                             const QString &ProdtQte, const QString &)
{
    // Read before anything else, as GroupeSelonParam and the reports below show the group from
    // this value.
    IdUtilsGbxMvtYN = InfBloquGbxMvtStk();
    const int sorte = IdTypeDocX.toInt();
    const bool vente = sorte == sortes::Facture || sorte == sortes::Devis || sorte == sortes::BonLivraison;
    const bool reappro = sorte == sortes::Reappro;
    if (!vente && !reappro)
        return;
    const bool modification = ModeModification();
    const QString designation = EdtEcrLgDesignation->Text().trimmed();
    const QString reference = EdtPrdtExt->Text().trimmed();
    // Both texts must match their memo, blanks at the ends aside: with "Vis 4" and "V4" kept, a
    // designation changed to "Vis 5" is enough to break the link.
    const bool lienIntact =
        designation == EdtMemoDesignation->Text().trimmed() && reference == EdtMemoRefExt->Text().trimmed();

    if (OuvChangtReport == u"Ouv"_s) {
        SelPrdtEnCours = u"N"_s;
        if (FctLngIdGestionStkYN() != u"Y"_s) {
            PasDeStock();
            if (vente) {
                Panneau(u"Pas de gestion de stock"_s);
                EdtMemoDesignation->SetText(QString());
                EdtMemoRefExt->SetText(QString());
            } else {
                Panneau(u"Pas de gestion de stocks."_s);
            }
            return;
        }
        if (vente)
            Panneau(u"Pas d'infos sur le stock."_s, kNouvelleSelection);
        else
            Panneau(u"Réapprovisionnement"_s, u">> Réalisé uniquement sur des produits déjà crées."_s);
        // Outside modify mode there is no saved decision to resume, so the line opens without
        // movement; the decision comes with the transfer of a product.
        if (!modification) {
            PasDeStock();
            if (vente) {
                EdtMemoDesignation->SetText(QString());
                EdtMemoRefExt->SetText(QString());
            }
            SelPrdtEnCours = u"N"_s;
            return;
        }
        // If either saved value is empty there is nothing to resume. "N" with "N" is a decision,
        // so the group may show with No checked and the user can still change it.
        const QString I = PrdtStockeEcMvtYN, P = PrdtStockePrevMvtYN;
        const bool groupe = IdUtilsGbxMvtYN == u"Y"_s;
        if (I.isEmpty() || P.isEmpty()) {
            PasDeStock();
            SelPrdtEnCours = u"N"_s;
        } else if (I == u"N"_s && P == u"N"_s) {
            MvtStkIciYN = u"N"_s;
            MvtStkPrevYN = u"N"_s;
            GroupeSelonParam();
            RbtnLngStkNon->SetChecked(true);
        } else if (reappro) {
            // For a restocking the forecast is ignored: "N" with "Y" gives no movement and a
            // hidden group.
            MvtStkIciYN = I == u"Y"_s ? u"Y"_s : u"N"_s;
            MvtStkPrevYN = u"N"_s;
            (I == u"Y"_s ? RbtnLngStkOui : RbtnLngStkNon)->SetChecked(true);
            if (I == u"Y"_s)
                GroupeSelonParam();
            else
                GprBoxStk->hide();
            SelPrdtEnCours = I == u"Y"_s ? u"Y"_s : u"N"_s;
        } else if (I == u"Y"_s && sorte == sortes::Devis) {
            MvtStkIciYN = u"N"_s;
            MvtStkPrevYN = u"N"_s;
            GprBoxStk->hide();
        } else {
            const bool ici = I == u"Y"_s;
            MsgPrevStk1 = ici ? (sorte == sortes::Facture ? kMvtFacture : kMvtBL)
                              : (sorte == sortes::Facture ? kPrevisionBL : kPrevisionFacture);
            MvtStkIciYN = ici ? u"Y"_s : u"N"_s;
            MvtStkPrevYN = ici ? u"N"_s : u"Y"_s;
            RbtnLngStkOui->SetChecked(true);
            GprBoxStk->setVisible(groupe);
            if (!groupe)
                MsgPrevStk1.clear();
            LblInfStk->SetCaption(MsgPrevStk1);
            LblInfStk->setVisible(groupe);
        }
        if (MvtStkIciYN == u"Y"_s || (vente && MvtStkPrevYN == u"Y"_s)) {
            EdtMemoDesignation->SetText(ProdtDesign.trimmed());
            EdtMemoRefExt->SetText(IdExtProdt.trimmed());
            SelPrdtEnCours = u"Y"_s;
        }
        ControleProduitOuverture(reappro, ProdtDesign.trimmed(), IdExtProdt.trimmed());
        return;
    }

    if (OuvChangtReport == u"Changt"_s) {
        if (reappro && SelPrdtEnCours == u"Y"_s && lienIntact) {
            ReapproPrdtIdentifieStkYN = u"Y"_s;
            return;
        }
        // Once the link is broken the product is forgotten, and typing the old text back does not
        // restore it: SelPrdtEnCours is "N" and the memos are empty, so a new transfer is needed.
        if (SelPrdtEnCours == u"Y"_s && !lienIntact) {
            PasDeStock();
            Panneau(u"Produit non stocké - Pas d'infos sur le stock."_s, kNouvelleSelection);
            OublierProduit();
            LblInfosStock->hide();
        }
        if (reappro)
            ReapproPrdtIdentifieStkYN = u"N"_s;
        return;
    }

    if (OuvChangtReport == u"Report"_s) {
        if (vente)
            ReporterVente(PrdtStockeYN, ProdtDesign.trimmed(), ProdtQte.trimmed());
        else
            ReporterReappro(PrdtStockeYN);
    }
}

// Called by EcrireSerie just before the flags go into the row. The user's choice replaces them
// only if the group is not hidden; otherwise the decision already taken stands, except that a
// company without stock management gets "N" and "N".
void TFrmSaiLigne::ValidationStkFermeture()
{
    const int sorte = IdTypeDocX.toInt();
    const bool groupe = !GprBoxStk->isHidden();
    const bool oui = RbtnLngStkOui->Checked();
    const bool mouvemente = IdDocStkGestion.trimmed() == IdTypeDocX.trimmed();
    if (sorte == sortes::Facture || sorte == sortes::Devis || sorte == sortes::BonLivraison) {
        if (FctLngIdGestionStkYN() != u"Y"_s) {
            MvtStkIciYN = u"N"_s;
            MvtStkPrevYN = u"N"_s;
        } else if (!mouvemente && groupe) {
            // The choice lands in one flag and the other is reset: Yes gives a forecast when
            // another kind of document moves the stock, a movement when this one does. A quote in
            // the second case keeps its flags.
            MvtStkIciYN = u"N"_s;
            MvtStkPrevYN = oui ? u"Y"_s : u"N"_s;
        } else if (mouvemente && sorte != sortes::Devis && groupe) {
            MvtStkIciYN = oui ? u"Y"_s : u"N"_s;
            MvtStkPrevYN = u"N"_s;
        }
    } else if (sorte == sortes::Reappro) {
        if (FctLngIdGestionStkYN() != u"Y"_s) {
            MvtStkIciYN = u"N"_s;
            MvtStkPrevYN = u"N"_s;
        } else if (groupe) {
            MvtStkIciYN = oui ? u"Y"_s : u"N"_s;
            MvtStkPrevYN = u"N"_s;
        }
    }
}
